// The demo game's sounds: a blip played as the ship's sound effect (panned
// to where the ship is), an Ogg Vorbis theme streamed under scene 1 and a
// MIDI tune in scene 2, all generated here at build time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object_record.h"
#include "support/scene_writer.h"

namespace hv::demo {

// Writes blip.wav, theme.ogg and music1.mid into dir.
bool WriteDemoSounds(const std::string& dir);

// The sound and music records of scene n.
std::vector<test::SceneEntry> DemoSoundEntries(uint32_t scene);

// Appends scene n's sound runner (an object that keeps its music going and
// blips every 40 frames while the ship moves, panned to the ship at record
// `ship`) and its program to the scene's records.
void AddDemoSound(std::vector<ObjectRecord>& records, int32_t ship, uint32_t scene);

}  // namespace hv::demo
