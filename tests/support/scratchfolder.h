// Folders of a test's own for the files it writes: never one that another
// process uses, so that two checkouts' tests running at the same time
// (natively or under Wine) cannot delete each other's files.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zktest {

// Makes a new, empty folder below parent, named prefix followed by a part
// that unique_part gives, and returns its path. A name that is taken already
// (by another process, say) is never used: the next part is tried, up to 100
// of them. An empty path when no folder could be made.
std::filesystem::path MakeNewFolder(const std::filesystem::path& parent, const std::string& prefix,
                                    const std::function<std::string()>& unique_part);

// A new, empty folder of this process's own below the temporary folder, named
// prefix followed by the process id, a count, a space and a random number (so
// that every test meets a path with a space in it); removed with
// all it holds, read-only entries too, when the owner goes. The removal
// touches nothing outside the folder: a symbolic link in it goes as a link.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, or an empty path when none could be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zktest
