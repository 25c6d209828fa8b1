/*
 * Pins the byte layout of ObjectRecord, so that moving a field or changing an accessor's width
 * fails here. Tables pair a byte offset with accessor pointers; each case writes through the
 * setter, builds the expected bytes separately and compares the full record with them. Array
 * elements and the layouts that other record kinds lay over the same bytes are checked by where
 * the first non-zero byte appears, and strings are planted as raw bytes and read back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/object_record.h"

namespace hv {
namespace {

enum class Ty { Int, Float };

// One getter and setter pair is filled in, the one that type selects; the other pair is null, and
// calling through it would be undefined behaviour.
struct FieldCase {
  const char* name;
  int offset;  // byte offset from the start of the record
  Ty type;
  int32_t (ObjectRecord::*getInt)() const;
  void (ObjectRecord::*setInt)(int32_t);
  float (ObjectRecord::*getFloat)() const;
  void (ObjectRecord::*setFloat)(float);
};

// A single name supplies the label, the getter and the setter, so a field fits the table if its
// setter is called set_ plus the getter's name.
#define INT_FIELD(name, off) {#name, off, Ty::Int, &ObjectRecord::name, &ObjectRecord::set_##name, nullptr, nullptr}
#define FLOAT_FIELD(name, off) {#name, off, Ty::Float, nullptr, nullptr, &ObjectRecord::name, &ObjectRecord::set_##name}

// Every named whole-word field at its documented byte offset.
const FieldCase kFields[] = {
    INT_FIELD(state, 0),          INT_FIELD(cInitX, 4),          INT_FIELD(cInitY, 8),
    INT_FIELD(initZ, 12),         INT_FIELD(cHitRan, 16),        INT_FIELD(cParent, 20),
    INT_FIELD(cMAngle, 24),       FLOAT_FIELD(cMSpeed, 28),      INT_FIELD(sortLink, 32),
    INT_FIELD(dLayer, 36),        INT_FIELD(cHitDir, 40),        INT_FIELD(cActEvt, 44),
    INT_FIELD(effectCell0, 48),   FLOAT_FIELD(effectCell1, 52),  FLOAT_FIELD(effectCell2, 56),
    FLOAT_FIELD(effectCell3, 60), INT_FIELD(cDataCp, 64),        INT_FIELD(animLastShown, 68),
    FLOAT_FIELD(cXpos, 72),       FLOAT_FIELD(cYpos, 76),        FLOAT_FIELD(cZpos, 80),
    FLOAT_FIELD(cXnpos, 84),      FLOAT_FIELD(cYnpos, 88),       FLOAT_FIELD(cZnpos, 92),
    FLOAT_FIELD(dSXsize, 96),     FLOAT_FIELD(dSYsize, 100),     INT_FIELD(initSrcLeft, 104),
    INT_FIELD(cAnimY, 108),       INT_FIELD(initSrcRight, 112),  INT_FIELD(initSrcBottom, 116),
    INT_FIELD(animSet, 120),      INT_FIELD(cAnimSp, 132),       INT_FIELD(dAngle, 136),
    INT_FIELD(dDwType, 140),      INT_FIELD(dFallSp, 144),       INT_FIELD(cPthEvt, 148),
    FLOAT_FIELD(cPtNSpd, 152),    INT_FIELD(dWaveWt, 164),       INT_FIELD(dTilXSp, 164),
    INT_FIELD(dWaveSz, 168),      INT_FIELD(dTilYSp, 168),       INT_FIELD(dWaveSp, 172),
    INT_FIELD(dDwSize, 172),      INT_FIELD(cTexRev, 172),       INT_FIELD(dWaveMd, 176),
    INT_FIELD(dLineIv, 176),      INT_FIELD(dMBdiv, 176),        INT_FIELD(dGapSz, 180),
    INT_FIELD(dBlend, 184),       FLOAT_FIELD(dZoom, 188),       INT_FIELD(dDrawFn, 192),
    INT_FIELD(dBMPID, 196),       INT_FIELD(cellsPerRow, 200),   INT_FIELD(cellWidth, 204),
    INT_FIELD(cellHeight, 208),   INT_FIELD(moveMode, 212),      FLOAT_FIELD(cXadd, 216),
    FLOAT_FIELD(cYadd, 220),      FLOAT_FIELD(cZadd, 224),       INT_FIELD(layerScreenX, 228),
    INT_FIELD(layerScreenY, 232), INT_FIELD(program, 284),       INT_FIELD(programCounter, 288),
    INT_FIELD(cRetVal, 292),      INT_FIELD(parentFrame, 296),   INT_FIELD(cAnmCnt, 300),
    INT_FIELD(cHitEvt, 304),      INT_FIELD(cHitX1, 308),        INT_FIELD(cHitY1, 312),
    INT_FIELD(cHitX2, 316),       INT_FIELD(cHitY2, 320),        INT_FIELD(cScrCnt, 324),
    INT_FIELD(cNowFlg, 328),      INT_FIELD(centreX, 988),       INT_FIELD(centreY, 992),
    INT_FIELD(dDrawX1, 996),      INT_FIELD(dDrawY1, 1000),      INT_FIELD(dDrawX2, 1004),
    INT_FIELD(dDrawY2, 1008),     FLOAT_FIELD(cXlsadd, 1012),    FLOAT_FIELD(cYlsadd, 1016),
    FLOAT_FIELD(dXdwpos, 1020),   FLOAT_FIELD(dYdwpos, 1024),    INT_FIELD(kind, 1028),
};

#undef INT_FIELD
#undef FLOAT_FIELD

TEST(ObjectRecordLayout, EveryFieldWritesOnlyItsOwnBytes) {
  for (const FieldCase& c : kFields) {
    // Several names share a word, for example dWaveSp, dDwSize and cTexRev at byte 172, so each
    // case starts from a zeroed record and sees no value left by another.
    ObjectRecord r{};
    uint8_t expected[kRecordBytes] = {};
    if (c.type == Ty::Int) {
      // Its four bytes all differ, so a shifted, swapped or partial write shows in the comparison.
      const int32_t v = 0x12345678;
      (r.*c.setInt)(v);
      std::memcpy(expected + c.offset, &v, 4);
      EXPECT_EQ((r.*c.getInt)(), v) << c.name;
    } else {
      const float v = -1234.5f;
      (r.*c.setFloat)(v);
      std::memcpy(expected + c.offset, &v, 4);
      EXPECT_EQ((r.*c.getFloat)(), v) << c.name;
    }
    // The round trip above would also pass if getter and setter agreed on a wrong offset;
    // comparing the full record finds that, and stray writes elsewhere too.
    EXPECT_EQ(std::memcmp(r.bytes(), expected, kRecordBytes), 0) << c.name << " is not at byte " << c.offset;
  }
}

struct HalfCase {
  const char* name;
  int offset;  // byte offset of the 16-bit half
  int16_t (ObjectRecord::*get)() const;
  void (ObjectRecord::*set)(int16_t);
};

const HalfCase kHalves[] = {
    {"cNowAnm", 124, &ObjectRecord::cNowAnm, &ObjectRecord::set_cNowAnm},
    {"initAnim", 126, &ObjectRecord::initAnim, &ObjectRecord::set_initAnim},
    {"cNowFrm", 128, &ObjectRecord::cNowFrm, &ObjectRecord::set_cNowFrm},
    {"initFrame", 130, &ObjectRecord::initFrame, &ObjectRecord::set_initFrame},
    {"cPtNPoi", 156, &ObjectRecord::cPtNPoi, &ObjectRecord::set_cPtNPoi},
    {"cPtWait", 158, &ObjectRecord::cPtWait, &ObjectRecord::set_cPtWait},
    {"pathBaseX", 160, &ObjectRecord::pathBaseX, &ObjectRecord::set_pathBaseX},
    {"pathBaseY", 162, &ObjectRecord::pathBaseY, &ObjectRecord::set_pathBaseY},
};

TEST(ObjectRecordLayout, HalfWordsSitAtTheirOffsetsAndKeepTheOtherHalf) {
  for (const HalfCase& c : kHalves) {
    ObjectRecord r{};
    // A non-zero fill makes a cleared neighbour visible, and -2 would spill 0xFFFF into the upper
    // half if it were sign-extended into the word.
    std::memset(r.bytes(), 0xAB, kRecordBytes);
    (r.*c.set)(static_cast<int16_t>(-2));  // 0xFFFE
    uint8_t expected[kRecordBytes];
    std::memset(expected, 0xAB, kRecordBytes);
    // Low byte first: the expected image is that of a little-endian machine.
    expected[c.offset] = 0xFE;
    expected[c.offset + 1] = 0xFF;
    EXPECT_EQ(std::memcmp(r.bytes(), expected, kRecordBytes), 0) << c.name;
    EXPECT_EQ((r.*c.get)(), -2) << c.name;
  }
}

TEST(ObjectRecordLayout, UserFieldsTextAndKindLayouts) {
  ObjectRecord r{};
  struct Case {
    const char* what;
    int offset;
    void (*set)(ObjectRecord&);
  };
  // The last index of an array pins its stride: b63 is at 332 + 63 * 4 = 584, path point 119 at 68
  // + 119 * 8 = 1020, and a4 of command 49 at 4 + 49 * 20 + 16 = 1000.
  const Case cases[] = {
      {"f0", 236, [](ObjectRecord& x) { x.set_fUser(0, 1.0f); }},
      {"f11", 280, [](ObjectRecord& x) { x.set_fUser(11, 1.0f); }},
      {"b0", 332, [](ObjectRecord& x) { x.set_b(0, 1); }},
      {"b63", 584, [](ObjectRecord& x) { x.set_b(63, 1); }},
      {"i0", 588, [](ObjectRecord& x) { x.set_iUser(0, 1); }},
      {"i63", 840, [](ObjectRecord& x) { x.set_iUser(63, 1); }},
      {"l0", 844, [](ObjectRecord& x) { x.set_l(0, 1); }},
      {"l31", 968, [](ObjectRecord& x) { x.set_l(31, 1); }},
      {"data table cell 0", 4, [](ObjectRecord& x) { x.set_cell(0, 1.0f); }},
      {"data table cell 255", 1024, [](ObjectRecord& x) { x.set_cell(255, 1.0f); }},
      {"path point 0", 68, [](ObjectRecord& x) { x.set_pathPoint(0, PathPoint{1, 0, 0, 0}); }},
      {"path point 119", 1020, [](ObjectRecord& x) { x.set_pathPoint(119, PathPoint{1, 0, 0, 0}); }},
      {"program command 0 id", 4, [](ObjectRecord& x) { x.set_command(0, EventCommand{1, 0, 0, 0, 0}); }},
      {"program command 49 a4", 1000, [](ObjectRecord& x) { x.set_command(49, EventCommand{0, 0, 0, 0, 1}); }},
  };
  for (const Case& c : cases) {
    r = ObjectRecord{};
    c.set(r);
    // Stays -1 when the setter wrote nothing, which fails the lower bound below because the
    // offsets start at 4.
    int firstNonZero = -1;
    for (int b = 0; b < kRecordBytes; ++b) {
      if (r.bytes()[b] != 0) {
        firstNonZero = b;
        break;
      }
    }
    // 1 and 1.0f both have their first non-zero byte within their word.
    EXPECT_GE(firstNonZero, c.offset) << c.what;
    // On a little-endian machine 1.0f is stored as 00 00 80 3F, so its first non-zero byte is at
    // offset + 2; hence a four-byte window instead of an exact match.
    EXPECT_LT(firstNonZero, c.offset + 4) << c.what;
  }
  r = ObjectRecord{};
  // The six bytes include the terminating zero. They end at byte 981 and the name below covers 900
  // to 907, so both strings fit in one record without a reset.
  std::memcpy(r.bytes() + 976, "HELLO", 6);
  EXPECT_STREQ(r.text(), "HELLO");
  std::memcpy(r.bytes() + 900, "inc.evt", 8);
  EXPECT_STREQ(r.includeName(), "inc.evt");
  const int32_t first = 9, count = 4;
  std::memcpy(r.bytes() + 4, &first, 4);
  std::memcpy(r.bytes() + 8, &count, 4);
  EXPECT_EQ(r.i(includef::first), 9);
  EXPECT_EQ(r.i(includef::count), 4);
}

}  // namespace
}  // namespace hv
