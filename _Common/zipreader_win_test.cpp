// Tests of the zip reader's Win32 side: handle and file-name sources, files
// and handles as targets with their attributes and times, and the starter's
// wide-text road.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "_Common/zipreader.h"
#include "_Common/zipreader_win.h"
#include "_Common/zipreaderw.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/zipfixtures.h"

namespace {

// Size of the buffer that ZipReaderExtractToMemory fills on each call, and so the most one piece
// can hold.
constexpr int kPiece = 4096;

std::string Content(const std::string& seed, size_t size) { return ZipFixtureContent(seed, size); }

std::string FixturePath(const std::string& name) { return ZipFixturePath(name); }

// Widens byte by byte, one wide character per char, with no code-page conversion; the fixture
// paths are passed through it to reach the wide overloads.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Reads from wherever the handle's pointer stands to the end, 4096 bytes at a time, stopping on a
// failed read or on a zero-byte read at end of file; callers rewind first when they want the whole
// file.
std::string ReadAll(HANDLE file) {
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  return out;
}

// Calls ZipReaderExtractToMemory again and again, logging every result: 0x600 means a piece came
// and more follow, 0 ends the entry, and any other value stops at once without appending. Each
// piece is clipped to what is still owed, so for 10000 bytes the takes are 4096, 4096 and 1808,
// and a fourth call giving 0 adds nothing. The guard caps the loop at 1000 calls.
std::string UnpackPieces(ZipReaderHandle zip, int index, int size, std::vector<int>* results) {
  std::string out;
  char buffer[kPiece];
  for (int guard = 0; guard < 1000; ++guard) {
    int result = ZipReaderExtractToMemory(zip, index, buffer);
    results->push_back(result);
    if (result != 0x600 && result != 0) break;
    int take = std::min<int>(kPiece, size - static_cast<int>(out.size()));
    if (take > 0) out.append(buffer, take);
    if (result != 0x600) break;
  }
  return out;
}

// ZipFileTime has the same low and high halves as FILETIME, so equality is exact to the
// 100-nanosecond unit.
bool SameTime(const FILETIME& a, const ZipFileTime& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// A fresh current folder of the test's own, which the reader takes as its root.
class ZipReaderWin : public ::testing::Test {
 protected:
  // The reader resolves relative target names from the current folder, so every test works inside
  // its own scratch folder; a failed ASSERT here ends the test before its body runs.
  void SetUp() override {
    GetCurrentDirectoryA(MAX_PATH, previous_);
    ASSERT_FALSE(scratch_.path().empty()) << "no folder of the test's own could be made";
    ASSERT_TRUE(SetCurrentDirectoryA(scratch_.path().string().c_str()));
  }
  // Puts back the folder saved in SetUp so the tests that follow start where they did before.
  void TearDown() override { SetCurrentDirectoryA(previous_); }
  char previous_[MAX_PATH];
  zktest::ScratchFolder scratch_{"zipreader_win_"};
};

TEST_F(ZipReaderWin, HandleSourceCountsFromTheHandlesPositionAndStaysOpen) {
  HANDLE file = CreateFileA(FixturePath("python_prefixed.zip").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  for (LONG start : {0L, 1000L}) {  // before the 1000 bytes of other data, and after them
    SetFilePointer(file, start, nullptr, FILE_BEGIN);
    // The caller's handle is given to the reader as its source; the reader seeks it for each read
    // but does not own it.
    ZipReaderHandle zip = ZipReaderOpen(file, 0, 1, nullptr);
    ASSERT_TRUE(zip) << start;
    ZipEntryInfo info;
    int index = -1;
    ASSERT_EQ(ZipReaderFindEntry(zip, "HELLO.TXT", 1, &index, &info), 0);
    std::vector<int> results;
    EXPECT_EQ(UnpackPieces(zip, index, info.uncompressedSize, &results), Content("h", 2000));
    EXPECT_EQ(ZipReaderClose(zip), 0);
  }
  // The reader moved the file pointer while reading, so it is rewound before checking the first
  // bytes.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  EXPECT_EQ(ReadAll(file).substr(0, 4), "PPPP");  // still the caller's and open
  CloseHandle(file);
  // An invalid handle is turned away before any source is made.
  EXPECT_EQ(ZipReaderOpen(INVALID_HANDLE_VALUE, 0, 1, nullptr), nullptr);
}

TEST_F(ZipReaderWin, UnpackedFileHasTheEntrysAttributesAndTimes) {
  ZipReaderHandle zip = ZipReaderOpenFile(FixturePath("zip_tool.zip").c_str(), nullptr);
  ASSERT_TRUE(zip);
  ZipEntryInfo info;
  int index = -1;
  ASSERT_EQ(ZipReaderFindEntry(zip, "tool_a.txt", 0, &index, &info), 0);
  // The folders sub and deep do not exist yet; the extraction must create them. The target is a
  // writable array because the call takes a non-const char pointer.
  char target[] = "sub\\deep\\n.txt";
  // Here the target is a path name; the handle-target tests pass 1 in the same place and an open
  // handle as the target.
  ASSERT_EQ(ZipReaderExtract(zip, index, target, 0, 2), 0);
  ZipReaderClose(zip);
  HANDLE file = CreateFileA("sub\\deep\\n.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Times first: reading the file moves its access time.
  FILETIME creation, access, write;
  ASSERT_TRUE(GetFileTime(file, &creation, &access, &write));
  EXPECT_EQ(ReadAll(file), Content("t", 20000));
  CloseHandle(file);
  // The file's three times must equal the entry's exactly, which shows they were set from the
  // entry and not left at the time of writing.
  EXPECT_TRUE(SameTime(creation, info.creationTime));
  EXPECT_TRUE(SameTime(access, info.accessTime));
  EXPECT_TRUE(SameTime(write, info.modificationTime));

  zip = ZipReaderOpenFile(FixturePath("python_entries.zip").c_str(), nullptr);
  ASSERT_TRUE(zip);
  ASSERT_EQ(ZipReaderFindEntry(zip, "readonly.txt", 0, &index, nullptr), 0);
  char readonly[] = "readonly.txt";
  ASSERT_EQ(ZipReaderExtract(zip, index, readonly, 0, 2), 0);
  EXPECT_TRUE(GetFileAttributesA("readonly.txt") & FILE_ATTRIBUTE_READONLY);
  ASSERT_EQ(ZipReaderFindEntry(zip, "writable.txt", 0, &index, nullptr), 0);
  // The writable entry is unpacked under another name, so its file cannot inherit anything from
  // readonly.txt.
  char plain[] = "plain.txt";
  ASSERT_EQ(ZipReaderExtract(zip, index, plain, 0, 2), 0);
  EXPECT_FALSE(GetFileAttributesA("plain.txt") & FILE_ATTRIBUTE_READONLY);
  ZipReaderClose(zip);
}

TEST_F(ZipReaderWin, HandleTargetIsWrittenFromItsPositionAndLeftOpen) {
  ZipReaderHandle zip = ZipReaderOpenFile(FixturePath("python_entries.zip").c_str(), nullptr);
  ASSERT_TRUE(zip);
  // Opened for both reading and writing so the same handle can be read back once the reader is
  // done with it.
  HANDLE out = CreateFileA("handle_target.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Five bytes written first leave the pointer at 5, so the entry must land after "head:" and not
  // at the start.
  WriteFile(out, "head:", 5, &written, nullptr);
  int index = -1;
  ASSERT_EQ(ZipReaderFindEntry(zip, "stored.txt", 0, &index, nullptr), 0);
  EXPECT_EQ(ZipReaderExtract(zip, index, out, 0, 1), 0);
  ZipReaderClose(zip);
  SetFilePointer(out, 0, nullptr, FILE_BEGIN);
  EXPECT_EQ(ReadAll(out), "head:" + Content("s", 3000));
  CloseHandle(out);
}

TEST_F(ZipReaderWin, HandleTargetThatRefusesWritesGives0x400AndStaysOpen) {
  struct Case {
    const char* label;
    const char* path;
    DWORD access, disposition;
  } cases[] = {
      {"opened for reading only", "handle_target.txt", GENERIC_READ, CREATE_ALWAYS},
      {"a device that is always full", "Z:\\dev\\full", GENERIC_WRITE, OPEN_EXISTING},
  };
  ZipReaderHandle zip = ZipReaderOpenFile(FixturePath("zip_tool.zip").c_str(), nullptr);
  ASSERT_TRUE(zip);
  for (const Case& c : cases) {
    // Each handle opens, but no write through it can succeed: one has read access only, the other
    // is a device that refuses every write.
    HANDLE out = CreateFileA(c.path, c.access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, c.disposition, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE) << c.label;
    // Entry 0 of this archive is the 20000-byte text that is unpacked below once the failures are
    // over.
    EXPECT_EQ(ZipReaderExtract(zip, 0, out, 0, 1), 0x400) << c.label;
    EXPECT_TRUE(CloseHandle(out)) << c.label;  // still the caller's and open
  }
  // The reader goes on working after the failures.
  std::vector<int> results;
  EXPECT_EQ(UnpackPieces(zip, 0, 20000, &results), Content("t", 20000));
  EXPECT_EQ(ZipReaderClose(zip), 0);
}

TEST_F(ZipReaderWin, WideRoadFindsIgnoringCaseAndUnpacksInFixedPieces) {
  ZipReaderHandle zip = ZipReaderOpenFile(Wide(FixturePath("python_entries.zip")).c_str());
  ASSERT_TRUE(zip);
  int index = -1;
  ZipEntryInfoW info;
  // An upper-case name finds the lower-case entry, and info.name keeps the entry's own spelling.
  ASSERT_EQ(ZipReaderFindEntry(zip, L"TEN_THOUSAND.BIN", &index, &info), 0);
  EXPECT_STREQ(info.name, L"ten_thousand.bin");
  EXPECT_EQ(info.uncompressedSize, 10000);
  std::vector<int> results;
  EXPECT_EQ(UnpackPieces(zip, index, info.uncompressedSize, &results), Content("a", 10000));
  // 10000 bytes take three 4096-byte pieces, the last only partly filled, each answered 0x600, and
  // then one more call gives 0.
  EXPECT_EQ(results, (std::vector<int>{0x600, 0x600, 0x600, 0}));
  // A name that is not found gives 0x500 and sets both the index and info.index to -1.
  EXPECT_EQ(ZipReaderFindEntry(zip, L"Tesselo1.exe", &index, &info), 0x500);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(info.index, -1);
  // A 300-character name gives the same not-found answer, not some other error.
  EXPECT_EQ(ZipReaderFindEntry(zip, std::wstring(300, L'n').c_str(), &index, &info), 0x500);
  // A null reader handle is answered with 0x10000.
  EXPECT_EQ(ZipReaderFindEntry(nullptr, L"x", &index, &info), 0x10000);
  EXPECT_EQ(ZipReaderClose(zip), 0);
  EXPECT_EQ(ZipReaderOpenFile(L"Z:\\no\\such\\archive.zip"), nullptr);
}

TEST_F(ZipReaderWin, WideNamesTravelThroughTheAnsiCodePage) {
  // The test runs set LANG=ko_KR.UTF-8: another code page is a broken set-up, not a pass.
  ASSERT_EQ(GetACP(), 949u) << "needs the Korean ANSI code page";
  ZipReaderHandle zip = ZipReaderOpenFile(Wide(FixturePath("ansi_name.zip")).c_str());
  ASSERT_TRUE(zip);
  const wchar_t korean[] = L"\ud55c\uae00.txt";
  int index = -1;
  ZipEntryInfoW info;
  // The entry's name is stored in code-page 949 bytes, so the wide name only matches if it is
  // converted through that code page; info.name must come back as the same wide text.
  ASSERT_EQ(ZipReaderFindEntry(zip, korean, &index, &info), 0);
  EXPECT_STREQ(info.name, korean);
  std::vector<int> results;
  EXPECT_EQ(UnpackPieces(zip, index, info.uncompressedSize, &results), "korean");
  ZipReaderClose(zip);
}

}  // namespace
