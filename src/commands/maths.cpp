// Maths and system commands: the calculator functions in radians, table
// sine and cosine in 256 and 4096 steps, scene change, quit, the random
// seed and the local clock.
#include "commands/maths.h"
#include "core/running_state.h"

#include <cmath>
#include <ctime>
#include <numbers>

#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/interpreter.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/random.h"
#include "core/runtime_options.h"
#include "core/system.h"

namespace hv {

namespace {

// A single clock reading supplies both the seconds and the milliseconds, so the two cannot
// straddle a second boundary. The tm fields count years from 1900 and months from 0, hence the two
// additions; nanoseconds are cut, not rounded, so 987654321 gives 987.
LocalTime SystemLocalTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t secs = ts.tv_sec;
  tm t{};
  localtime_r(&secs, &t);
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                   static_cast<int32_t>(ts.tv_nsec / 1000000), t.tm_wday};
}

// Going through unsigned 64 bits makes the narrowing a plain wrap modulo 2^32. A failed std::time
// returns -1, which comes out as 0xFFFFFFFF.
uint32_t SystemEpochSeconds() { return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))); }

// x of the one-value functions: var(a2), or a3 x 0.01 in single precision,
// rounded to single precision.
double OneValue(int32_t obj, int32_t a2, int32_t a3) { return static_cast<float>(OpValueF(obj, a2, a3)); }

template <double (*F)(double)>
void OneValueCommand(int32_t obj, int32_t a1, int32_t a2, int32_t a3) {
  // The operand is read and F evaluated before the write, so a1 and a2 may name the same variable.
  // Results outside F's domain are passed on unfiltered: the square root of -1 arrives at SetVar
  // as NaN, the logarithm of 0 as minus infinity.
  SetVar(obj, a1, F(OneValue(obj, a2, a3)));
}

// The standard functions are overloaded for several floating types; these wrappers give the
// template one function each of exactly the type double(double).
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Ceil(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
double DegToRad(double x) { return x * std::numbers::pi / 180; }
double RadToDeg(double x) { return x * 180 / std::numbers::pi; }

}  // namespace

// Both sources are called without a null check, so a replacement must be a valid function.
LocalTime (*g_localTimeSource)() = SystemLocalTime;
uint32_t (*g_epochSecondsSource)() = SystemEpochSeconds;

void CmdSin(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Sin>(obj, a1, a2, a3); }
void CmdCos(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Cos>(obj, a1, a2, a3); }
void CmdTan(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Tan>(obj, a1, a2, a3); }
void CmdAsin(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Asin>(obj, a1, a2, a3); }
void CmdAcos(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Acos>(obj, a1, a2, a3); }
void CmdAtan(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Atan>(obj, a1, a2, a3); }
void CmdSqrt(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Sqrt>(obj, a1, a2, a3); }
void CmdExp(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Exp>(obj, a1, a2, a3); }
void CmdLog(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Log>(obj, a1, a2, a3); }
void CmdLog10(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Log10>(obj, a1, a2, a3); }
void CmdCeil(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Ceil>(obj, a1, a2, a3); }
void CmdFloor(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) { OneValueCommand<Floor>(obj, a1, a2, a3); }
void CmdDegToRad(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  OneValueCommand<DegToRad>(obj, a1, a2, a3);
}
void CmdRadToDeg(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  OneValueCommand<RadToDeg>(obj, a1, a2, a3);
}

// set(a1, var(a2) to the power var(a3) or a4 x 0.01).
void CmdPow(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  // Both operands are rounded to single precision first, but the power is computed in double. With
  // a4 = 50 as the constant the exponent is 0.5: a base of 9 gives 3, a base of -4 gives NaN.
  const double base = static_cast<float>(Var(obj, a2));
  const double exponent = static_cast<float>(OpValueF(obj, a3, a4));
  SetVar(obj, a1, std::pow(base, exponent));
}

// set(a1, the angle of the vector (var(a2), var(a3))).
void CmdAtan2(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  const double x = Var(obj, a2), y = Var(obj, a3);
  // atan2 takes y first although the operands come x first. The result is in radians from -pi to
  // pi: the vector (0, 1) gives about 1.5708, and (0, 0) gives 0 rather than an error.
  SetVar(obj, a1, std::atan2(y, x));
}

void CmdHypot(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  const double x = Var(obj, a2), y = Var(obj, a3);
  // The squares are formed in double, so components of 1e30 give 1e60 without the overflow that
  // single precision would have.
  SetVar(obj, a1, std::sqrt(x * x + y * y));
}

// Table sines in fixed 256 and 4096 steps, whatever the game's angle units.
void CmdSin256(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  // The mask wraps any integer into one turn, negatives included: 256 reads entry 0 and -1 reads
  // entry 255.
  SetVar(obj, a1, SineTable256[OpInt(obj, a2, a3) & 255]);
}
void CmdCos256(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  // Cosine is the sine a quarter turn later, 64 of 256 steps. The offset is added after the mask,
  // so the index runs from 64 to 319 and the table must extend past its full turn to at least 320
  // entries.
  SetVar(obj, a1, SineTable256[(OpInt(obj, a2, a3) & 255) + 64]);
}
void CmdSin4096(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  SetVar(obj, a1, SineTable4096[OpInt(obj, a2, a3) & 4095]);
}
void CmdCos4096(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  // The quarter turn is 1024 steps here, so the highest index is 4095 + 1024 = 5119 and the table
  // needs at least 5120 entries.
  SetVar(obj, a1, SineTable4096[(OpInt(obj, a2, a3) & 4095) + 1024]);
}

// The loader takes the scene from the next frame on.
void CmdChangeScene(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  const int32_t scene = OpInt(obj, a2, a1);
  // Zero or a negative number leaves the state as it is, including a change already pending.
  if (scene <= 0) return;
  g_running.scene = scene;
  g_running.scenePending = true;
}

// The next frame runs the orderly shutdown.
void CmdQuit(int32_t, int32_t, int32_t, int32_t, int32_t) { g_fatal = true; }

void CmdRandomSeed(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  const int32_t s = OpInt(obj, a2, a1);
  const uint32_t seed = s > 0 ? static_cast<uint32_t>(s) : g_epochSecondsSource();
  // The seed actually used is stored, not the operand, so one taken from the clock is kept as
  // well.
  g_engine.recordingSeed = seed;
  SeedRandom(seed);
}

// Year, month, day, hour, minute, second, millisecond and weekday into eight
// variables from a1 on.
void CmdGetLocalTime(int32_t obj, int32_t a1, int32_t, int32_t, int32_t) {
  ChargeWork(16);  // the system's clock and time zone
  const LocalTime t = g_localTimeSource();
  const int32_t values[8] = {t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond, t.weekday};
  ObjectRecord& rec = RunningRecord(obj);
  // Widening a1 before adding k keeps the sum from overflowing near the top of the 32-bit range.
  // With a1 = 10 the year goes to variable 10 and the weekday to 17.
  for (int k = 0; k < 8; ++k) SetVariable(static_cast<int64_t>(a1) + k, rec, static_cast<float>(values[k]));
}

}  // namespace hv
