// Tests of CZKFile: open modes, sharing, 64-bit seeks, writes and truncation.
#include "_Common/zkfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/scratchfolder.h"

namespace {

// The files of each case go in a folder of the test's own.
class CZKFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()) << "no folder of the test's own could be made"; }
  std::string Path(const char* name) const { return (scratch_.path() / name).string(); }
  zktest::ScratchFolder scratch_{"zkfile_test_"};
};

// Makes path hold exactly text (or removes it for a null text).
void Prepare(const std::string& path, const char* text) {
  // Deleting first means a null text leaves no file and any other text starts from an empty one.
  DeleteFileA(path.c_str());
  if (!text) return;
  CZKFile file;
  // ASSERT inside a void helper only leaves Prepare; the calling test goes on and shows the
  // failure in its own checks.
  ASSERT_TRUE(file.Open(path.c_str(), CZKFile::kModeCreateAlways, FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(file.Write(text, static_cast<DWORD>(strlen(text))));
}

// Joins the high and low 32-bit halves of the size; -1 means no file is there.
int64_t SizeOnDisk(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Mode 7 acts like kModeRead in this table: an existing file opens with its size kept, and a
// missing one fails without being created.
TEST_F(CZKFileTest, OpenModes) {
  struct Case {
    int mode;
    const char* existing;  // null: no file
    BOOL opens;
    int64_t size_after;  // -1: no file afterwards
  } cases[] = {
      {CZKFile::kModeOpenAlways, "abcde", TRUE, 5},   {CZKFile::kModeOpenAlways, nullptr, TRUE, 0},
      {CZKFile::kModeCreateAlways, "abcde", TRUE, 0}, {CZKFile::kModeCreateAlways, nullptr, TRUE, 0},
      {CZKFile::kModeRead, "abcde", TRUE, 5},         {CZKFile::kModeRead, nullptr, FALSE, -1},
      {7, "abcde", TRUE, 5},                          {7, nullptr, FALSE, -1},
  };
  const std::string path = Path("modes.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.existing ? " existing" : " missing"));
    Prepare(path, c.existing);
    CZKFile file;
    EXPECT_EQ(file.Open(path.c_str(), c.mode, FILE_ATTRIBUTE_NORMAL), c.opens);
    EXPECT_EQ(file.IsOpen(), c.opens);
    if (c.opens) {
      EXPECT_EQ(file.GetSize64(), c.size_after);
    }
    file.Close();
    // The size is checked again from outside after Close, so the mode's effect on disk is
    // confirmed and not just the object's view of it.
    EXPECT_EQ(SizeOnDisk(path), c.size_after);
  }
}

TEST_F(CZKFileTest, ReadModeRefusesWrites) {
  const std::string path = Path("readonly.bin");
  Prepare(path, "xyz");
  CZKFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CZKFile::kModeRead, FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(file.Write("q", 1));
  file.Close();
  EXPECT_EQ(SizeOnDisk(path), 3);
}

// A file that was never opened refuses every operation: Close gives -1, the size reads 0, and
// Seek64 and Write fail.
TEST_F(CZKFileTest, ClosedFileAndSecondOpen) {
  const std::string path = Path("closed.bin");
  Prepare(path, "12345");
  CZKFile file;
  EXPECT_EQ(file.Close(), -1);
  EXPECT_EQ(file.GetSize64(), 0);
  EXPECT_FALSE(file.Seek64(0, FILE_BEGIN));
  EXPECT_FALSE(file.Write("a", 1));
  file.Truncate(0, FILE_BEGIN);  // nothing to do, must not fail

  ASSERT_TRUE(file.Open(path.c_str(), CZKFile::kModeOpenAlways, FILE_ATTRIBUTE_NORMAL));
  // A second Open on an open object fails and keeps the first file open; Close then gives 1 once
  // and -1 after that.
  EXPECT_FALSE(file.Open(path.c_str(), CZKFile::kModeRead, FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(file.Close(), -1);
  EXPECT_EQ(SizeOnDisk(path), 5);
}

TEST_F(CZKFileTest, OthersMayReadButNotWrite) {
  const std::string path = Path("shared.bin");
  Prepare(path, "shared");
  CZKFile writer;
  ASSERT_TRUE(writer.Open(path.c_str(), CZKFile::kModeOpenAlways, FILE_ATTRIBUTE_NORMAL));
  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  // Full sharing is asked for, yet a second writer is refused, because CZKFile shares read access
  // only.
  HANDLE other_writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(other_writer, INVALID_HANDLE_VALUE);
  if (other_writer != INVALID_HANDLE_VALUE) CloseHandle(other_writer);
}

TEST_F(CZKFileTest, SeeksWritesAndTruncatesBeyond4GB) {
  const std::string path = Path("seek.bin");
  Prepare(path, "0123456789");
  CZKFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CZKFile::kModeOpenAlways, FILE_ATTRIBUTE_NORMAL));
  int64_t at = -1;
  // Three back from the end of a 10-byte file is 7; writing "ab" moves to 9, and one more forward
  // gives 10. A move to -10 is refused and leaves the output at 10.
  ASSERT_TRUE(file.Seek64(-3, FILE_END, &at));
  EXPECT_EQ(at, 7);
  ASSERT_TRUE(file.Write("ab", 2));
  ASSERT_TRUE(file.Seek64(1, FILE_CURRENT, &at));
  EXPECT_EQ(at, 10);
  EXPECT_FALSE(file.Seek64(-20, FILE_CURRENT, &at));
  EXPECT_EQ(at, 10);  // unchanged by the failed move

  // A 64-bit position survives the round trip (the file stays sparse-sized only).
  const int64_t beyond = (5LL << 30) + 3;
  file.Truncate(beyond, FILE_BEGIN);
  EXPECT_EQ(file.GetSize64(), beyond);
  ASSERT_TRUE(file.Seek64(0, FILE_END, &at));
  EXPECT_EQ(at, beyond);

  file.Truncate(4, FILE_BEGIN);
  EXPECT_EQ(file.GetSize64(), 4);
  // A move to a negative position is refused, so Truncate leaves the size unchanged.
  file.Truncate(-100, FILE_BEGIN);  // refused move: the size stays
  EXPECT_EQ(file.GetSize64(), 4);
  file.Close();

  char text[8] = {};
  DWORD got = 0;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  ReadFile(handle, text, sizeof(text), &got, nullptr);
  CloseHandle(handle);
  // Truncating to 4 kept only the first four original bytes; the "ab" written at 7 is gone.
  EXPECT_EQ(std::string(text, got), "0123");
}

}  // namespace
