/*
 * Checks how a text file's bytes become a list of entries and how that list is written back. The
 * reader cuts at each double percent, after undoing the complement if the first byte is 0xFF, and
 * the writer must produce bytes the reader turns into the same list. Most tests work on bytes in
 * memory. The last one goes through a file on disk into the shared scene resources, where
 * SceneText looks entries up by index, and it empties that table when done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene_resources.h"
#include "gamedata/text_file.h"
#include "core/system.h"
#include "support/message_capture.h"
#include "support/temp_files.h"

namespace hv {
namespace {

using Entries = std::vector<std::string>;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(TextFile, SplitsEntriesAtDoublePercent) {
  struct Case {
    const char* what;
    std::string file;
    Entries entries;
  };
  // The NUL case passes explicit lengths because a string built from a bare literal would stop at
  // the NUL.
  const Case cases[] = {
      {"text after the last mark is no entry", "A%%B%%C", {"A", "B"}},
      {"two empty entries", "%%%%", {"", ""}},
      {"three in a row end one entry", "x%%%y%%", {"x", "%y"}},
      {"empty file", "", {}},
      {"line breaks kept", "A%%\r\nB%%", {"A", "\r\nB"}},
      {"single percent is text", "50%%", {"50"}},
      {"embedded NUL kept", std::string("a\0b%%", 5), {std::string("a\0b", 3)}},
      {"Shift-JIS text", "\x82\xA0\x82\xA2%%", {"\x82\xA0\x82\xA2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTextFile(Bytes(c.file)), c.entries) << c.what;
}

TEST(TextFile, ComplementedFileReadsLikePlain) {
  // 0xFF then the complement of "A%%": the one entry A.
  const std::vector<uint8_t> file = {0xFF, static_cast<uint8_t>(~'A'), static_cast<uint8_t>(~'%'),
                                     static_cast<uint8_t>(~'%')};
  // The bytes after the mark are 0xBE 0xDA 0xDA, which invert to 0x41 0x25 0x25, that is "A%%".
  EXPECT_EQ(SplitTextFile(file), Entries{"A"});
  // A lone mark is an empty text.
  EXPECT_EQ(SplitTextFile(std::vector<uint8_t>{0xFF}), Entries{});
}

TEST(TextFile, RoundTripsPlainAndComplemented) {
  // No entries and one empty entry must stay distinct, which works only if the writer closes the
  // last entry with a mark too.
  const std::vector<Entries> sets = {
      {},
      {""},
      {"hello", "", "\r\nline two\r\n"},
      {std::string("nul\0inside", 10), "\x88\xEA\x94\xD4\x8F\xE3"},
  };
  for (const Entries& e : sets) {
    for (bool complemented : {false, true}) {
      const std::vector<uint8_t> file = MakeTextFile(e, complemented);
      EXPECT_EQ(SplitTextFile(file), e) << "complemented " << complemented << " entries " << e.size();
    }
  }
  // A plain file whose first entry starts with 0xFF reads as complemented:
  // the writer has no way around that, and the mark rule stands.
  EXPECT_NE(SplitTextFile(MakeTextFile({"\xFFx"}, false)), Entries{"\xFFx"});
}

TEST(TextFile, LoadReplacesTheTableAndAMissingFileKeepsIt) {
  test::TempDir dir;
  test::CurrentDirScope cwd(dir.path());
  dir.write("t.txt", MakeTextFile({"one", "two"}, true));
  // An old entry shows that loading replaces the table rather than appending to it.
  g_sceneResources.texts = {"old"};
  {
    test::MessageCapture boxes;
    LoadTextFile("t.txt");
    EXPECT_FALSE(g_fatal);
    EXPECT_TRUE(boxes.texts().empty());
  }
  EXPECT_EQ(g_sceneResources.texts, (Entries{"one", "two"}));
  ASSERT_NE(SceneText(1), nullptr);
  EXPECT_EQ(*SceneText(1), "two");
  // Index 2 equals the table's size, so this and -1 test just past both ends.
  EXPECT_EQ(SceneText(2), nullptr);
  EXPECT_EQ(SceneText(-1), nullptr);
  {
    test::MessageCapture boxes;
    LoadTextFile("missing.txt");
    EXPECT_TRUE(g_fatal);
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"テキストファイルが開けませんでした。\nアプリケーションを終了します。"});
  }
  EXPECT_EQ(g_sceneResources.texts, (Entries{"one", "two"}));
  g_sceneResources.texts.clear();
  g_sceneResources.hasTextTable = false;
}

}  // namespace
}  // namespace hv
