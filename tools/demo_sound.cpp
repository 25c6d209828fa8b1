#include "demo_sound.h"

#include <cmath>
#include <cstdio>

#include "demo_program.h"
#include "support/audio_writers.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int kRate = 22050;

// A short rising blip with a fast decay.
std::vector<int16_t> Blip() {
  std::vector<int16_t> s;
  const int n = kRate / 12;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    phase += 2 * M_PI * (660 + 440 * t) / kRate;
    s.push_back(static_cast<int16_t>(std::lround(14000 * std::exp(-4 * t) * std::sin(phase))));
  }
  return s;
}

// Four bars of a soft arpeggio over a bass, in stereo, 8 seconds: the
// stream loops it.
std::vector<int16_t> Theme() {
  const double chords[4][3] = {{220.0, 277.18, 329.63}, {196.0, 246.94, 293.66},
                               {174.61, 220.0, 261.63}, {196.0, 246.94, 311.13}};
  const int seconds = 8, frames = kRate * seconds;
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  const int step = kRate / 4;  // eighth notes at 120 bpm
  for (int i = 0; i < frames; ++i) {
    const int bar = (i / (kRate * 2)) % 4, note = (i / step) % 6;
    const double hz = chords[bar][note % 3] * (note >= 3 ? 2 : 1);
    const double t = static_cast<double>(i % step) / kRate;
    const double arp = 0.5 * std::exp(-6 * t) * std::sin(2 * M_PI * hz * i / kRate);
    const double bass = 0.25 * std::sin(2 * M_PI * chords[bar][0] / 2 * i / kRate);
    const double pan = 0.5 + 0.4 * std::sin(2 * M_PI * i / (kRate * 4.0));
    s[2 * static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(9000 * (arp * (1 - pan) + bass)));
    s[2 * static_cast<size_t>(i) + 1] = static_cast<int16_t>(std::lround(9000 * (arp * pan + bass)));
  }
  return s;
}

// A little tune on the flute: one track, 480 ticks a quarter note.
std::vector<uint8_t> Tune() {
  const int melody[] = {72, 74, 76, 79, 76, 74, 72, 67, 69, 72, 74, 76, 74, 72, 74, 0};
  std::vector<uint8_t> t = {0x00, 0xC0, 73};  // program: flute
  auto delta = [&t](uint32_t v) {
    uint8_t bytes[4];
    int n = 0;
    bytes[n++] = static_cast<uint8_t>(v & 0x7F);
    while (v >>= 7) bytes[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n) t.push_back(bytes[--n]);
  };
  for (int note : melody) {
    if (note == 0) {
      delta(480);  // a rest at the end before the loop
      t.insert(t.end(), {0xB0, 123, 0});
      continue;
    }
    delta(0);
    t.insert(t.end(), {0x90, static_cast<uint8_t>(note), 90});
    delta(440);
    t.insert(t.end(), {0x80, static_cast<uint8_t>(note), 0});
    delta(40);
    t.insert(t.end(), {0xB0, 7, 100});  // keeps the gap a whole event
  }
  delta(0);
  t.insert(t.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(t.size());
  for (int shift : {24, 16, 8, 0}) f.push_back(static_cast<uint8_t>(n >> shift));
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteDemoSounds(const std::string& dir) {
  test::WavSpec blip;
  blip.rate = kRate;
  blip.data = test::Pcm16(Blip());
  const std::vector<uint8_t> theme = test::OggFile(Theme(), 2, kRate);
  return !theme.empty() && Write(dir + "blip.wav", test::WavFile(blip)) && Write(dir + "theme.ogg", theme) &&
         Write(dir + "music1.mid", Tune());
}

std::vector<test::SceneEntry> DemoSoundEntries(uint32_t scene) {
  std::vector<test::SceneEntry> e = {{scene, 200, "blip.wav"}};
  if (scene == 1) e.push_back({scene, 300, "theme.ogg"});
  return e;
}

void AddDemoSound(std::vector<ObjectRecord>& records, int32_t ship, uint32_t scene) {
  using namespace var;
  constexpr int32_t kAudioPlay = 2, kMidiPlay = 124, kMidiStop = 95, kSoundPlayParams = 192, kOnFirstRun = 1;
  ProgramBuilder p;
  if (scene == 1) {
    // The stream plays on while its play command runs, every frame.
    p.Row(kOnFirstRun, p.To("first"), p.To("music"));
    p.Mark("first");
    p.Row(kMidiStop);  // the other scene's tune
    p.Mark("music");
    p.Row(kAudioPlay, 0, 0, 1);
  } else {
    p.Row(kOnFirstRun, p.To("first"), p.To("blips"));
    p.Mark("first");
    p.Row(kMidiPlay, 1, 0, 1);  // music1.mid, looping
  }
  p.Mark("blips");
  // While an arrow is held, a blip every 40 frames, panned to the ship.
  p.Row(cmd::add, up, down, 0, b(1));
  p.Row(cmd::add, b(1), left);
  p.Row(cmd::add, b(1), right);
  p.Row(cmd::ifLess, b(1), 0, 100, p.To("end"));
  p.Row(cmd::add, b(0), 0, 100);
  p.Row(cmd::ifLess, b(0), 0, 4000, p.To("end"));
  p.Row(cmd::setRaw, b(0), 0);
  p.Row(cmd::getVarOfObject, f(0), ship, cXnpos);
  p.Row(cmd::subtract, f(0), 0, 29600, f(1));  // f1 := (x - 296) x 30: the pan
  p.Row(cmd::multiply, f(1), 0, 3000);
  p.Row(cmd::setRaw, f(2), 9000);              // volume
  p.Row(kSoundPlayParams, 0, f(2), 0, f(1));
  p.Row(cmd::end);

  const int32_t program = static_cast<int32_t>(records.size()) + 1;
  ObjectRecord runner = test::PlainObject(kStateRunning);
  runner.set_dLayer(-1);
  runner.set_dDrawFn(37);  // draws nothing
  runner.set_moveMode(3);
  runner.set_program(program);
  runner.set_b(0, 39);  // the first blip comes with the first press
  records.push_back(runner);
  records.push_back(test::Program(p.Build("sound")));
}

}  // namespace hv::demo
