// Tests of the tests' own folders: a taken name is never used, whoever took
// it, and an owner's folder goes with all it holds and with nothing else.
#include "tests/support/scratchfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zktest::MakeNewFolder;
using zktest::ScratchFolder;

// Gives the parts of the list in turn, then "end".
std::function<std::string()> Parts(std::vector<std::string> parts) {
  auto next = std::make_shared<size_t>(0);
  return [parts, next] { return *next < parts.size() ? parts[(*next)++] : std::string("end"); };
}

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two processes whose parts coincide (as an unseeded random number does in
// every process) still get folders of their own: the second passes over the
// name that the first holds, and leaves what is there alone.
TEST(MakeNewFolder, PassesOverANameThatIsTaken) {
  struct Case {
    const char* taken_by;
    bool folder;
    const char* file;  // the other one's file, below the parent; null: none
  } cases[] = {
      {"an empty folder", true, nullptr},
      {"a folder with a file", true, "run_same/theirs.txt"},
      {"a file", false, "run_same"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taken_by);
    ScratchFolder parent("scratchfolder_test_");
    ASSERT_FALSE(parent.path().empty());
    const fs::path taken = parent.path() / "run_same";
    if (c.folder) fs::create_directory(taken);
    if (c.file) WriteFile(parent.path() / c.file, "theirs");

    const fs::path made = MakeNewFolder(parent.path(), "run_", Parts({"same", "other"}));
    EXPECT_EQ(made, parent.path() / "run_other");
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(fs::is_empty(made));
    EXPECT_EQ(fs::is_directory(taken), c.folder);
    if (c.file) {
      EXPECT_EQ(ReadFile(parent.path() / c.file), "theirs");
    } else {
      EXPECT_TRUE(fs::is_empty(taken));
    }
  }
}

TEST(MakeNewFolder, GivesNothingWhereNoFolderCanBeMade) {
  ScratchFolder parent("scratchfolder_test_");
  ASSERT_FALSE(parent.path().empty());
  EXPECT_EQ(MakeNewFolder(parent.path() / "missing", "run_", Parts({"one"})), fs::path());
  EXPECT_FALSE(fs::exists(parent.path() / "missing"));
  // Every part taken: it gives up rather than take one.
  fs::create_directory(parent.path() / "run_end");
  EXPECT_EQ(MakeNewFolder(parent.path(), "run_", Parts({})), fs::path());
}

// Owners in one process get folders of their own below the temporary folder,
// which go with all they hold, read-only files and folders too.
// (Natively as root, read-only entries never stop a removal; the run under
// Wine, where they do, fails when the owner leaves them as they are.)
TEST(ScratchFolder, IsNewAndGoesWithAllItHolds) {
  fs::path first, second;
  {
    ScratchFolder one("scratchfolder_test_"), two("scratchfolder_test_");
    first = one.path();
    second = two.path();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const fs::path& folder : {first, second}) {
      EXPECT_EQ(folder, fs::temp_directory_path() / folder.filename());
      EXPECT_EQ(folder.filename().string().rfind("scratchfolder_test_", 0), 0u) << folder;
      EXPECT_NE(folder.filename().string().find(' '), std::string::npos) << folder;
      EXPECT_TRUE(fs::is_directory(folder));
      EXPECT_TRUE(fs::is_empty(folder));
    }
    fs::create_directories(first / "locked" / "deeper");
    WriteFile(first / "locked" / "deeper" / "file.txt", "x");
    WriteFile(first / "locked" / "read-only.txt", "x");
    fs::permissions(first / "locked" / "read-only.txt", fs::perms::owner_read);
    fs::permissions(first / "locked" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(first / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

// The removal touches nothing outside the folder: links in it to a read-only
// file and to a read-only folder elsewhere go as links, and what they name
// keeps its mode and its contents.
TEST(ScratchFolder, RemovalLeavesWhatItsLinksNameAsItWas) {
  ScratchFolder outside("scratchfolder_test_");
  ASSERT_FALSE(outside.path().empty());
  const fs::path file = outside.path() / "read-only.txt";
  const fs::path folder = outside.path() / "folder";
  const fs::path inner = folder / "inner.txt";
  WriteFile(file, "file");
  fs::create_directory(folder);
  WriteFile(inner, "inner");
  for (const fs::path& path : {file, inner}) fs::permissions(path, fs::perms::owner_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::perms fileMode = fs::status(file).permissions();
  const fs::perms folderMode = fs::status(folder).permissions();
  const fs::perms innerMode = fs::status(inner).permissions();
  fs::path removed;
  {
    ScratchFolder scratch("scratchfolder_test_");
    ASSERT_FALSE(scratch.path().empty());
    removed = scratch.path();
    std::error_code error;
    fs::create_symlink(file, removed / "file-link", error);
    if (!error) fs::create_directory_symlink(folder, removed / "folder-link", error);
    if (error) GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(removed)));
  EXPECT_EQ(fs::status(file).permissions(), fileMode);
  EXPECT_EQ(fs::status(folder).permissions(), folderMode);
  EXPECT_EQ(fs::status(inner).permissions(), innerMode);
  EXPECT_EQ(ReadFile(file), "file");
  EXPECT_EQ(ReadFile(inner), "inner");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
