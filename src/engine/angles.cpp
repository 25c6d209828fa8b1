/*
 * Fills sine and direction tables, then answers angle questions from them. BuildAllMathTables has
 * to run first, because until then the lookups read zero-filled arrays. One slot index per
 * direction count selects both the byte table and the unit vectors, and a vector too long for a
 * table goes through the atan2 formula that filled it. The game-unit functions follow
 * g_options.angle instead, which picks the 256-step or the 4096-step sine table.
 */
#include "engine/angles.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "engine/variables.h"
#include "core/runtime_options.h"

namespace hv {

double SineTable256[kSine256Size];
double SineTable4096[kSine4096Size];

const int32_t PowersOfTen[12] = {1,      1,       10,       100,       1000,       10000,
                                 100000, 1000000, 10000000, 100000000, 1000000000, -1};

namespace {

constexpr int kDirectionCounts[5] = {8, 16, 32, 64, 128};
uint8_t g_directionTables[5][kDirectionSpan * kDirectionSpan];
int32_t g_vectorX[5][128];
int32_t g_vectorY[5][128];

// Maps a direction count to its row in the per-count arrays, so 32 gives 2; -1 means unsupported
// and must be tested before indexing.
int SlotOf(int n) {
  for (int i = 0; i < 5; ++i)
    if (kDirectionCounts[i] == n) return i;
  return -1;
}

// Round half away from zero, then truncate toward zero.
int32_t RoundAway(double q) { return TruncToInt(q >= 0 ? q + 0.5 : q - 0.5); }

void BuildSineTables() {
  for (int i = 0; i < kSine256Size; ++i) SineTable256[i] = std::sin(i * std::numbers::pi / 128);
  // Exact values replace what std::sin returns for a rounded pi, about 1.2e-16 at index 128, so
  // straight angles carry no stray component.
  SineTable256[64] = 1.0;
  SineTable256[128] = 0.0;
  SineTable256[192] = -1.0;
  SineTable256[256] = 0.0;
  for (int i = 0; i < kSine4096Size; ++i) SineTable4096[i] = std::sin(i * std::numbers::pi / 2048);
  SineTable4096[1024] = 1.0;
  SineTable4096[2048] = 0.0;
  SineTable4096[3072] = -1.0;
  SineTable4096[4096] = 0.0;
}

void BuildDirectionVectors() {
  for (int s = 0; s < 5; ++s) {
    const int n = kDirectionCounts[s];
    for (int k = 0; k < n; ++k) {
      const double a = 2 * std::numbers::pi * k / n;
      // Truncation stores a 45 degree step as 7071 and turns the tiny residue of sin(pi) into 0.
      g_vectorX[s][k] = TruncToInt(std::sin(a) * 10000);
      g_vectorY[s][k] = TruncToInt(-std::cos(a) * 10000);
    }
  }
}

}  // namespace

int32_t DirectionFromVector(int n, double dx, double dy) {
  if (n <= 0) return 0;
  // 0 - dy rather than -dy: the zero vector then points up (0), not down.
  int32_t d = RoundAway(std::atan2(dx, 0.0 - dy) / (2 * std::numbers::pi / n));
  // atan2 spans half a turn each way: with n = 8, (-1, 0) gives -2, which becomes direction 6.
  if (d < 0) d += n;
  return d;
}

void BuildMathTables(uint8_t* table, int n) {
  // A null table or a count of 0 or less skips this part, but the sine tables are still filled.
  if (table && n > 0) {
    size_t at = 0;
    for (int dy = -127; dy <= 127; ++dy)
      for (int dx = -127; dx <= 127; ++dx)
        table[at++] = static_cast<uint8_t>(DirectionFromVector(n, dx, dy));
  }
  BuildSineTables();
}

void BuildAllMathTables() {
  for (int n : {128, 64, 32, 16, 8}) BuildMathTables(g_directionTables[SlotOf(n)], n);
  BuildDirectionVectors();
}

const uint8_t* DirectionTableFor(int n) {
  const int s = SlotOf(n);
  return s < 0 ? nullptr : g_directionTables[s];
}

int32_t DirectionOf(int n, int32_t dx, int32_t dy) {
  const uint8_t* t = DirectionTableFor(n);
  if (!t) return 0;
  if (dx >= -127 && dx <= 127 && dy >= -127 && dy <= 127)
    return t[(dy + 127) * kDirectionSpan + (dx + 127)];
  return DirectionFromVector(n, dx, dy);
}

const int32_t* DirectionVectorX(int n) {
  const int s = SlotOf(n);
  return s < 0 ? nullptr : g_vectorX[s];
}

const int32_t* DirectionVectorY(int n) {
  const int s = SlotOf(n);
  return s < 0 ? nullptr : g_vectorY[s];
}

// The tables' own masks keep every lookup inside its table whatever S is.
double SinUnits(int32_t angle) {
  if (g_options.angle.perTurn == 4096) return SineTable4096[angle & 4095];
  return SineTable256[angle & 255];
}

double NegCosUnits(int32_t angle) {
  // The mask comes before the quarter turn is added, so the highest index is 4095 + 1024 = 5119,
  // the last entry.
  if (g_options.angle.perTurn == 4096) return -SineTable4096[(angle & 4095) + 1024];
  return -SineTable256[(angle & 255) + 64];
}

int32_t AngleFromVector(double dx, double dy) {
  // Negating a zero dy gives -0, so the zero vector yields pi, half a turn, unlike in
  // DirectionFromVector.
  const double u = std::atan2(dx, -dy) / g_options.angle.radiansPerUnit;
  int32_t a = RoundAway(u);
  if (a < 0) a += g_options.angle.perTurn;
  return a;
}

int32_t AngleFromVectorOr(float dx, float dy, int32_t fallback) {
  if (dx == 0.0f && dy == 0.0f) return fallback;
  const float a = static_cast<float>(std::atan2(static_cast<double>(dx), -static_cast<double>(dy)));
  const float u = a / g_options.angle.radiansPerUnitF;
  int32_t r = TruncToInt(u >= 0.0f ? u + 0.5f : u - 0.5f);
  if (r < 0) r += g_options.angle.perTurn;
  return r;
}

}  // namespace hv
