// Tests of the starter's files written anew: an existing file is truncated,
// nobody else writes it meanwhile, and a write counts only when every byte
// reached the file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "starter/newfile_win.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/testenv.h"

namespace {

// Writes the first half of what it is given and reports success.
BOOL WINAPI WriteHalf(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  // Passes on half the size, so a 10-byte write lands 5 bytes while WriteFile still reports
  // success with written set to 5.
  return WriteFile(file, data, size / 2, written, overlapped);
}

// Refuses as a full disk does.
BOOL WINAPI WriteNothing(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
  if (written) *written = 0;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// Every sharing mode is granted here, so a refused open can only come from the sharing that the
// file's current holder demands.
HANDLE OpenExisting(const std::string& path, DWORD access) {
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

class NewFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    path_ = (folder_.path() / "newfile.bin").string();
  }
  zktest::ScratchFolder folder_{"zk_starter_newfile_"};
  std::string path_;
};

TEST_F(NewFileTest, TruncatesAnExistingFileThatOthersMayReadButNotWrite) {
  {
    CFile file;
    ASSERT_TRUE(OpenNewFile(file, CString(path_.c_str())));
    ASSERT_TRUE(WriteAllBytes(file, "the old contents", 16));
  }
  // The block above wrote 16 bytes and closed its file, so this open must truncate for only "new"
  // to remain at the end.
  CFile file;
  ASSERT_TRUE(OpenNewFile(file, CString(path_.c_str())));
  HANDLE reader = OpenExisting(path_, GENERIC_READ);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  // OpenNewFile asks for shareDenyWrite, so a second writer is refused while the reader above was
  // let in.
  HANDLE writer = OpenExisting(path_, GENERIC_WRITE);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  ASSERT_TRUE(WriteAllBytes(file, "new", 3));
  file.Close();
  EXPECT_EQ(zktest::ReadFileBytes(path_), "new");
}

TEST_F(NewFileTest, CountsAWriteOnlyWhenEveryByteWasWritten) {
  struct Case {
    const char* name;
    BOOL(WINAPI* writeFile)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
    bool whole;
  } cases[] = {
      {"the platform's write", WriteFile, true},
      {"a short write reported as done", WriteHalf, false},
      {"a full disk", WriteNothing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop, so each replacement of writeFile is in force for one case's writes
    // only.
    ScopedNewFileCalls calls;
    calls.calls().writeFile = c.writeFile;
    CFile file;
    // Each case reopens the same path, which truncates it, so every case starts from an empty
    // file.
    ASSERT_TRUE(OpenNewFile(file, CString(path_.c_str())));
    EXPECT_EQ(WriteAllBytes(file, "0123456789", 10), c.whole);
  }
}

TEST(NewFileOpenTest, FailsWhereNoFileCanBeCreated) {
  CFile file;
  // The folder does not exist, so modeCreate cannot create the file there and the open reports
  // false.
  EXPECT_FALSE(OpenNewFile(file, CString("C:\\zk_no_such_folder\\archive.zip")));
}

}  // namespace
