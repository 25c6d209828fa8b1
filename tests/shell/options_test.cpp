/*
 * Feeds option texts through ParseOptions and checks the fields it sets, with no player started.
 * One object receives both the options fixed at start and the running state. Options that compete
 * with the project's settings go into an OptionOverrides, which ApplyOptionOverrides lays over
 * those settings in a second step. The last test checks how argv becomes the option text.
 */
#include "shell/options.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// The options fixed at start and the running state the parse also sets.
struct Parsed : RuntimeOptions, RunningState {};

// Passes the same object twice, once for each base of Parsed. Overrides are dropped with the local
// unless the caller hands in its own.
Parsed Parse(const std::string& text, OptionOverrides* ov = nullptr) {
  Parsed o;
  OptionOverrides local;
  ParseOptions(text, o, o, ov ? *ov : local);
  return o;
}

TEST(OptionsTest, NumbersAreReadOneCharacterAfterTheWord) {
  struct Case { const char* text; int32_t fps; } cases[] = {
      {"-fps 30", 30}, {"-fps=30", 30}, {"-fps:45", 45},
      {"-fps30", 1},      // the first digit is taken as the separator: 0 -> 1
      {"-fps 1500", 60},  // above 999
      {"-fps 999", 999}, {"-fps 0", 1}, {"-fps -5", 1},
      {"-fps", 1},        // nothing after the word
      {"-fps ", 1},
      {"-fps 99999999999999", 60},  // saturates, then above 999
      {"", 60},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text).targetFps, c.fps) << c.text;
}

TEST(OptionsTest, VolumeFactors) {
  Parsed o = Parse("-vs 50 -va 120");
  EXPECT_FLOAT_EQ(o.soundVolumeFactor, 0.5f);
  EXPECT_EQ(o.soundVolumePercent, 50);
  EXPECT_FLOAT_EQ(o.mediaVolumeFactor, 1.2f);
  o = Parse("-fps 30");
  EXPECT_EQ(o.soundVolumeFactor, 0.9f);
  EXPECT_EQ(o.mediaVolumeFactor, 0.9f);
}

// With both sleep options given the result is -1, while "-sleep0" alone gives 0 and no option
// gives 1.
TEST(OptionsTest, FlagsAndTheirPrecedence) {
  Parsed o = Parse("-sleep0 -nosleep");
  EXPECT_EQ(o.sleepMode, -1);
  EXPECT_EQ(Parse("-sleep0").sleepMode, 0);
  EXPECT_EQ(Parse("").sleepMode, 1);

  // "-novsync" beats the "-ws" word, yet syncOptionGiven stays true. An unknown word such as
  // "other" leaves mode 1 and does not count as given.
  o = Parse("-ws vsync -novsync");
  EXPECT_EQ(o.vsyncMode, 0);
  EXPECT_TRUE(o.syncOptionGiven);
  EXPECT_TRUE(o.noVsync);
  o = Parse("-ws vs2");
  EXPECT_EQ(o.vsyncMode, 2);
  EXPECT_TRUE(o.syncOptionGiven);
  o = Parse("-ws novsync");
  EXPECT_EQ(o.vsyncMode, 0);
  o = Parse("-ws other");
  EXPECT_EQ(o.vsyncMode, 1);
  EXPECT_FALSE(o.syncOptionGiven);

  o = Parse("-reload -nostop -no3d");
  EXPECT_TRUE(o.reload);
  EXPECT_EQ(o.sReload, 1);
  EXPECT_TRUE(o.keepRunning);
  EXPECT_TRUE(o.no3D);
}

TEST(OptionsTest, WindowModeAndColourWords) {
  // Unlike "-fps=30", "-wm=w2" is not accepted and leaves mode 0.
  struct Case { const char* text; int32_t mode; } modes[] = {
      {"-wm full", 1}, {"-wm window", 2}, {"-wm w2", 3}, {"-wm w3", 4}, {"-wm w4", 5},
      {"-wm wh", 6},   {"-wm wq", 7},     {"-wm", 0},    {"-wm=w2", 0}, {"", 0},
      {"-wm wq -wm full", 1},  // the words are tested in order
  };
  for (const Case& c : modes) EXPECT_EQ(Parse(c.text).windowModeOption, c.mode) << c.text;
  EXPECT_EQ(Parse("-color 16").colorOption, 1);
  EXPECT_EQ(Parse("-color 32").colorOption, 2);
  EXPECT_EQ(Parse("-color 24").colorOption, 0);
}

TEST(OptionsTest, OverridesApplyAfterTheProjectSettings) {
  OptionOverrides ov;
  Parsed o = Parse("-3d -ww 0 -wh 200 -ox -5 -oy 7 -color 16", &ov);
  o.gameWidth = 800;  // as the project set them
  o.color32 = 1;
  ApplyOptionOverrides(ov, o, o);
  EXPECT_EQ(o.mode3D, 1);
  EXPECT_EQ(o.gameWidth, 1);  // at least 1
  EXPECT_EQ(o.gameHeight, 200);
  EXPECT_EQ(o.viewOffsetX, -5);
  EXPECT_EQ(o.viewOffsetY, 7);
  EXPECT_EQ(o.color32, 0);

  // The same ov is used again, so this parse must not leave the earlier "-ww 0" in force: the
  // width stays 320. "-dd" also beats "-3d".
  o = Parse("-3d -dd -color 32", &ov);
  o.gameWidth = 320;
  ApplyOptionOverrides(ov, o, o);
  EXPECT_EQ(o.mode3D, 0);
  EXPECT_EQ(o.gameWidth, 320);  // no "-ww": the project's value stays
  EXPECT_EQ(o.color32, 1);
}

TEST(OptionsTest, CommandLineTextsAreCutAt255Bytes) {
  std::string longArg(400, 'x');
  const char* argv[] = {"/games/a b/halvorine", "-fps", "30", longArg.c_str()};
  CommandLine line = BuildCommandLine(4, argv);
  EXPECT_EQ(line.programText, "/games/a b/halvorine");
  EXPECT_EQ(line.optionsText.size(), kCommandTextLimit);
  EXPECT_EQ(line.optionsText.substr(0, 8), "-fps 30 ");
  EXPECT_EQ(OptionNumber(line.optionsText, "-fps"), 30);
  // With a count of 0 the null argv must not be read.
  EXPECT_EQ(BuildCommandLine(0, nullptr).optionsText, "");
}

}  // namespace
}  // namespace hv
