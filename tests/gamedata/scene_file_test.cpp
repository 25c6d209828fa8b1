/*
 * Checks the path from the raw bytes of a scene file to the settings and resource lists read out
 * of it. Entries become file bytes and are loaded into the global g_sceneTable, which
 * ApplyProjectSettings, ProjectWindowTitle and SceneRecordsOf then query. A new load replaces the
 * former table, so one test can run several files in a row. Failures are seen through g_fatal and
 * a MessageCapture created before the call that shows the box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gamedata/scene_file.h"
#include "platform/byte_reader.h"
#include "core/system.h"
#include "support/message_capture.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

using test::SceneEntry;

const char* const kSceneFailure = "シーンファイルが開けませんでした。\nアプリケーションを終了します。";

// ASSERT_TRUE leaves just this helper when it fails, so the calling test is marked as failed but
// still runs on.
void LoadEntries(const std::vector<SceneEntry>& entries) {
  ASSERT_TRUE(LoadSceneFromBytes(test::SceneFileBytes(entries)));
}

// Leading whitespace and one sign are skipped, then digits are read up to the first other
// character: "12px" gives 12 and "0x10" stops at the x with 0. Text without digits gives 0, and
// values beyond int32_t clamp to the nearer limit.
TEST(ParseDecimal, PlainDecimalRule) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"640", 640},          {"  -1", -1},         {"\t+25", 25},          {"12px", 12},
      {"", 0},               {"abc", 0},           {"- 5", 0},             {"0x10", 0},
      {"007", 7},            {"4096 ", 4096},      {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN}, {"\n\v\f\r 3", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(SceneFile, LoadsRecordsInFileOrderAndCutsValuesAt127Bytes) {
  test::TempDir dir;
  ASSERT_TRUE(test::WriteSceneFile(dir.file("scene.scn"), {{0, 10000, "Title"}, {1, 600, "a.evt"}, {3, 100, "b.bmp"}}));
  test::MessageCapture boxes;
  LoadSceneFile(dir.file("scene.scn"));
  EXPECT_FALSE(g_fatal);
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(g_sceneTable.size(), 3u);
  EXPECT_EQ(g_sceneTable[1].scene, 1u);
  EXPECT_EQ(g_sceneTable[1].code, 600);
  EXPECT_STREQ(g_sceneTable[2].value, "b.bmp");

  // L = 0 is one record; a value with no NUL is cut at 127 bytes.
  std::vector<uint8_t> bytes = test::SceneFileBytes({{2, 700, ""}});
  // The value starts at offset 12, after 4 bytes each for L, the scene and the code, so the fill
  // removes its NULs and leaves those fields intact.
  std::fill(bytes.begin() + 12, bytes.end(), 'x');
  ASSERT_TRUE(LoadSceneFromBytes(bytes));
  ASSERT_EQ(g_sceneTable.size(), 1u);
  EXPECT_EQ(std::strlen(g_sceneTable[0].value), 127u);
  ReleaseSceneTable();
  EXPECT_TRUE(g_sceneTable.empty());
}

TEST(SceneFile, UnreadableFilesShowTheMessageAndSetTheFatalFlag) {
  test::TempDir dir;
  const std::vector<uint8_t> good = test::SceneFileBytes({{0, 10100, "800"}, {1, 600, "a.evt"}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // L is the index of the last record, not the count: the two records of good give L = 1, and an L
  // of 2 promises a third that the bytes lack.
  auto withLast = [&](int32_t last) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data(), &last, 4);
    return b;
  };
  const Case cases[] = {
      {"empty file", {}},
      {"only part of L", {1, 0}},
      {"negative L", withLast(-1)},
      {"most negative L", withLast(INT32_MIN)},
      {"one record short", withLast(2)},
      {"huge L", withLast(INT32_MAX)},
      {"last record cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    // Filling the table first makes the empty check below prove that the failed load cleared it.
    ASSERT_TRUE(LoadSceneFromBytes(good));
    dir.write("scene.scn", c.bytes);
    test::MessageCapture boxes;
    LoadSceneFile(dir.file("scene.scn"));
    EXPECT_TRUE(g_fatal) << c.what;
    EXPECT_TRUE(g_sceneTable.empty()) << c.what;
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{kSceneFailure}) << c.what;
  }
  test::MessageCapture boxes;
  LoadSceneFile(dir.file("missing.scn"));
  EXPECT_TRUE(g_fatal);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>{kSceneFailure});
  EXPECT_EQ(boxes.shown()[0].caption, "Halvorine v2.6.3");
}

TEST(ProjectSettings, AppliedInFileOrderFromSceneZeroOnly) {
  LoadEntries({
      {0, 10100, "320"},
      {3, 10100, "999"},  // not a setting outside scene 0
      {0, 10110, " 240"},
      {0, 10200, "2"},
      {0, 10300, "5"},
      {0, 10400, "1"},
      {0, 10100, "800"},  // the later record wins
      {0, 10500, "77"},   // not a key
      {0, 10000, "First"},
      {0, 10000, "Second"},
      {1, 10000, "Scene one"},
  });
  RuntimeOptions o;
  test::MessageCapture boxes;
  EXPECT_TRUE(ApplyProjectSettings(o));
  EXPECT_EQ(o.gameWidth, 800);
  EXPECT_EQ(o.gameHeight, 240);
  EXPECT_EQ(o.startMode, 2);
  EXPECT_EQ(o.color32, 1);
  EXPECT_EQ(o.mode3D, 1);
  EXPECT_EQ(o.angle.perTurn, 256);
  EXPECT_STREQ(ProjectWindowTitle(), "Second");
  EXPECT_TRUE(boxes.shown().empty());

  // A table with no scene 0 records leaves the defaults in place, and the title is then a null
  // pointer, not an empty string.
  LoadEntries({{1, 600, "a.evt"}});
  RuntimeOptions defaults;
  EXPECT_TRUE(ApplyProjectSettings(defaults));
  EXPECT_EQ(defaults.gameWidth, 640);
  EXPECT_EQ(defaults.gameHeight, 480);
  EXPECT_EQ(defaults.startMode, 1);
  EXPECT_EQ(ProjectWindowTitle(), nullptr);
}

// The units per turn fix the other fields: 4096 gives mask 4095, half turn 2048, shift 4 because
// 4096 / 256 = 2^4, and 2 * pi / 4096 = pi / 2048 radians per unit. The last record decides, so
// 1000 followed by 4096 passes, while 4096 followed by 0 fails and falls back to 256.
TEST(ProjectSettings, AngleUnits) {
  struct Case {
    std::vector<SceneEntry> entries;
    bool ok;
    int32_t perTurn, mask, half, shift;
    double radians;
  };
  const double pi = std::acos(-1.0);
  const Case cases[] = {
      {{{1, 600, "a.evt"}}, true, 256, 255, 128, 0, 0.02454369260617026},
      {{{0, 11000, "256"}}, true, 256, 255, 128, 0, 0.02454369260617026},
      {{{0, 11000, "4096"}}, true, 4096, 4095, 2048, 4, pi / 2048.0},
      {{{0, 11000, "4096"}, {0, 11000, "256"}}, true, 256, 255, 128, 0, 0.02454369260617026},
      {{{0, 11000, "360"}}, false, 256, 255, 128, 0, 0.02454369260617026},
      {{{0, 11000, "4096"}, {0, 11000, "0"}}, false, 256, 255, 128, 0, 0.02454369260617026},
      {{{0, 11000, "1000"}, {0, 11000, "4096"}}, true, 4096, 4095, 2048, 4, pi / 2048.0},
  };
  for (const Case& c : cases) {
    LoadEntries(c.entries);
    RuntimeOptions o;
    test::MessageCapture boxes;
    EXPECT_EQ(ApplyProjectSettings(o), c.ok);
    EXPECT_EQ(g_fatal, !c.ok);
    EXPECT_EQ(boxes.shown().size(), c.ok ? 0u : 1u);
    if (!c.ok) {
      EXPECT_EQ(boxes.shown()[0].text, "角度の分解能は256か4096でなければなりません。\nアプリケーションを終了します。");
    }
    EXPECT_EQ(o.angle.perTurn, c.perTurn);
    EXPECT_EQ(o.angle.mask, c.mask);
    EXPECT_EQ(o.angle.halfTurn, c.half);
    EXPECT_EQ(o.angle.shift, c.shift);
    // Compared without a tolerance, so reordering the arithmetic can break this through rounding
    // alone.
    EXPECT_EQ(o.angle.radiansPerUnit, c.radians);
    EXPECT_EQ(o.angle.radiansPerUnitF, static_cast<float>(c.radians));
  }
  AngleUnits a;
  SetAngleUnits(a, 256);
  EXPECT_EQ(a.radiansPerUnit, 0.02454369260617026);
  EXPECT_EQ(a.radiansPerUnitF, 0.024543693f);
}

TEST(SceneSelection, ResourcesAreNumberedByTheirOrderWithinTheScene) {
  LoadEntries({
      {1, 100, "img0"},   // 0
      {2, 100, "other"},  // 1
      {1, 300, "mus0"},   // 2
      {1, 110, "img1"},   // 3
      {1, 300, "mus1"},   // 4
      {0, 100, "not a scene"},
      {1, 100, "img2"},   // 6
      {1, 200, "snd0"},   // 7
      {1, 600, "a.evt"},  // 8
      {1, 600, "b.evt"},  // 9
  });
  // The results are indexes into g_sceneTable, and the place in the list is the resource number:
  // image 1 of scene 1 is record 3. Codes 100 and 110 share one numbering in table order.
  EXPECT_EQ(SceneRecordsOf(1, {kResImageVideo, kResImageSystem}), (std::vector<int32_t>{0, 3, 6}));
  EXPECT_EQ(SceneRecordsOf(1, {kResMusic}), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(SceneRecordsOf(1, {kResSound}), (std::vector<int32_t>{7}));
  EXPECT_EQ(SceneRecordsOf(1, {kResEventData}), (std::vector<int32_t>{8, 9}));
  EXPECT_EQ(SceneRecordsOf(2, {kResImageVideo, kResImageSystem}), (std::vector<int32_t>{1}));
  EXPECT_TRUE(SceneRecordsOf(7, {kResImageVideo}).empty());
}

}  // namespace
}  // namespace hv
