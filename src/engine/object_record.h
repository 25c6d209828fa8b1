// The 1032-byte object record: a state word, 256 data words and a kind word.
// Every record of a scene (plain objects, programs, paths, data tables,
// animation sets, layers, emitters, include references) shares this layout;
// the kind word says how the data words are read.  Fields are reached by
// name through the accessors below; floats and 16-bit halves go through
// memcpy so that the words stay exactly the bytes of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hv {

// Object states (record int 0).
enum ObjectState : int32_t {
  kStateRemoved = 100,
  kStateCarryTable = 201,  // data table kept for the next scene
  kStateStopped = 300,     // processed, not drawn
  kStateRunning = 400,     // processed and drawn
};

// Object kinds (record int 257).
enum ObjectKind : int32_t {
  kKindPlain = 1,
  kKindPath = 3,
  kKindDataTable = 4,
  kKindInclude = 5,
  kKindAnimationSet = 9,
  kKindProgram = 10,
  kKindLayer = 11,
  kKindMapLayer = 12,
  kKindZSortedLayer = 13,
  kKindYSortedLayer = 14,
  kKindEmitterRunning = 15,
  kKindEmitterPaused = 16,
};

constexpr int kRecordWords = 258;
constexpr int kRecordBytes = 1032;
constexpr int kProgramCommands = 50;
constexpr int kPathPoints = 120;
constexpr int kDataTableCells = 256;
constexpr int kAnimationSetAnimations = 252;

// Word indices of the plain-object fields (counted from the record start).
namespace rf {
enum : int {
  state = 0,
  cInitX = 1,
  cInitY = 2,
  initZ = 3,
  cHitRan = 4,
  cParent = 5,
  cMAngle = 6,
  cMSpeed = 7,  // float
  sortLink = 8,
  dLayer = 9,
  cHitDir = 10,
  cActEvt = 11,
  effectCell0 = 12,
  effectCell1 = 13,  // float
  effectCell2 = 14,  // float
  effectCell3 = 15,  // float
  cDataCp = 16,
  animLastShown = 17,
  cXpos = 18,  // float
  cYpos = 19,
  cZpos = 20,
  cXnpos = 21,
  cYnpos = 22,
  cZnpos = 23,
  dSXsize = 24,  // float
  dSYsize = 25,  // float
  initSrcLeft = 26,
  cAnimY = 27,  // also the initial source top
  initSrcRight = 28,
  initSrcBottom = 29,
  animSet = 30,
  anim = 31,   // low half cNowAnm, high half initial animation
  frame = 32,  // low half cNowFrm, high half initial frame
  cAnimSp = 33,
  dAngle = 34,
  dDwType = 35,
  dFallSp = 36,
  cPthEvt = 37,
  cPtNSpd = 38,  // float
  pathPoint = 39,  // low half cPtNPoi, high half cPtWait
  pathBase = 40,   // low half base x, high half base y
  dWaveWt = 41,    // = dTilXSp
  dWaveSz = 42,    // = dTilYSp
  dWaveSp = 43,    // = dDwSize = cTexRev
  dWaveMd = 44,    // = dLineIv = dMBdiv
  dGapSz = 45,
  dBlend = 46,
  dZoom = 47,  // float
  dDrawFn = 48,
  dBMPID = 49,
  cellsPerRow = 50,
  cellWidth = 51,
  cellHeight = 52,
  moveMode = 53,
  cXadd = 54,  // float
  cYadd = 55,
  cZadd = 56,
  layerScreenX = 57,
  layerScreenY = 58,
  f0 = 59,  // f0..f11 floats, 59..70
  program = 71,
  programCounter = 72,
  cRetVal = 73,
  parentFrame = 74,
  cAnmCnt = 75,
  cHitEvt = 76,
  cHitX1 = 77,
  cHitY1 = 78,
  cHitX2 = 79,
  cHitY2 = 80,
  cScrCnt = 81,
  cNowFlg = 82,
  b0 = 83,   // b0..b63, 83..146
  i0 = 147,  // i0..i63, 147..210
  l0 = 211,  // l0..l31, 211..242
  reserved243 = 243,
  text = 244,  // char[12], ints 244..246
  centreX = 247,
  centreY = 248,
  dDrawX1 = 249,
  dDrawY1 = 250,
  dDrawX2 = 251,
  dDrawY2 = 252,
  cXlsadd = 253,  // float
  cYlsadd = 254,  // float
  dXdwpos = 255,  // float
  dYdwpos = 256,  // float
  kind = 257,
};
}  // namespace rf

