// Folders of a test's own for the files it writes (see scratchfolder.h).
#include "tests/support/scratchfolder.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <random>
#include <system_error>

namespace zktest {

namespace fs = std::filesystem;

namespace {

// The process id alone would do natively, but Wine hands out its own ids,
// reuses them, and they overlap Linux ids; the random number keeps apart
// what the id does not. Whatever still collides, MakeNewFolder passes over.
std::string ProcessUniquePart() {
  static std::atomic<unsigned> count{0};
#ifdef _WIN32
  const long id = _getpid();
#else
  const long id = getpid();
#endif
  char part[64];
  // The space makes every test that writes below a scratch folder meet a path
  // that holds one, as it would below "My Documents".
  std::snprintf(part, sizeof part, "%ld-%u %08x", id, ++count, static_cast<unsigned>(std::random_device()()));
  return part;
}

}  // namespace

fs::path MakeNewFolder(const fs::path& parent, const std::string& prefix,
                       const std::function<std::string()>& unique_part) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = parent / (prefix + unique_part());
    std::error_code error;
    // Made here or not at all: a folder of that name that exists already is
    // someone else's, even when it is empty.
    if (fs::create_directory(candidate, error)) return candidate;
    if (error && !fs::exists(candidate)) return {};  // not a taken name: the parent is unusable
  }
  return {};
}

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  if (!error) path_ = MakeNewFolder(temp, prefix, ProcessUniquePart);
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code error, ignored;
  // Tests leave read-only files and folders, which would otherwise stay. The
  // walk steps without throwing (this runs in a destructor) and touches
  // nothing outside the folder: a symbolic link is neither followed nor
  // descended into, and goes as a link.
  for (fs::recursive_directory_iterator item(path_, error), end; !error && item != end; item.increment(error)) {
    if (item->is_symlink(ignored)) continue;
    fs::permissions(item->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

}  // namespace zktest
