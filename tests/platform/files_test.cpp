// Reading and writing game files: only regular files of a bounded size are
// read, without ever blocking, and writes replace their target whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "support/temp_files.h"

namespace hv {
namespace {

// Sorted, because a directory is listed in no particular order and the result is compared with a
// fixed list.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GameFiles, OnlyRegularFilesOfBoundedSizeAreRead) {
  test::TempDir dir;
  const std::string fifo = dir.file("scene1.evt");
  // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang the
  // test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.file("big.bin");
  {
    // A sparse file one byte over the cap: refused by its size, unread.
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extending by ftruncate sets the size without writing the data, so the test stays quick and
    // takes hardly any disk space.
    ASSERT_EQ(ftruncate(fd, kMaxGameFileBytes + 1), 0);
    ::close(fd);
  }
  const std::string small = dir.file("small.bin");
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  ASSERT_TRUE(WriteFileAtomically(small, bytes));

  struct Case {
    const char* what;
    std::string path;
    FileRead expected;
  };
  const Case cases[] = {
      {"a FIFO does not block", fifo, FileRead::failed},
      {"an endless device", "/dev/zero", FileRead::failed},
      {"a directory", dir.path(), FileRead::failed},
      {"a file over the cap", big, FileRead::failed},
      {"no such file", dir.file("none.bin"), FileRead::missing},
      {"a plain file", small, FileRead::ok},
  };
  for (const Case& c : cases) {
    // Starts non-empty, so that the emptiness check after a failed read proves the old contents
    // were cleared.
    std::vector<uint8_t> out = {9};
    EXPECT_EQ(ReadFileRange(c.path, 0, SIZE_MAX, out), c.expected) << c.what;
    EXPECT_EQ(ReadWholeFile(c.path, out), c.expected == FileRead::ok) << c.what;
    if (c.expected == FileRead::ok) EXPECT_EQ(out, bytes) << c.what;
    else EXPECT_TRUE(out.empty()) << c.what;
    EXPECT_EQ(ReadFilePrefix(c.path, 2, out), c.expected == FileRead::ok) << c.what;
  }
  std::vector<uint8_t> out;
  // A range may run past the end: 10 bytes from offset 3 of a 5-byte file yield the 2 that are
  // there.
  EXPECT_EQ(ReadFileRange(small, 3, 10, out), FileRead::ok);
  EXPECT_EQ(out, (std::vector<uint8_t>{4, 5}));
  // A prefix is all or nothing: 6 bytes of 5 is a failure.
  EXPECT_FALSE(ReadFilePrefix(small, 6, out));
}

TEST(GameFiles, AtomicWritesUseOneTemporaryNamePerTarget) {
  test::TempDir dir;
  const std::string save = dir.file("save1.dat");
  // What a write killed before its rename leaves behind.
  const std::vector<uint8_t> partial = {7, 7};
  {
    // The leftover has the name the writer itself uses, the target plus ".tmp".
    FILE* f = std::fopen((save + ".tmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(partial.data(), 1, partial.size(), f);
    std::fclose(f);
  }
  const std::vector<uint8_t> first = {1, 2, 3}, second = {4, 5};
  ASSERT_TRUE(WriteFileAtomically(save, first));
  ASSERT_TRUE(WriteFileAtomically(save, second));
  // The leftover was overwritten and renamed into place. With a fresh temporary name for each
  // write it would still be listed here.
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"save1.dat"}));
  std::vector<uint8_t> out;
  ASSERT_TRUE(ReadWholeFile(save, out));
  // The second content is the shorter one, so a write over the old file in place would leave a
  // stray 3 at the end.
  EXPECT_EQ(out, second);
}

}  // namespace
}  // namespace hv
