// The variables that address fields of the record they are handed: the
// accessor families (int field, float field, 16-bit half) over record words,
// and the special accessors of centres, parents, paths, zoomed cells and
// scaled counters.  Also the two globals the object pass owns (7, 9).
#include <utility>

#include "core/int_math.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/variables.h"

namespace hv {
namespace {

// Int field: the word as float; writes truncate toward zero.
template <int F>
float GetInt(ObjectRecord& r) {
  return static_cast<float>(r.i(F));
}
template <int F>
void SetInt(ObjectRecord& r, float v) {
  r.seti(F, TruncToInt(v));
}

// Float field.
template <int F>
float GetFloat(ObjectRecord& r) {
  return r.f(F);
}
template <int F>
void SetFloat(ObjectRecord& r, float v) {
  r.setf(F, v);
}

// Int16 halves: sign-extended on reading, the low 16 bits of the truncated
// value on writing, the other half untouched.
template <int F>
float GetLow(ObjectRecord& r) {
  return static_cast<float>(r.lo(F));
}
template <int F>
void SetLow(ObjectRecord& r, float v) {
  r.setlo(F, static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt(v)))));
}
template <int F>
float GetHigh(ObjectRecord& r) {
  return static_cast<float>(r.hi(F));
}
template <int F>
void SetHigh(ObjectRecord& r, float v) {
  r.sethi(F, static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt(v)))));
}

// Stores accessors by number; plain word accessors also get their inline
// description.
struct Tables {
  VariableGetter* get;
  VariableSetter* set;
  void Both(int n, VariableGetter g, VariableSetter s) const {
    get[n] = g;
    set[n] = s;
  }
  void ReadOnly(int n, VariableGetter g) const { get[n] = g; }
};

template <int F>
void IntField(const Tables& t, int n) {
  t.Both(n, GetInt<F>, SetInt<F>);
  VariableFieldTable[n] = VariableField{GetInt<F>, SetInt<F>, F, false};
}
template <int F>
void FloatField(const Tables& t, int n) {
  t.Both(n, GetFloat<F>, SetFloat<F>);
  VariableFieldTable[n] = VariableField{GetFloat<F>, SetFloat<F>, F, true};
}
template <int F>
void ReadOnlyFloatField(const Tables& t, int n) {
  t.ReadOnly(n, GetFloat<F>);
  VariableFieldTable[n] = VariableField{GetFloat<F>, nullptr, F, true};
}

// A block of consecutive variables over consecutive words.
template <int FirstField, bool IsFloat, int... K>
void Block(const Tables& t, int firstNumber, std::integer_sequence<int, K...>) {
  if constexpr (IsFloat)
    (FloatField<FirstField + K>(t, firstNumber + K), ...);
  else
    (IntField<FirstField + K>(t, firstNumber + K), ...);
}

// cNowSt (8): the state of the record the object pass is running, whatever
// record is handed.
ObjectRecord* CurrentObject() { return g_objects.at(g_currentObject); }
float GetNowSt(ObjectRecord&) {
  const ObjectRecord* r = CurrentObject();
  return r ? static_cast<float>(r->state()) : 0.0f;
}
void SetNowSt(ObjectRecord&, float v) {
  if (ObjectRecord* r = CurrentObject()) r->set_state(TruncToInt(v));
}

// dHalfAB (7): flag global.  cEvtID (9): read-only index, its setter a no-op.
float GetHalfAB(ObjectRecord&) { return g_halfAB != 0 ? 1.0f : 0.0f; }
void SetHalfAB(ObjectRecord&, float v) { g_halfAB = TruncToInt(v) != 0 ? 1 : 0; }
float GetEvtID(ObjectRecord&) { return static_cast<float>(g_currentObject); }
void SetEvtID(ObjectRecord&, float) {}

// cAnimY (3): moves the initial source rectangle with its top and lays the
// current frame's row out again; the horizontal edges stay.
void SetAnimY(ObjectRecord& r, float value) {
  const int32_t v = TruncToInt(value);
  r.set_initSrcBottom(WrapAdd(WrapSub(r.initSrcBottom(), r.cAnimY()), v));
  r.set_cAnimY(v);
  const int32_t top = WrapAdd(WrapMul(DivTrunc(r.cNowFrm(), r.cellsPerRow()), r.cellHeight()), v);
  r.set_dDrawY1(top);
  r.set_dDrawY2(WrapAdd(top, r.cellHeight()));
}

