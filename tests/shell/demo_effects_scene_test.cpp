// Scene 9 of the demo game as the writer makes it, run frame by frame in
// the engine: the fade in ends and stops drawing, the orb's wipe goes
// through its patterns, and the next scene's sky is wiped in whole by the
// time the scene changes.  Played by the whole player, the mosaic is drawn
// by the 3D zooming tile drawer at the zoom its program sets, and the
// flats' vertex colours are the ones their programs set.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/int_math.h"
#include "core/running_state.h"
#include "d3d/flats.h"
#include "d3d/map_layers.h"
#include "draw/map_draw.h"
#include "draw/screen.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/event_data.h"
#include "platform/paths.h"
#include "shell/player.h"
#include "shell/run_state.h"
#include "support/harness.h"
#include "support/player_process.h"
#include "support/temp_files.h"

namespace hv {
namespace {

constexpr int32_t kSceneFrames = 600;

class DemoEffectsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ProcessResult w = test::RunProcess(
        dir_.path(), {HV_DEMO_WRITER_PATH, dir_.path(), "--scene-frames", std::to_string(kSceneFrames)});
    ASSERT_TRUE(w.exited && w.exitCode == 0) << w.err;
    BuildAllMathTables();
    ASSERT_TRUE(LoadEventDataFromBytes(test::ReadFileBytes(dir_.file("scene9.evt"))));
    for (int32_t i = 0; i < g_objects.count(); ++i) {
      const ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
      if (r.kind() != kKindPlain) continue;
      if (r.dDrawFn() == 27) fade_ = i;
      if (r.dDrawFn() == 24 && r.dBMPID() == 3) orb_ = i;
      if (r.dDrawFn() == 24 && r.dBMPID() == 0) sky_ = i;
    }
    ASSERT_GT(fade_, 0);
    ASSERT_GT(orb_, 0);
    ASSERT_GT(sky_, 0);
  }
  ObjectRecord& R(int32_t i) { return h_.At(i); }

  test::TempDir dir_;
  test::Harness h_;
  int32_t fade_ = 0, orb_ = 0, sky_ = 0;
};

TEST_F(DemoEffectsScene, FadeWipesAndTheSceneChangeWipe) {
  h_.RunFrames(10);
  const int32_t early = R(fade_).dBlend();
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 100);
  EXPECT_LT(R(sky_).dDwSize(), 0);  // the sky's strips are not open yet
  h_.RunFrames(10);
  EXPECT_LT(R(fade_).dBlend(), early);
  h_.RunFrames(60);
  EXPECT_EQ(R(fade_).dDrawFn(), 37);  // faded out: drawn no more
  // The orb has gone past its first pattern and keeps its amount below 64.
  EXPECT_GE(R(orb_).dDwType(), 1);
  EXPECT_LT(R(orb_).dDwSize(), 64);
  int32_t patterns = 0, last = R(orb_).dDwType();
  for (int f = 0; f < 500; ++f) {  // to frame 580
    h_.RunFrames(1);
    ASSERT_GE(R(orb_).dDwType(), 0);
    ASSERT_LE(R(orb_).dDwType(), 9);
    if (R(orb_).dDwType() != last) ++patterns, last = R(orb_).dDwType();
  }
  EXPECT_GE(patterns, 7);  // a pattern every 64 frames
  // Five frames before the scene changes the amount is past
  // S + (H div S) G = 16 + 30 x 6: the whole sky shows.
  h_.RunFrames(kSceneFrames - 5 - 580);
  EXPECT_GT(R(sky_).dDwSize(), 16 + (480 / 16) * 6);
}

// ---------------------------------------------------------------------
// The 3D parts, in the whole player (a child process of the test, so that
// the player's process-wide state stays there), 32-bit, outside 3D mode.

