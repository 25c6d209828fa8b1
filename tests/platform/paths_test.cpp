/*
 * Checks how the program finds its own folder and how data file names from the game are mapped
 * onto real files. The folder comes from the recorded start path, made absolute without resolving
 * links, so a link placed in a game folder makes that folder count. Data names are converted from
 * Shift-JIS and matched without regard to case, one component at a time. Each test builds its
 * files in a temporary directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/paths.h"
#include "support/temp_files.h"

namespace hv::platform {
namespace {

TEST(ExecutableDirectory, StartPathMadeAbsoluteWithoutFollowingLinks) {
  test::TempDir dir;
  dir.mkdir("player");
  dir.mkdir("game");
  dir.write("player/halvorine", std::string("#!/bin/sh\n"));
  ASSERT_EQ(::chmod(dir.file("player/halvorine").c_str(), 0755), 0);
  // The link and its target lie in different folders, so the result shows which of the two was
  // used.
  ASSERT_EQ(::symlink(dir.file("player/halvorine").c_str(), dir.file("game/halvorine").c_str()), 0);

  struct Case {
    const char* what;
    std::string argv0, cwd, pathList, expected;
  };
  const Case cases[] = {
      {"absolute", dir.file("player/halvorine"), "/", "", dir.file("player/halvorine")},
      {"a link keeps the link's folder", dir.file("game/halvorine"), "/", "", dir.file("game/halvorine")},
      {"relative to the current directory", "./halvorine", dir.file("game"), "", dir.file("game/halvorine")},
      {"relative with a folder", "game//./halvorine", dir.path(), "", dir.file("game/halvorine")},
      {"found through PATH", "halvorine", "/", "/nonexistent:" + dir.file("game"), dir.file("game") + "/halvorine"},
      {"empty PATH entry is the current directory", "halvorine", dir.file("game"), ":/nonexistent",
       dir.file("game") + "/halvorine"},
  };
  for (const Case& c : cases) {
    const std::string abs = AbsoluteStartPath(c.argv0, c.cwd, c.pathList);
    EXPECT_EQ(abs, c.expected) << c.what;
    EXPECT_EQ(DirectoryOf(abs), DirectoryOf(c.expected)) << c.what;
  }
  // The folder keeps its trailing slash; a path without any slash gives "/".
  EXPECT_EQ(DirectoryOf(dir.file("game/halvorine")), dir.file("game/"));
  EXPECT_EQ(DirectoryOf("halvorine"), "/");
}

TEST(ExecutableDirectory, FollowsTheRecordedStartPathAndTheTestSeam) {
  test::TempDir dir;
  dir.mkdir("game");
  dir.write("game/player", std::string("x"));
  SetStartPath(dir.file("game/player").c_str());
  EXPECT_EQ(ExecutableDirectory(), dir.file("game/"));
  // The test override wins over the recorded start path. Both are global and are cleared below.
  SetExecutableDirectoryForTests("/somewhere/else/");
  EXPECT_EQ(ExecutableDirectory(), "/somewhere/else/");
  SetExecutableDirectoryForTests("");
  SetStartPath(nullptr);
  // Back to the argv[0] captured at start: this test program's own folder.
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(ExecutableDirectory(), DirectoryOf(std::string(self, static_cast<size_t>(n))));
}

// Run as a child through a link: reports its executable directory.
TEST(ExecutableDirectory, OfAProgramStartedThroughALink) {
  // The child's half of the test. The parent sets this variable when it starts the same program
  // again, and the early return keeps the child from starting another one.
  if (const char* report = std::getenv("HV_REPORT_EXE_DIR")) {
    FILE* f = std::fopen(report, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(ExecutableDirectory().c_str(), f);
    std::fclose(f);
    return;
  }
  test::TempDir dir;
  dir.mkdir("game");
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  // readlink does not terminate the string, which is why one byte was left free.
  self[n] = '\0';
  ASSERT_EQ(::symlink(self, dir.file("game/runner").c_str()), 0);
  // Started by a relative path from the temporary directory, with a filter that runs just this
  // test in the child.
  const std::string command = "cd '" + dir.path() + "' && HV_REPORT_EXE_DIR='" + dir.file("out") +
                              "' ./game/runner --gtest_filter=ExecutableDirectory.OfAProgramStartedThroughALink"
                              " >/dev/null 2>&1";
  // A failed check in the child gives a non-zero exit status, so it fails here too.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<uint8_t> out = test::ReadFileBytes(dir.file("out"));
  // The link's folder, not the one that holds the real test program.
  EXPECT_EQ(std::string(out.begin(), out.end()), dir.file("game/"));
}

TEST(ResolveDataPath, ConvertsAndFallsBackToCaseInsensitiveComponents) {
  test::TempDir dir;
  dir.write("Data/Event1.EVT", std::string("e"));
  dir.write("Data/表示.dat", std::string("k"));
  dir.write("exact.bin", std::string("x"));
  struct Case {
    const char* what;
    std::string name, expected;
  };
  // In the Shift-JIS case 95 5C is the single character 表, so the name must be decoded by
  // characters before backslashes are turned into separators, or it would be split in the middle.
  const Case cases[] = {
      {"exact name", "exact.bin", dir.file("exact.bin")},
      {"backslash becomes a separator", "Data\\Event1.EVT", dir.file("Data/Event1.EVT")},
      {"each component ignores case", "data\\event1.evt", dir.file("Data/Event1.EVT")},
      {"Shift-JIS name whose trail byte is 0x5C", "DATA\\\x95\x5C\x8E\xA6.DAT", dir.file("Data/表示.dat")},
      {"no match: the converted name as it is", "data\\missing.evt", dir.file("data/missing.evt")},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDataPath(dir.path(), c.name), c.expected) << c.what;

  // Relative to the current directory when no base is given.
  test::CurrentDirScope cd(dir.path());
  // The result stays relative, with no "./" in front.
  EXPECT_EQ(ResolveDataPath("", "DATA\\EVENT1.evt"), "Data/Event1.EVT");
  EXPECT_EQ(ResolveDataPath("", "nothing"), "nothing");
}

TEST(ResolveDataPath, PrefersTheExactSpellingAmongSeveralMatches) {
  test::TempDir dir;
  // Three names that differ only in case, so this needs a case-sensitive file system. Capitals
  // sort before small letters, which puts FILE.txt first, then File.txt and file.TXT.
  dir.write("a/FILE.txt", std::string("1"));
  dir.write("a/file.TXT", std::string("2"));
  dir.write("a/File.txt", std::string("3"));
  EXPECT_EQ(ResolveDataPath(dir.path(), "a\\File.txt"), dir.file("a/File.txt"));
  // No exact spelling: the first in sorted order, whatever the folder's order.
  EXPECT_EQ(ResolveDataPath(dir.path(), "A\\file.txt"), dir.file("a/FILE.txt"));
}

}  // namespace
}  // namespace hv::platform
