// Fixtures of the particle tests: a harness with a small screen of either
// pixel format, the scene area over it, and emitter records built by name.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw/draw_env.h"
#include "engine/angles.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "particles/emission.h"
#include "particles/emitter_arrays.h"
#include "particles/emitter_record.h"
#include "support/harness.h"
#include "support/save_writer.h"

namespace hv::test {

// An emitter with a ring, a trail, a life span and a time scale of 1; the
// derived flag is 0 so that the first emission derives the steps.
inline ObjectRecord MakeEmitter(int32_t ring, int32_t trail, int32_t lifeSpan = 100, bool paused = false) {
  ObjectRecord r = Emitter(ring, trail, paused);
  EmitterView e(r);
  e.set_lifeSpan(lifeSpan);
  e.set_timeScale(100);
  e.set_burstCount(1);
  e.set_emissionInterval(1000000);
  return r;
}

struct ParticleEnv {
  Harness h;
  std::unique_ptr<DrawEnv> draw;
  EventDataTrailer savedTrailer = g_eventTrailer;

  explicit ParticleEnv(int w = 16, int hgt = 16, PixelFormat f = PixelFormat::XRGB8888) {
    BuildAllMathTables();
    draw = std::make_unique<DrawEnv>(w, hgt, f);
    g_eventTrailer = EventDataTrailer{0, 0, w, hgt, 0};
  }
  ~ParticleEnv() { g_eventTrailer = savedTrailer; }

  void Load(const std::vector<ObjectRecord>& records) { h.Load(records); }
  EmitterView E(int32_t i) { return EmitterView(h.At(i)); }
  ParticleRecord& P(int32_t i, int32_t k) { return EmitterRing(i)[static_cast<size_t>(k)]; }
  Surface& screen() { return *draw->back; }
  uint32_t Px(uint32_t colour) const { return ColorToPixel(g_pixelFormat, colour); }
  // Pixel values of the screen, row by row.
  std::vector<uint32_t> Pixels() { return PixelsOf(*draw->back); }
};

// Number of draws the generator made between two states.
inline int DrawsBetween(uint32_t from, uint32_t to) {
  SeedRandom(from);
  for (int n = 0; n < 100000; ++n) {
    if (RandomState() == to) return n;
    DrawRandom();
  }
  return -1;
}

}  // namespace hv::test