// Kind-specific layouts.
namespace pathf {  // kind 3
enum : int { initialSpeed = 2, acceleration = 5, deceleration = 6, closed = 7 };
constexpr int kPointsByteOffset = 68;
}  // namespace pathf
namespace includef {  // kind 5
enum : int { first = 1, count = 2 };
constexpr int kNameByteOffset = 900;
constexpr int kNameBytes = 128;
}  // namespace includef
namespace animsetf {  // kind 9
enum : int { image = 1, cellWidth = 2, cellHeight = 3, lastFrame0 = 5 };
}
namespace emitterf {  // kinds 15 and 16: the fields object commands touch
enum : int {
  areaOriginX = 7,
  areaOriginY = 8,
  clipLeft = 81,  // configured clip rectangle, 81..84
  clipTop = 82,
  clipRight = 83,
  clipBottom = 84,
  derived = 85,      // 0: derive the per-particle steps again
  clipUseLeft = 86,  // the rectangle in use, 86..89
  clipUseTop = 87,
  clipUseRight = 88,
  clipUseBottom = 89,
};
}
namespace programf {  // kind 10
constexpr int kFirstWord = 1;
constexpr int kWordsPerCommand = 5;
}

// One command of an event program.
struct EventCommand {
  int32_t id, a1, a2, a3, a4;
};
static_assert(sizeof(EventCommand) == 20);

// One point of a path record.
struct PathPoint {
  int16_t op, arg, x, y;
};
static_assert(sizeof(PathPoint) == 8);

struct ObjectRecord {
  int32_t w[kRecordWords];

  // Raw word access by field index; indices are the rf:: names.
  int32_t i(int idx) const { return w[idx]; }
  void seti(int idx, int32_t v) { w[idx] = v; }
  float f(int idx) const {
    float v;
    std::memcpy(&v, &w[idx], sizeof v);
    return v;
  }
  void setf(int idx, float v) { std::memcpy(&w[idx], &v, sizeof v); }
  int16_t lo(int idx) const { return static_cast<int16_t>(static_cast<uint32_t>(w[idx]) & 0xFFFFu); }
  int16_t hi(int idx) const { return static_cast<int16_t>(static_cast<uint32_t>(w[idx]) >> 16); }
  void setlo(int idx, int16_t v) {
    w[idx] = static_cast<int32_t>((static_cast<uint32_t>(w[idx]) & 0xFFFF0000u) | static_cast<uint16_t>(v));
  }
  void sethi(int idx, int16_t v) {
    w[idx] = static_cast<int32_t>((static_cast<uint32_t>(w[idx]) & 0x0000FFFFu) |
                                  (static_cast<uint32_t>(static_cast<uint16_t>(v)) << 16));
  }

  // The data bytes (record ints 1..256), as handed to variable accessors.
  int32_t* data() { return &w[1]; }
  const int32_t* data() const { return &w[1]; }
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(w); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(w); }

  int32_t state() const { return w[rf::state]; }
  void set_state(int32_t v) { w[rf::state] = v; }
  int32_t kind() const { return w[rf::kind]; }
  void set_kind(int32_t v) { w[rf::kind] = v; }

// Named accessors: name() reads, set_name(v) writes.
#define HV_INT_FIELD(name, idx) \
  int32_t name() const { return w[idx]; } \
  void set_##name(int32_t v) { w[idx] = v; }
#define HV_FLOAT_FIELD(name, idx) \
  float name() const { return f(idx); } \
  void set_##name(float v) { setf(idx, v); }
#define HV_LO_FIELD(name, idx) \
  int16_t name() const { return lo(idx); } \
  void set_##name(int16_t v) { setlo(idx, v); }
