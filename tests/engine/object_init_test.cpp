/*
 * Checks command 17, which derives an object's working fields from its initial ones, and how the
 * command table is filled without sound. The fixture loads the same three records for each of its
 * tests, and Init runs the command on record 0 directly, with no frame around it. R() refers to
 * the live record, so tests edit it, run Init again and read the new result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/command_table.h"
#include "commands/handlers.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

class InitObject : public ::testing::Test {
 protected:
  // Record 0 the object, 1 a path with initial speed 2.5, 2 a path whose
  // first point waits (operation 13).
  void SetUp() override {
    h.Load({Dirty(), test::Path(2.5f, 0, 0, false, {{1, 0, 0, 0}}), test::Path(4.0f, 0, 0, false, {{13, 0, 0, 0}})});
  }
  static ObjectRecord Dirty() {
    ObjectRecord r = test::PlainObject(kStateStopped);
    // Gives each word a different filler, so that a stray write shows up in the comparison with
    // the earlier copy. The fields set below then replace the filler where the command needs
    // meaningful input or the test a known old value.
    for (int k = 1; k < kRecordWords - 1; ++k) r.w[k] = 0x11110000 + k;
    r.set_cInitX(10);
    r.set_cInitY(-20);
    r.set_initZ(3);
    r.set_cXadd(1);
    r.set_cYadd(1);
    r.set_cZadd(1);
    r.set_cXlsadd(1);
    r.set_cYlsadd(1);
    r.set_cPthEvt(0);
    r.set_cPtNSpd(9.5f);
    r.set_animSet(0);
    r.set_initAnim(-3);
    r.set_cNowAnm(7);
    r.set_initFrame(5);
    r.set_cNowFrm(1);
    r.set_cAnimSp(4);
    r.set_cAnimY(100);
    r.set_initSrcLeft(1);
    r.set_initSrcRight(2);
    r.set_initSrcBottom(3);
    r.set_cellsPerRow(4);
    r.set_cellWidth(16);
    r.set_cellHeight(8);
    return r;
  }
  void Init() { RunCommand(17, 0, 0, 0, 0, 0); }
  ObjectRecord& R() { return h.At(0); }
  test::Harness h;
};

TEST_F(InitObject, DerivesTheWorkingFields) {
  // A copy, not a reference, because the command changes the record in place.
  const ObjectRecord before = R();
  Init();
  const ObjectRecord& r = R();
  EXPECT_EQ(r.cXpos(), 10.0f);
  EXPECT_EQ(r.cXnpos(), 10.0f);
  EXPECT_EQ(r.cYpos(), -20.0f);
  EXPECT_EQ(r.cYnpos(), -20.0f);
  EXPECT_EQ(r.cZpos(), 3.0f);
  EXPECT_EQ(r.cZnpos(), 3.0f);
  for (float v : {r.cXadd(), r.cYadd(), r.cZadd(), r.cXlsadd(), r.cYlsadd()}) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(r.i(rf::pathPoint), 0);
  EXPECT_EQ(r.i(rf::pathBase), 0);
  EXPECT_EQ(r.cPtNSpd(), 9.5f);  // no path: speed kept
  EXPECT_EQ(r.cNowAnm(), -3);
  EXPECT_EQ(r.initAnim(), -3);
  EXPECT_EQ(r.animLastShown(), -3);  // sign-extended
  EXPECT_EQ(r.cNowFrm(), 5);
  EXPECT_EQ(r.initFrame(), 5);
  EXPECT_EQ(r.effectCell0(), 1);
  EXPECT_EQ(r.effectCell1(), 0.0f);
  EXPECT_EQ(r.effectCell2(), 0.0f);
  EXPECT_EQ(r.effectCell3(), 0.0f);
  // The animation countdown is loaded from cAnimSp.
  EXPECT_EQ(r.cAnmCnt(), 4);
  EXPECT_EQ(r.cNowFlg(), 0);
  EXPECT_EQ(r.cScrCnt(), 1);
  // No animation set: the initial source rectangle.
  EXPECT_EQ(r.dDrawX1(), 1);
  // The top edge comes from cAnimY, the other three from the initSrc fields.
  EXPECT_EQ(r.dDrawY1(), 100);
  EXPECT_EQ(r.dDrawX2(), 2);
  EXPECT_EQ(r.dDrawY2(), 3);

  // Everything else is left alone.
  const std::vector<int> changed = {rf::cXpos, rf::cYpos, rf::cZpos, rf::cXnpos, rf::cYnpos, rf::cZnpos,
                                    rf::cXadd, rf::cYadd, rf::cZadd, rf::cXlsadd, rf::cYlsadd, rf::pathPoint,
                                    rf::pathBase, rf::anim, rf::animLastShown, rf::frame, rf::effectCell0,
                                    rf::effectCell1, rf::effectCell2, rf::effectCell3, rf::cAnmCnt, rf::cNowFlg,
                                    rf::cScrCnt, rf::dDrawX1, rf::dDrawY1, rf::dDrawX2, rf::dDrawY2};
  for (int k = 0; k < kRecordWords; ++k) {
    bool expectedToChange = false;
    for (int c : changed) expectedToChange |= (c == k);
    if (!expectedToChange) {
      // A field newly written by the initialisation must be added to the list above, or its word
      // fails here.
      EXPECT_EQ(r.w[k], before.w[k]) << "word " << k;
    }
  }
}

TEST_F(InitObject, PathSpeedFromTheNamedPath) {
  R().set_cPthEvt(1);
  Init();
  EXPECT_EQ(R().cPtNSpd(), 2.5f);
  R().set_cPthEvt(2);
  R().set_cPtNSpd(7.0f);
  Init();
  // The path's own speed is 4, but its first point waits, so the object starts at 0.
  EXPECT_EQ(R().cPtNSpd(), 0.0f);
  R().set_cPthEvt(500);  // no such record: speed kept
  R().set_cPtNSpd(7.0f);
  Init();
  EXPECT_EQ(R().cPtNSpd(), 7.0f);
  EXPECT_EQ(R().cPthEvt(), 500);
}

TEST_F(InitObject, CellOfTheInitialFrameWithAnAnimationSet) {
  // No record 9 is loaded: a nonzero animSet alone selects the cell calculation.
  R().set_animSet(9);
  Init();
  // Frame 5 with 4 cells per row: column 1, row 1.
  EXPECT_EQ(R().dDrawX1(), 16);
  // One row of height 8 below cAnimY, 100 + 8; the cell is 16 wide, so it spans x from 16 to 32.
  EXPECT_EQ(R().dDrawY1(), 108);
  EXPECT_EQ(R().dDrawX2(), 32);
  EXPECT_EQ(R().dDrawY2(), 116);
  R().set_cellsPerRow(0);  // no defined cell, but no fault
  Init();
  // With no cells per row the column and row have no meaning, so only the cell's size is checked.
  EXPECT_EQ(R().dDrawX2() - R().dDrawX1(), 16);
  EXPECT_EQ(R().dDrawY2() - R().dDrawY1(), 8);
}

TEST_F(InitObject, ObjectsOutsideTheTableAreIgnored) {
  const ObjectRecord before = R();
  // Index 3 is the first after the three loaded records; 4 and -1 below lie outside the table.
  RunCommand(17, 3, 0, 0, 0, 0);   // spare record: exists, gets initialised
  RunCommand(17, 4, 0, 0, 0, 0);
  RunCommand(17, -1, 0, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&R(), &before, sizeof before), 0);
  EXPECT_EQ(h.At(3).cScrCnt(), 1);
}

TEST(CommandTable, SoundEffectsAreSilentWithoutSound) {
  FillCommandTable(false);
  EXPECT_EQ(CommandTable[13], CmdNop);
  for (int id : {0, 27, 198, 230, 235}) EXPECT_EQ(CommandTable[id], CmdNop) << id;
  // An ordinary command keeps its handler, so only the sound entry is silenced.
  EXPECT_EQ(CommandTable[14], CmdAdd);
  // The table is global and this test has no fixture, so the full table is put back for whatever
  // runs next.
  FillCommandTable();
}

}  // namespace
}  // namespace hv