// What the scene's colour programs compute, step for step in the engine's
// precisions: channel k of the hue wheel at phase p in whole percent.
int32_t HuePercent(int32_t p, int32_t k) {
  const float s = static_cast<float>(SineTable256[(p + 85 * k) & 255]);
  const float m = static_cast<float>(static_cast<double>(s) * 50.0);
  return TruncToInt(static_cast<float>(static_cast<double>(m) + 50.0));
}
float Percent(int32_t v) { return static_cast<float>(v * static_cast<double>(0.01f)); }
float TenThousandths(int32_t v) { return static_cast<float>(v * static_cast<double>(0.0001f)); }

struct Rgbf {
  float r, g, b;
};
Rgbf Hue(int32_t p) { return {Percent(HuePercent(p, 0)), Percent(HuePercent(p, 1)), Percent(HuePercent(p, 2))}; }
Rgbf Opposite(int32_t p) {
  return {Percent(100 - HuePercent(p, 0)), Percent(100 - HuePercent(p, 1)), Percent(100 - HuePercent(p, 2))};
}
Rgbf Rotated(Rgbf c) { return {c.b, c.r, c.g}; }  // (r, g, b) := (b, r, g)

class Checks {
 public:
  bool operator()(bool ok, const char* format, ...) {
    if (ok) return true;
    if (++failures_ <= 20) {
      va_list args;
      va_start(args, format);
      std::vfprintf(stderr, format, args);
      va_end(args);
      std::fputc('\n', stderr);
    }
    return false;
  }
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};

bool CornerIs(const Flat& f, int corner, Rgbf c) {
  return f.red[corner] == c.r && f.green[corner] == c.g && f.blue[corner] == c.b;
}

// The starts of the grout runs (dark pixels) along row y of [x0, x1); the
// tiles' faces are all lighter.
std::vector<int> GroutStarts(const platform::Surface& b, int y, int x0, int x1, int* dark) {
  std::vector<int> starts;
  bool inRun = false;
  *dark = 0;
  for (int x = x0; x < x1; ++x) {
    const uint32_t p = b.getPixel(x, y);
    const double luma = 0.3 * ((p >> 16) & 0xFF) + 0.59 * ((p >> 8) & 0xFF) + 0.11 * (p & 0xFF);
    const bool isDark = luma < 35;
    *dark += isDark;
    if (isDark && !inRun) starts.push_back(x);
    inRun = isDark;
  }
  return starts;
}

// The mean distance between grout lines crossing a row of the window near
// its middle (not one on a grout line itself); 0 when none shows three.
double GroutPeriod(const platform::Surface& b) {
  constexpr int kLeft = 40, kRight = 300, kMiddle = 388;
  for (int y = kMiddle; y > kMiddle - 40; --y) {
    int dark = 0;
    const std::vector<int> s = GroutStarts(b, y, kLeft + 2, kRight - 2, &dark);
    if (dark * 3 > kRight - kLeft || s.size() < 3) continue;
    return static_cast<double>(s.back() - s.front()) / static_cast<double>(s.size() - 1);
  }
  return 0;
}

// The panel's pixel at (x, y) on its top or bottom edge, where the
// rasteriser's colour runs linearly from the edge's left corner to its
// right one over the white rim: each channel within a few levels.
bool RimPixelNear(const platform::Surface& b, int x, int y, Rgbf left, Rgbf right, float t, char* what,
                  size_t size) {
  const uint32_t p = b.getPixel(x, y);
  const float want[3] = {(left.r + (right.r - left.r) * t) * 255, (left.g + (right.g - left.g) * t) * 255,
                         (left.b + (right.b - left.b) * t) * 255};
  const int got[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                      static_cast<int>(p & 0xFF)};
  std::snprintf(what, size, "pixel (%d, %d) %06x, expected about %.0f %.0f %.0f", x, y, p, want[0], want[1], want[2]);
  for (int k = 0; k < 3; ++k)
    if (std::fabs(static_cast<float>(got[k]) - want[k]) > 8) return false;
  return true;
}