#define HV_HI_FIELD(name, idx) \
  int16_t name() const { return hi(idx); } \
  void set_##name(int16_t v) { sethi(idx, v); }

  HV_INT_FIELD(cInitX, rf::cInitX)
  HV_INT_FIELD(cInitY, rf::cInitY)
  HV_INT_FIELD(initZ, rf::initZ)
  HV_INT_FIELD(cHitRan, rf::cHitRan)
  HV_INT_FIELD(cParent, rf::cParent)
  HV_INT_FIELD(cMAngle, rf::cMAngle)
  HV_FLOAT_FIELD(cMSpeed, rf::cMSpeed)
  HV_INT_FIELD(sortLink, rf::sortLink)
  HV_INT_FIELD(dLayer, rf::dLayer)
  HV_INT_FIELD(cHitDir, rf::cHitDir)
  HV_INT_FIELD(cActEvt, rf::cActEvt)
  HV_INT_FIELD(effectCell0, rf::effectCell0)
  HV_FLOAT_FIELD(effectCell1, rf::effectCell1)
  HV_FLOAT_FIELD(effectCell2, rf::effectCell2)
  HV_FLOAT_FIELD(effectCell3, rf::effectCell3)
  HV_INT_FIELD(cDataCp, rf::cDataCp)
  HV_INT_FIELD(animLastShown, rf::animLastShown)
  HV_FLOAT_FIELD(cXpos, rf::cXpos)
  HV_FLOAT_FIELD(cYpos, rf::cYpos)
  HV_FLOAT_FIELD(cZpos, rf::cZpos)
  HV_FLOAT_FIELD(cXnpos, rf::cXnpos)
  HV_FLOAT_FIELD(cYnpos, rf::cYnpos)
  HV_FLOAT_FIELD(cZnpos, rf::cZnpos)
  HV_FLOAT_FIELD(dSXsize, rf::dSXsize)
  HV_FLOAT_FIELD(dSYsize, rf::dSYsize)
  HV_INT_FIELD(initSrcLeft, rf::initSrcLeft)
  HV_INT_FIELD(cAnimY, rf::cAnimY)
  HV_INT_FIELD(initSrcRight, rf::initSrcRight)
  HV_INT_FIELD(initSrcBottom, rf::initSrcBottom)
  HV_INT_FIELD(animSet, rf::animSet)
  HV_LO_FIELD(cNowAnm, rf::anim)
  HV_HI_FIELD(initAnim, rf::anim)
  HV_LO_FIELD(cNowFrm, rf::frame)
  HV_HI_FIELD(initFrame, rf::frame)
  HV_INT_FIELD(cAnimSp, rf::cAnimSp)
  HV_INT_FIELD(dAngle, rf::dAngle)
  HV_INT_FIELD(dDwType, rf::dDwType)
  HV_INT_FIELD(dFallSp, rf::dFallSp)
  HV_INT_FIELD(cPthEvt, rf::cPthEvt)
  HV_FLOAT_FIELD(cPtNSpd, rf::cPtNSpd)
  HV_LO_FIELD(cPtNPoi, rf::pathPoint)
  HV_HI_FIELD(cPtWait, rf::pathPoint)
  HV_LO_FIELD(pathBaseX, rf::pathBase)
  HV_HI_FIELD(pathBaseY, rf::pathBase)
  HV_INT_FIELD(dWaveWt, rf::dWaveWt)
  HV_INT_FIELD(dWaveSz, rf::dWaveSz)
  HV_INT_FIELD(dWaveSp, rf::dWaveSp)
  HV_INT_FIELD(dWaveMd, rf::dWaveMd)
  HV_INT_FIELD(dTilXSp, rf::dWaveWt)
  HV_INT_FIELD(dTilYSp, rf::dWaveSz)
  HV_INT_FIELD(dDwSize, rf::dWaveSp)
  HV_INT_FIELD(cTexRev, rf::dWaveSp)
  HV_INT_FIELD(dLineIv, rf::dWaveMd)
  HV_INT_FIELD(dMBdiv, rf::dWaveMd)
  HV_INT_FIELD(dGapSz, rf::dGapSz)
  HV_INT_FIELD(dBlend, rf::dBlend)
  HV_FLOAT_FIELD(dZoom, rf::dZoom)
  HV_INT_FIELD(dDrawFn, rf::dDrawFn)
  HV_INT_FIELD(dBMPID, rf::dBMPID)
  HV_INT_FIELD(cellsPerRow, rf::cellsPerRow)
  HV_INT_FIELD(cellWidth, rf::cellWidth)
  HV_INT_FIELD(cellHeight, rf::cellHeight)
  HV_INT_FIELD(moveMode, rf::moveMode)
  HV_FLOAT_FIELD(cXadd, rf::cXadd)
  HV_FLOAT_FIELD(cYadd, rf::cYadd)
  HV_FLOAT_FIELD(cZadd, rf::cZadd)
  HV_INT_FIELD(layerScreenX, rf::layerScreenX)
  HV_INT_FIELD(layerScreenY, rf::layerScreenY)
  HV_INT_FIELD(program, rf::program)
  HV_INT_FIELD(programCounter, rf::programCounter)
  HV_INT_FIELD(cRetVal, rf::cRetVal)
  HV_INT_FIELD(parentFrame, rf::parentFrame)
  HV_INT_FIELD(cAnmCnt, rf::cAnmCnt)
  HV_INT_FIELD(cHitEvt, rf::cHitEvt)
  HV_INT_FIELD(cHitX1, rf::cHitX1)
  HV_INT_FIELD(cHitY1, rf::cHitY1)
  HV_INT_FIELD(cHitX2, rf::cHitX2)
  HV_INT_FIELD(cHitY2, rf::cHitY2)
  HV_INT_FIELD(cScrCnt, rf::cScrCnt)
  HV_INT_FIELD(cNowFlg, rf::cNowFlg)
  HV_INT_FIELD(centreX, rf::centreX)
  HV_INT_FIELD(centreY, rf::centreY)
  HV_INT_FIELD(dDrawX1, rf::dDrawX1)
  HV_INT_FIELD(dDrawY1, rf::dDrawY1)
  HV_INT_FIELD(dDrawX2, rf::dDrawX2)
  HV_INT_FIELD(dDrawY2, rf::dDrawY2)
  HV_FLOAT_FIELD(cXlsadd, rf::cXlsadd)
  HV_FLOAT_FIELD(cYlsadd, rf::cYlsadd)
  HV_FLOAT_FIELD(dXdwpos, rf::dXdwpos)
  HV_FLOAT_FIELD(dYdwpos, rf::dYdwpos)

