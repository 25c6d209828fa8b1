#include "gamedata/carry_over.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_loader.h"
#include "gamedata/scene_unload.h"
#include "core/running_state.h"
#include "core/runtime_options.h"
#include "core/system.h"
#include "support/event_writer.h"
#include "support/map_writer.h"
#include "support/message_capture.h"
#include "support/records.h"
#include "support/save_writer.h"
#include "shell/process_state.h"

namespace hv {
namespace {

void Install(const std::vector<ObjectRecord>& records) {
  g_objects.allocate(static_cast<int32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) g_objects.records[i] = records[i];
}

ObjectRecord Carrier(int32_t b5, int32_t state = kStateRunning) {
  ObjectRecord r = test::PlainObject(state);
  r.set_cDataCp(1);
  r.set_b(5, b5);
  r.set_fUser(11, 2.5f);
  r.set_iUser(63, -9);
  r.set_l(31, 77);
  return r;
}

class CarryOverTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RestoreCarriedObjectData();  // drops whatever a test left
    ResetProcessState();
  }
};

// Which new records receive the kept user variables of old record 1.
TEST_F(CarryOverTest, UserVariablesGoToLiveNonEmitterRecordsOfTheSameIndex) {
  struct Case {
    const char* name;
    int32_t kind, state;
    bool receives;
  } cases[] = {
      {"running plain object", kKindPlain, kStateRunning, true},
      {"stopped plain object", kKindPlain, kStateStopped, true},
      {"removed object", kKindPlain, kStateRemoved, false},
      {"running emitter", kKindEmitterRunning, kStateRunning, false},
      {"paused emitter", kKindEmitterPaused, kStateRunning, false},
      {"layer", kKindLayer, kStateRunning, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install({test::PlainObject(), Carrier(7)});
    KeepCarriedObjectData();
    ObjectRecord fresh = test::PlainObject(c.state);
    fresh.set_kind(c.kind);
    fresh.set_cDataCp(0);  // the new record's own flag is not consulted
    fresh.set_b(5, 1);
    Install({test::PlainObject(), fresh});
    RestoreCarriedObjectData();
    const ObjectRecord& r = g_objects.records[1];
    EXPECT_EQ(r.b(5), c.receives ? 7 : 1);
    EXPECT_EQ(r.fUser(11), c.receives ? 2.5f : 0.0f);
    EXPECT_EQ(r.iUser(63), c.receives ? -9 : 0);
    EXPECT_EQ(r.l(31), c.receives ? 77 : 0);
    EXPECT_FALSE(HasCarriedObjectData());
  }
}

// Only live non-emitter objects with cDataCp set give their data; nothing
// but the four blocks of user variables survives.
TEST_F(CarryOverTest, OnlyFlaggedLiveObjectsAreKept) {
  ObjectRecord unflagged = Carrier(3);
  unflagged.set_cDataCp(0);
  ObjectRecord stoppedCarrier = Carrier(4, kStateStopped);
  ObjectRecord removedCarrier = Carrier(5, kStateRemoved);
  ObjectRecord emitter = Carrier(6);
  emitter.set_kind(kKindEmitterRunning);
  ObjectRecord positioned = Carrier(8);
  positioned.set_cXnpos(123.0f);
  positioned.set_cRetVal(42);
  Install({unflagged, stoppedCarrier, removedCarrier, emitter, positioned});
  KeepCarriedObjectData();
  Install(std::vector<ObjectRecord>(5, test::PlainObject()));
  RestoreCarriedObjectData();
  EXPECT_EQ(g_objects.records[0].b(5), 0);
  EXPECT_EQ(g_objects.records[1].b(5), 4);
  EXPECT_EQ(g_objects.records[2].b(5), 0);
  EXPECT_EQ(g_objects.records[3].b(5), 0);
  EXPECT_EQ(g_objects.records[4].b(5), 8);
  EXPECT_EQ(g_objects.records[4].cXnpos(), 0.0f);
  EXPECT_EQ(g_objects.records[4].cRetVal(), 0);
  EXPECT_EQ(g_objects.records[4].cDataCp(), 0);
}

TEST_F(CarryOverTest, DataTablesInState201GoToDataTablesOfTheSameIndex) {
  // Old: 0 table in 201, 1 table in 400, 2 table in 201, 3 table in 201 (beyond the new table).
  Install({test::DataTable({1.5f, 2.5f}, kStateCarryTable), test::DataTable({9.0f}, kStateRunning),
           test::DataTable({3.0f}, kStateCarryTable), test::DataTable({4.0f}, kStateCarryTable)});
  KeepCarriedObjectData();
  // New: 0 a data table in state 100 (any state takes it), 1 a table, 2 a plain object.
  Install({test::DataTable({}, kStateRemoved), test::DataTable({}, kStateStopped), test::PlainObject()});
  RestoreCarriedObjectData();
  EXPECT_EQ(g_objects.records[0].cell(0), 1.5f);
  EXPECT_EQ(g_objects.records[0].cell(1), 2.5f);
  EXPECT_EQ(g_objects.records[0].state(), kStateRemoved);
  EXPECT_EQ(g_objects.records[1].cell(0), 0.0f);  // a table in 400 is not carried
  EXPECT_EQ(g_objects.records[2].kind(), kKindPlain);
  EXPECT_EQ(g_objects.records[2].cell(0), 0.0f);  // not a data table: dropped
}

TEST_F(CarryOverTest, AShorterTableReceivesOnlyUpToItsLength) {
  Install({Carrier(1), Carrier(2), Carrier(3)});
  KeepCarriedObjectData();
  Install({test::PlainObject(), test::PlainObject()});
  RestoreCarriedObjectData();
  EXPECT_EQ(g_objects.records[0].b(5), 1);
  EXPECT_EQ(g_objects.records[1].b(5), 2);
  EXPECT_EQ(g_objects.spare()->b(5), 0);  // the spare record is not a record of the table
}

TEST_F(CarryOverTest, NoTableNoStore) {
  g_objects.clear();
  KeepCarriedObjectData();
  EXPECT_FALSE(HasCarriedObjectData());
  Install({test::PlainObject()});
  RestoreCarriedObjectData();
  EXPECT_EQ(g_objects.records[0].b(5), 0);
}

// Two scene changes through the scene loader with real event data and map
// files: a value carried into scene 2 is carried on into scene 3, and the
// maps of each scene are numbered by their position.
class CarryOverSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOptions_ = g_options;
    ResetProcessState();
    g_sceneTable.clear();
    g_sceneLoader = SceneLoaderState{};
    g_engine.loadingLine = 0;
    g_options.mode3D = 0;
  }
  void TearDown() override {
    UnloadSceneData();
    ResetProcessState();
    g_sceneTable.clear();
    g_options = savedOptions_;
  }
  static SceneRecord Rec(uint32_t scene, int32_t code, const char* value) {
    SceneRecord r{};
    r.scene = scene;
    r.code = code;
    std::snprintf(r.value, sizeof r.value, "%s", value);
    return r;
  }
  // The loader's calls until it reports, then the carry-over as the frame loop does it.
  int32_t LoadScene(int32_t scene) {
    g_running.scene = scene;
    for (int guard = 0; guard < 100; ++guard) {
      const int32_t r = LoadSceneStep();
      if (r == 1) RestoreCarriedObjectData();
      if (r != 0) return r;
    }
    return 0;
  }
  RuntimeOptions savedOptions_;
};