// Centres: the integer centre offset added to a position.
float GetCentX(ObjectRecord& r) { return static_cast<float>(r.centreX()) + r.cXpos(); }
float GetCentY(ObjectRecord& r) { return static_cast<float>(r.centreY()) + r.cYpos(); }
void SetCentX(ObjectRecord& r, float v) { r.set_centreX(TruncToInt(v)); }
void SetCentY(ObjectRecord& r, float v) { r.set_centreY(TruncToInt(v)); }
float GetCentnX(ObjectRecord& r) { return static_cast<float>(r.centreX()) + r.cXnpos(); }
float GetCentnY(ObjectRecord& r) { return static_cast<float>(r.centreY()) + r.cYnpos(); }
void SetCentnX(ObjectRecord& r, float v) { r.set_cXnpos(v - static_cast<float>(r.centreX())); }
void SetCentnY(ObjectRecord& r, float v) { r.set_cYnpos(v - static_cast<float>(r.centreY())); }
float GetCentdX(ObjectRecord& r) { return static_cast<float>(r.centreX()) + r.dXdwpos(); }
float GetCentdY(ObjectRecord& r) { return static_cast<float>(r.centreY()) + r.dYdwpos(); }

// cParID (55): the relative parent as an absolute index.
float GetParID(ObjectRecord& r) { return static_cast<float>(WrapAdd(r.cParent(), g_currentObject)); }
void SetParID(ObjectRecord& r, float v) { r.set_cParent(WrapSub(TruncToInt(v), g_currentObject)); }

// cPthEvt (180): naming a different path record restarts the path; a record
// that is not a path, or the path already set, changes nothing.
void SetPthEvt(ObjectRecord& r, float value) {
  const int32_t p = TruncToInt(value);
  const ObjectRecord* path = g_objects.at(p);
  if (!path || path->kind() != kKindPath || p == r.cPthEvt()) return;
  r.set_cPthEvt(p);
  r.set_cPtNPoi(0);
  r.set_cPtNSpd(path->pathPoint(0).op == 13 ? 0.0f : path->f(pathf::initialSpeed));
  r.set_cPtWait(0);
  r.set_pathBaseX(0);
  r.set_pathBaseY(0);
}

// The left (top) edge of the zoomed cell centred where the unzoomed cell's
// centre is, at the given position.
float ZoomedEdge(const ObjectRecord& r, int32_t cell, float size, float pos) {
  const double z = r.dZoom();
  double w;
  if (z == 100.0)
    w = cell;
  else if (z < 9999.0)
    w = z * 0.01 * cell;
  else
    w = size;
  return static_cast<float>(pos + cell * 0.5 - w * 0.5);
}
float GetZXnpos(ObjectRecord& r) { return ZoomedEdge(r, r.cellWidth(), r.dSXsize(), r.cXnpos()); }
float GetZYnpos(ObjectRecord& r) { return ZoomedEdge(r, r.cellHeight(), r.dSYsize(), r.cYnpos()); }
float GetZXdpos(ObjectRecord& r) { return ZoomedEdge(r, r.cellWidth(), r.dSXsize(), r.dXdwpos()); }
float GetZYdpos(ObjectRecord& r) { return ZoomedEdge(r, r.cellHeight(), r.dSYsize(), r.dYdwpos()); }

// cScrCnt scaled by single-precision 0.1, 0.01 and 0.001.
float GetSC01(ObjectRecord& r) {
  return static_cast<float>(static_cast<double>(static_cast<float>(r.cScrCnt())) * static_cast<double>(0.1f));
}
float GetSC001(ObjectRecord& r) {
  return static_cast<float>(static_cast<double>(static_cast<float>(r.cScrCnt())) * static_cast<double>(0.01f));
}
float GetSC0001(ObjectRecord& r) {
  return static_cast<float>(static_cast<double>(static_cast<float>(r.cScrCnt())) * static_cast<double>(0.001f));
}

}  // namespace