[[noreturn]] void PlaySceneNineAndCheck(const std::string& dir) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetExecutableDirectoryForTests(dir);
  if (chdir(dir.c_str()) != 0) std::_Exit(4);
  const char* argv[] = {"halvorine", "-wm", "window", "-fps", "240", "-color", "32"};
  if (!StartPlayer(7, argv)) {
    std::fprintf(stderr, "start-up failed\n");
    std::_Exit(2);
  }
  // The start-up frame, then scene 9 in place of scene 1, loaded.
  RunFrameStep();
  g_running.scene = 9;
  for (int k = 0; k < 200 && (g_running.scenePending || g_running.loading); ++k) RunFrameStep();
  Checks check;
  if (!check(!g_running.scenePending && g_running.scene == 9, "scene 9 did not load") ||
      !check(g_engine.usable3D == 1, "3D is not usable") || !check(g_screen.backBuffer, "no back buffer"))
    std::_Exit(1);
  const platform::Surface& back = *g_screen.backBuffer;

  int32_t layer = 0, panel = 0, prism = 0, caption = 0;
  for (int32_t i = 0; i < g_objects.count(); ++i) {
    const ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    if (r.kind() == kKindMapLayer && r.dDrawFn() == 4) layer = i;
    if (r.kind() != kKindPlain) continue;
    if (r.dDrawFn() == 44) panel = i;
    if (r.dDrawFn() == 36) prism = i;
    if (r.dDrawFn() == 46) caption = i;
  }
  const int32_t layerFlat = ObjectFlat(layer), panelFlat = ObjectFlat(panel), prismFlat = ObjectFlat(prism),
                captionFlat = ObjectFlat(caption);
  check(MapDrawTable[4] == el4D::DrawMapLayerZoomed, "the zooming map-draw kind is not the 3D drawer");
  if (!check(layer && panel && prism && caption, "objects: layer %d panel %d prism %d caption %d", layer, panel,
             prism, caption) ||
      !check(layerFlat && panelFlat && prismFlat && captionFlat, "flats: layer %d panel %d prism %d caption %d",
             layerFlat, panelFlat, prismFlat, captionFlat))
    std::_Exit(1);

  float lowest = 1e9f, highest = -1e9f, previous = 0;
  double periodSmall = 0, periodLarge = 0, zoomSmall = 0, zoomLarge = 0;
  int rimChecks = 0, unchanged = 0;
  int32_t topLeftRedLow = 100, topLeftRedHigh = 0;
  const int32_t captionSteps[4][3] = {{10000, 8200, 3000}, {3500, 9500, 10000}, {10000, 4500, 7000}, {6000, 10000, 4000}};
  for (int frame = 1; frame <= 420; ++frame) {
    RunFrameStep();
    const ObjectRecord& L = g_objects.records[static_cast<size_t>(layer)];
    // The layer's flat is drawn by the zooming drawer alone, at a tile size
    // of 16 pixels times this frame's zoom.
    const float zoom = L.dZoom();
    const float size = 16.0f * static_cast<float>(zoom * 0.01);
    check(std::fabs(FlatTable[layerFlat].width - size) < 1e-3f && FlatTable[layerFlat].height == FlatTable[layerFlat].width,
          "frame %d: tile drawn at %f, zoom %f", frame, FlatTable[layerFlat].width, zoom);
    if (frame > 1 && zoom == previous) ++unchanged;
    previous = zoom;
    lowest = std::min(lowest, zoom);
    highest = std::max(highest, zoom);
    // Once the fade is gone, the grout lines' spacing follows the zoom.
    if (frame > 60 && periodSmall == 0 && zoom >= 110 && zoom <= 140) {
      periodSmall = GroutPeriod(back);
      zoomSmall = zoom;
    }
    if (frame > 60 && periodLarge == 0 && zoom >= 200) {
      periodLarge = GroutPeriod(back);
      zoomLarge = zoom;
    }

    // The panel's corners: the hue at 2 units a frame, a third of a turn
    // on, and the opposites, from the frame its program ran on.
    const Flat& P = FlatTable[panelFlat];
    const int32_t pp = 2 * (g_objects.records[static_cast<size_t>(panel)].cScrCnt() - 1);
    const Rgbf tl = Hue(pp), tr = Rotated(Hue(pp)), br = Opposite(pp), bl = Rotated(Opposite(pp));
    check(CornerIs(P, 1, tl) && CornerIs(P, 3, tr) && CornerIs(P, 2, br) && CornerIs(P, 0, bl),
          "frame %d: panel corners TL %g %g %g TR %g %g %g BR %g %g %g BL %g %g %g at phase %d", frame, P.red[1],
          P.green[1], P.blue[1], P.red[3], P.green[3], P.blue[3], P.red[2], P.green[2], P.blue[2], P.red[0],
          P.green[0], P.blue[0], pp);
    topLeftRedLow = std::min(topLeftRedLow, HuePercent(pp, 0));
    topLeftRedHigh = std::max(topLeftRedHigh, HuePercent(pp, 0));
    // On screen, over the white rim along the top and bottom edges.
    if (frame > 60 && frame % 50 == 0) {
      constexpr int kLeft = 340, kTop = 316, kWidth = 260, kHeight = 144;
      char what[160];
      struct Probe {
        int x, y;
        Rgbf a, b;
      };
      const Probe probes[] = {{kLeft + 20, kTop + 1, tl, tr},
                              {kLeft + kWidth - 21, kTop + 1, tl, tr},
                              {kLeft + 20, kTop + kHeight - 2, bl, br},
                              {kLeft + kWidth - 21, kTop + kHeight - 2, bl, br}};
      for (const Probe& q : probes) {
        const float t = (static_cast<float>(q.x - kLeft) + 0.5f) / kWidth;
        check(RimPixelNear(back, q.x, q.y, q.a, q.b, t, what, sizeof what), "frame %d: panel %s", frame, what);
      }
      ++rimChecks;
    }

    // The prism: one hue on all four corners at 3 units a frame.
    const Flat& Q = FlatTable[prismFlat];
    const Rgbf hue = Hue(3 * (g_objects.records[static_cast<size_t>(prism)].cScrCnt() - 1));
    check(CornerIs(Q, 0, hue) && CornerIs(Q, 1, hue) && CornerIs(Q, 2, hue) && CornerIs(Q, 3, hue),
          "frame %d: prism colour %g %g %g", frame, Q.red[0], Q.green[0], Q.blue[0]);

    // The caption: a constant colour for 30 frames, four in turn.
    const int32_t step = ((g_objects.records[static_cast<size_t>(caption)].cScrCnt() - 1) % 120) / 30;
    const Rgbf want{TenThousandths(captionSteps[step][0]), TenThousandths(captionSteps[step][1]),
                    TenThousandths(captionSteps[step][2])};
    const Flat& C = FlatTable[captionFlat];
    check(CornerIs(C, 0, want) && CornerIs(C, 3, want), "frame %d: caption colour %g %g %g, step %d", frame, C.red[0],
          C.green[0], C.blue[0], step);
  }
  check(lowest < 55 && highest > 225, "the zoom only went from %f to %f", lowest, highest);
  check(unchanged < 10, "the zoom stayed as it was on %d frames", unchanged);
  check(periodSmall > 0 && std::fabs(periodSmall - 0.16 * zoomSmall) < 1.0, "grout every %f pixels at zoom %f",
        periodSmall, zoomSmall);
  check(periodLarge > 0 && std::fabs(periodLarge - 0.16 * zoomLarge) < 1.0, "grout every %f pixels at zoom %f",
        periodLarge, zoomLarge);
  check(rimChecks >= 5, "only %d looks at the panel", rimChecks);
  check(topLeftRedLow < 5 && topLeftRedHigh > 95, "the panel's top-left red only went from %d to %d %%",
        topLeftRedLow, topLeftRedHigh);
  std::fflush(stderr);
  std::_Exit(check.failures() == 0 ? 0 : 1);
}

TEST(DemoEffectsScene3DDeathTest, TheMosaicZoomsThroughTheDeviceAndProgramsColourTheFlats) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  const test::ProcessResult w = test::RunProcess(dir.path(), {HV_DEMO_WRITER_PATH, dir.path()});
  ASSERT_TRUE(w.exited && w.exitCode == 0) << w.err;
  EXPECT_EXIT(PlaySceneNineAndCheck(dir.path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace hv
