// Angles in the game's units (S per turn, 0 up, clockwise), the sine tables
// every angle lookup reads, the direction tables that turn short vectors into
// 8..128 directions, the unit-vector tables of the direction commands, and
// the powers of ten of the digit renderers.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kSine256Size = 320;    // one turn plus a quarter for the cosine
constexpr int kSine4096Size = 5120;
constexpr int kDirectionSpan = 255;  // vector components -127..127

extern double SineTable256[kSine256Size];
extern double SineTable4096[kSine4096Size];

// Powers of ten: entry p (1..10) is 10^(p-1); entries 0 and 11 end the table.
extern const int32_t PowersOfTen[12];

// Fills the direction table of n directions (255 x 255 bytes, row by row from
// dy = -127) and both sine tables.
void BuildMathTables(uint8_t* table, int n);
// Builds the tables of 128, 64, 32, 16 and 8 directions, in that order, and
// the unit-vector tables.
void BuildAllMathTables();

// The direction table of n = 8, 16, 32, 64 or 128 directions; nullptr for
// other counts.
const uint8_t* DirectionTableFor(int n);
// Direction of (dx, dy) in n steps: the table entry when both components lie
// in -127..127, else the same formula computed; 0 for an unsupported n.
int32_t DirectionOf(int n, int32_t dx, int32_t dy);
// The formula behind the tables.
int32_t DirectionFromVector(int n, double dx, double dy);

// Unit vectors times 10000 of n directions (x = sin, y = -cos); nullptr for
// an unsupported n.
const int32_t* DirectionVectorX(int n);
const int32_t* DirectionVectorY(int n);

// Sine of an angle in the game's units; any int, reduced to one turn.
double SinUnits(int32_t angle);
// Minus the cosine: (SinUnits, NegCosUnits) is the screen unit vector.
double NegCosUnits(int32_t angle);

// Angle of the screen vector (dx, dy) in the game's units, 0..S-1.
int32_t AngleFromVector(double dx, double dy);
// The same in single precision; fallback for the zero vector.
int32_t AngleFromVectorOr(float dx, float dy, int32_t fallback);

}  // namespace hv
