"""The headers of a Windows program (PE) and the rule of what is fit to ship.

Both checks of a program that reaches players read it here, so that they
cannot come to differ: scripts/check-shipped, run on every build, and
scripts/publish-release, which refuses to pack a program that fails the rule.
"""
import struct

MACHINE_I386 = 0x14C
MACHINE_AMD64 = 0x8664
# The optional header's magic of each machine's programs: PE32 and PE32+.
OPTIONAL_MAGIC = {MACHINE_I386: 0x10B, MACHINE_AMD64: 0x20B}


class Pe:
    """The headers of a PE file that the checks read. Raises ValueError (or
    struct.error for a file cut short, OSError for one that cannot be read)
    when the file is no Windows program."""

    def __init__(self, path):
        with open(path, "rb") as source:
            self.data = source.read()
        data = self.data
        if data[:2] != b"MZ" or len(data) < 0x40:
            raise ValueError("no Windows program")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, sections, _, _, self.symbols, optional_size, _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic, = struct.unpack_from("<H", data, optional)
        self.subsystem, = struct.unpack_from("<H", data, optional + 68)
        directories = optional + (96 if self.magic == OPTIONAL_MAGIC[MACHINE_I386] else 112)
        self.import_rva, = struct.unpack_from("<I", data, directories + 8)
        self.sections = []
        for at in range(optional + optional_size, optional + optional_size + 40 * sections, 40):
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address 0x%x lies in no section" % rva)

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")

    def imports(self):
        names = []
        at = self.offset(self.import_rva) if self.import_rva else None
        while at is not None:
            name_rva = struct.unpack_from("<I", self.data, at + 12)[0]
            if name_rva == 0:
                break
            names.append(self.text(name_rva).lower())
            at += 20
        return names


def unfit_to_ship(pe, machines=(MACHINE_I386,)):
    """What keeps a program from players, each as the end of a sentence that
    begins with its name; an empty list when it is fit. A player gets the
    32-bit i386 program stripped of its symbol table; `machines` admits the
    x86_64 test build as well, for a test's own portal."""
    wrong = []
    if pe.machine not in machines:
        wrong.append("is no 32-bit i386 program (machine 0x%x)" % pe.machine)
    elif pe.magic != OPTIONAL_MAGIC[pe.machine]:
        wrong.append("has the optional header 0x%x, not its machine's 0x%x" % (pe.magic, OPTIONAL_MAGIC[pe.machine]))
    if pe.symbols:
        wrong.append("carries its symbol table (%d symbols)" % pe.symbols)
    return wrong