void FillObjectVariables(VariableGetter* getters, VariableSetter* setters) {
  const Tables t{getters, setters};

  IntField<rf::cRetVal>(t, 1);
  IntField<rf::cAnmCnt>(t, 2);
  t.Both(3, GetInt<rf::cAnimY>, SetAnimY);
  IntField<rf::cNowFlg>(t, 4);
  IntField<rf::cHitEvt>(t, 5);
  IntField<rf::cScrCnt>(t, 6);
  t.Both(7, GetHalfAB, SetHalfAB);
  t.Both(8, GetNowSt, SetNowSt);
  t.Both(9, GetEvtID, SetEvtID);
  FloatField<rf::cXpos>(t, 10);
  FloatField<rf::cYpos>(t, 11);
  FloatField<rf::cZpos>(t, 12);
  FloatField<rf::cXnpos>(t, 13);
  FloatField<rf::cYnpos>(t, 14);
  FloatField<rf::cZnpos>(t, 15);
  FloatField<rf::dSXsize>(t, 16);
  FloatField<rf::dSYsize>(t, 17);
  FloatField<rf::cXadd>(t, 18);
  FloatField<rf::cYadd>(t, 19);
  FloatField<rf::cZadd>(t, 20);
  t.Both(21, GetLow<rf::anim>, SetLow<rf::anim>);    // cNowAnm
  t.Both(22, GetLow<rf::frame>, SetLow<rf::frame>);  // cNowFrm
  IntField<rf::cAnimSp>(t, 23);
  IntField<rf::dAngle>(t, 24);
  IntField<rf::dDwType>(t, 25);
  IntField<rf::dFallSp>(t, 26);
  IntField<rf::dWaveWt>(t, 27);
  IntField<rf::dWaveSz>(t, 28);
  IntField<rf::dWaveSp>(t, 29);
  IntField<rf::dWaveMd>(t, 30);
  IntField<rf::dWaveWt>(t, 31);  // dTilXSp
  IntField<rf::dWaveSz>(t, 32);  // dTilYSp
  IntField<rf::dWaveSp>(t, 33);  // dDwSize
  IntField<rf::dWaveMd>(t, 34);  // dLineIv
  IntField<rf::dGapSz>(t, 35);
  IntField<rf::dBlend>(t, 36);
  FloatField<rf::dZoom>(t, 37);
  ReadOnlyFloatField<rf::cXlsadd>(t, 38);
  ReadOnlyFloatField<rf::cYlsadd>(t, 39);
  FloatField<rf::dXdwpos>(t, 40);
  FloatField<rf::dYdwpos>(t, 41);
  IntField<rf::dDrawFn>(t, 42);
  IntField<rf::cHitX1>(t, 43);
  IntField<rf::cHitY1>(t, 44);
  IntField<rf::cHitX2>(t, 45);
  IntField<rf::cHitY2>(t, 46);
  t.Both(47, GetCentX, SetCentX);
  t.Both(48, GetCentY, SetCentY);
  t.Both(49, GetCentnX, SetCentnX);
  t.Both(50, GetCentnY, SetCentnY);
  t.ReadOnly(51, GetCentdX);
  t.ReadOnly(52, GetCentdY);
  IntField<rf::cMAngle>(t, 53);
  FloatField<rf::cMSpeed>(t, 54);
  t.Both(55, GetParID, SetParID);
  IntField<rf::dLayer>(t, 56);
  IntField<rf::dBMPID>(t, 57);
  IntField<rf::cHitDir>(t, 58);
  IntField<rf::cParent>(t, 59);
  IntField<rf::cHitRan>(t, 60);
  IntField<rf::dDrawX1>(t, 61);
  IntField<rf::dDrawY1>(t, 62);
  IntField<rf::dDrawX2>(t, 63);
  IntField<rf::dDrawY2>(t, 64);
  IntField<rf::cDataCp>(t, 65);
  IntField<rf::cInitX>(t, 66);
  IntField<rf::cInitY>(t, 67);
  IntField<rf::cActEvt>(t, 68);
  IntField<rf::dWaveSp>(t, 69);  // cTexRev

  Block<rf::b0, false>(t, 100, std::make_integer_sequence<int, 64>{});
  t.Both(180, GetInt<rf::cPthEvt>, SetPthEvt);
  t.Both(181, GetLow<rf::pathPoint>, SetLow<rf::pathPoint>);    // cPtNPoi
  FloatField<rf::cPtNSpd>(t, 182);
  t.Both(183, GetHigh<rf::pathPoint>, SetHigh<rf::pathPoint>);  // cPtWait
  t.ReadOnly(184, GetZXnpos);
  t.ReadOnly(185, GetZYnpos);
  t.ReadOnly(186, GetZXdpos);
  t.ReadOnly(187, GetZYdpos);
  IntField<rf::dWaveMd>(t, 188);  // dMBdiv
  Block<rf::i0, false>(t, 200, std::make_integer_sequence<int, 64>{});
  Block<rf::l0, false>(t, 300, std::make_integer_sequence<int, 32>{});
  Block<rf::f0, true>(t, 400, std::make_integer_sequence<int, 12>{});
  t.ReadOnly(420, GetSC01);
  t.ReadOnly(421, GetSC001);
  t.ReadOnly(422, GetSC0001);
}

}  // namespace hv
