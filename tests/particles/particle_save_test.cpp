#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "draw/draw_kinds.h"
#include "engine/object_pass.h"
#include "gamedata/save_file.h"
#include "particles/emitter_update.h"
#include "particle_env.h"
#include "particles/particle_draw.h"
#include "core/runtime_options.h"
#include "support/records.h"

namespace hv::test {
namespace {

ParticleRecord Saved(int32_t life, float x, float y) {
  ParticleRecord p{};
  p.life = life;
  p.x = x;
  p.y = y;
  p.width = p.height = 1.0f;
  p.vx = 0.5f;
  p.angle = 64.0f;
  p.speed = 0.5f;
  p.trail = 0xDEADBEEF;  // a stale pointer from the file
  return p;
}

// Particles from a save file keep whatever lives and positions the file
// holds; the walk and every trail kind then stay inside the arrays.
TEST(ParticleSave, BlocksWithBadLivesAndSizes) {
  for (int32_t kind : {2, 3, 5, 8, 12, 14, 17, 19, 23, 26, 29}) {
    ParticleEnv env;
    TempCwd cwd;
    env.draw->MakeWorkSurface();
    ObjectRecord tmpl = PlainObject();
    tmpl.set_dDrawFn(kDrawKindCount);  // outside the table: draws nothing
    ObjectRecord e = MakeEmitter(5, 2, 4);
    EmitterView(e).set_drawKind(kind);
    EmitterView(e).set_motionKind(1);
    EmitterView(e).set_templateObj(1);
    EmitterView(e).set_liveCount(5);
    EmitterView(e).set_derivedFlag(1);
    SaveSpec spec;
    spec.records = {e, tmpl, MakeEmitter(2, 0)};
    spec.trailer = EventDataTrailer{0, 0, 16, 16, 0};
    std::vector<uint8_t> bytes = SaveImage(spec);
    AppendParticleBlock(bytes, 0,
                        {Saved(INT_MIN, 3, 3), Saved(-1000, 4, 4), Saved(100, 5, 5), Saved(2, NAN, 1e30f),
                         Saved(-1, 6, 6)});
    AppendParticleBlock(bytes, 2, {Saved(1, 1, 1)});  // a count that differs: skipped
    bytes.push_back('S');
    bytes.push_back('P');
    AppendI32(bytes, 2);
    AppendI32(bytes, 1 << 30);  // more elements than the file holds: the load fails here
    WriteBytes("bad.sav", bytes);
    env.Load({MakeEmitter(1, 0), PlainObject(), PlainObject()});  // room for the saved table
    EXPECT_EQ(LoadSaveFile("bad.sav"), 0) << kind;
    ASSERT_EQ(EmitterRing(0).size(), 5u);
    EXPECT_EQ(EmitterRing(0)[1].life, -1000);
    EXPECT_EQ(EmitterRing(0)[1].trail, 0u);
    EXPECT_EQ(ParticleTrail(0, 1)[2].x, 4.0f);
    EXPECT_EQ(EmitterRing(2)[0].life, 0);
    g_eventTrailer = spec.trailer;
    for (int f = 0; f < 6; ++f) RunEmitterObject(0);
    EXPECT_EQ(EmitterRing(0)[1].life, -994) << kind;
    EXPECT_EQ(EmitterRing(0)[4].life, 0) << kind;  // faded out on the first walk
    EXPECT_EQ(EmitterRing(0)[2].life, 0) << kind;   // past its life span: faded over two frames
    EXPECT_EQ(EmitterRing(0)[0].life, INT_MIN + 6) << kind;
    EXPECT_EQ(EmitterView(*g_objects.at(0)).liveCount(), 2) << kind;
  }
}

}  // namespace
}  // namespace hv::test