TEST_F(CarryOverSceneTest, ValuesSurviveTwoSceneChanges) {
  test::TempCwd cwd;
  test::MessageCapture capture;
  ASSERT_TRUE(test::WriteEventFile(cwd.path() + "s1.evt", test::MakeEventFile({Carrier(7)})));
  ASSERT_TRUE(test::WriteEventFile(cwd.path() + "s2.evt", test::MakeEventFile({test::PlainObject()})));
  ASSERT_TRUE(test::WriteEventFile(cwd.path() + "s3.evt",
                                   test::MakeEventFile({test::PlainObject(), test::PlainObject()})));
  test::MapSpec a;
  a.width = 2;
  a.height = 1;
  a.cells = {1, 2};
  test::MapSpec b = a;
  b.width = 3;
  b.cells = {4, 5, 6};
  test::WriteBytes(cwd.path() + "a.map", test::MapFileImage(a));
  test::WriteBytes(cwd.path() + "b.map", test::MapFileImage(b));
  g_sceneTable = {Rec(1, kResEventData, "s1.evt"), Rec(1, kResMap, "a.map"),
                  Rec(2, kResMap, "b.map"), Rec(2, kResEventData, "s2.evt"), Rec(2, kResMap, "a.map"),
                  Rec(3, kResEventData, "s3.evt")};

  ASSERT_EQ(LoadScene(1), 1);
  ASSERT_NE(SceneMap(0), nullptr);
  EXPECT_EQ(SceneMap(0)->cells, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(g_objects.records[0].b(5), 7);

  ASSERT_EQ(LoadScene(2), 1);
  EXPECT_EQ(g_objects.records[0].b(5), 7);  // the new record's cDataCp is 0, it still receives
  ASSERT_NE(SceneMap(1), nullptr);
  EXPECT_EQ(SceneMap(0)->cells, (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(SceneMap(1)->cells, (std::vector<uint8_t>{1, 2}));

  // Scene 2's record does not have cDataCp set: nothing is carried on.
  ASSERT_EQ(LoadScene(3), 1);
  EXPECT_EQ(g_objects.records[0].b(5), 0);
  EXPECT_EQ(SceneMap(0), nullptr);
  EXPECT_TRUE(capture.shown().empty());
  EXPECT_FALSE(g_fatal);
}

TEST_F(CarryOverSceneTest, CarriedOnWhenTheMiddleSceneKeepsTheFlag) {
  test::TempCwd cwd;
  test::MessageCapture capture;
  ObjectRecord relay = test::PlainObject();
  relay.set_cDataCp(1);
  ASSERT_TRUE(test::WriteEventFile(cwd.path() + "s1.evt", test::MakeEventFile({Carrier(7)})));
  ASSERT_TRUE(test::WriteEventFile(cwd.path() + "s2.evt", test::MakeEventFile({relay})));
  ASSERT_TRUE(test::WriteEventFile(cwd.path() + "s3.evt", test::MakeEventFile({test::PlainObject()})));
  g_sceneTable = {Rec(1, kResEventData, "s1.evt"), Rec(2, kResEventData, "s2.evt"),
                  Rec(3, kResEventData, "s3.evt"), Rec(3, kResMap, "missing.map"), Rec(3, kResMap, "none.map")};
  ASSERT_EQ(LoadScene(1), 1);
  ASSERT_EQ(LoadScene(2), 1);
  g_objects.records[0].set_b(5, g_objects.records[0].b(5) + 1);  // scene 2 changes it
  ASSERT_EQ(LoadScene(3), 1);
  EXPECT_EQ(g_objects.records[0].b(5), 8);
  // A missing map still takes its place in the list.
  EXPECT_EQ(g_sceneResources.maps.size(), 2u);
  EXPECT_EQ(capture.shown().size(), 2u);
  EXPECT_TRUE(g_fatal);
}

}  // namespace
}  // namespace hv