#undef HV_INT_FIELD
#undef HV_FLOAT_FIELD
#undef HV_LO_FIELD
#undef HV_HI_FIELD

  // User fields: f0..f11 (float), b0..b63, i0..i63, l0..l31 (int).
  // Out-of-range numbers are the caller's fault; callers index with
  // constants or checked values.
  float fUser(int n) const { return f(rf::f0 + n); }
  void set_fUser(int n, float v) { setf(rf::f0 + n, v); }
  int32_t b(int n) const { return w[rf::b0 + n]; }
  void set_b(int n, int32_t v) { w[rf::b0 + n] = v; }
  int32_t iUser(int n) const { return w[rf::i0 + n]; }
  void set_iUser(int n, int32_t v) { w[rf::i0 + n] = v; }
  int32_t l(int n) const { return w[rf::l0 + n]; }
  void set_l(int n, int32_t v) { w[rf::l0 + n] = v; }

  // The 12-byte object text.
  char* text() { return reinterpret_cast<char*>(&w[rf::text]); }
  const char* text() const { return reinterpret_cast<const char*>(&w[rf::text]); }

  // Event program (kind 10): command k of 0..49.
  EventCommand command(int k) const {
    const int base = programf::kFirstWord + programf::kWordsPerCommand * k;
    return EventCommand{w[base], w[base + 1], w[base + 2], w[base + 3], w[base + 4]};
  }
  void set_command(int k, const EventCommand& c) {
    const int base = programf::kFirstWord + programf::kWordsPerCommand * k;
    w[base] = c.id;
    w[base + 1] = c.a1;
    w[base + 2] = c.a2;
    w[base + 3] = c.a3;
    w[base + 4] = c.a4;
  }

  // Path record (kind 3): point k of 0..119.
  PathPoint pathPoint(int k) const {
    PathPoint p;
    std::memcpy(&p, bytes() + pathf::kPointsByteOffset + 8 * k, sizeof p);
    return p;
  }
  void set_pathPoint(int k, const PathPoint& p) {
    std::memcpy(bytes() + pathf::kPointsByteOffset + 8 * k, &p, sizeof p);
  }

  // Animation set (kind 9): the last frame of animation n of 0..251.
  int32_t animLastFrame(int n) const { return w[animsetf::lastFrame0 + n]; }
  void set_animLastFrame(int n, int32_t v) { w[animsetf::lastFrame0 + n] = v; }

  // Data table record (kind 4): cell c of 0..255 at record ints 1..256.
  float cell(int c) const { return f(1 + c); }
  void set_cell(int c, float v) { setf(1 + c, v); }

  // Include reference (kind 5): the file name at bytes 900..1027.  Files need
  // not terminate it: readers take at most kNameBytes - 1 bytes.
  const char* includeName() const {
    return reinterpret_cast<const char*>(bytes() + includef::kNameByteOffset);
  }
  char* includeName() { return reinterpret_cast<char*>(bytes() + includef::kNameByteOffset); }
};

static_assert(sizeof(ObjectRecord) == kRecordBytes);
static_assert(offsetof(ObjectRecord, w) == 0);
static_assert(rf::kind * 4 == 1028);
static_assert(rf::text * 4 == 976);
static_assert(rf::centreX * 4 == 988);
static_assert(rf::program * 4 == 284);
static_assert(rf::b0 * 4 == 332 && rf::i0 * 4 == 588 && rf::l0 * 4 == 844);
static_assert(pathf::kPointsByteOffset + 8 * kPathPoints == 1028);
static_assert(includef::kNameByteOffset + includef::kNameBytes == 1028);
static_assert(animsetf::lastFrame0 + kAnimationSetAnimations == 257);
static_assert(programf::kFirstWord + programf::kWordsPerCommand * kProgramCommands == 251);

}  // namespace hv
