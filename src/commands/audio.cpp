// Audio commands: the scene's sound effects by their index in its sound
// list, its music entries by their index in the music list (each played by
// the player of its type), MIDI files by number and CD audio by track.
#include <string>

#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/interpreter.h"
#include "engine/scene_resources.h"
#include "sound/cd_midi.h"
#include "sound/media_groups.h"
#include "sound/ogg_stream.h"
#include "sound/pxtone.h"
#include "sound/sound_effects.h"

namespace hv {
namespace {

// Turns audio commands into calls on the players. Sound and music commands first look up an index,
// usually a1 or var(a2), in the scene's lists; a bad sound index gives slot -1, a bad music index
// a null entry that ends the command. The music commands then go by the entry's type: media
// entries are addressed by group, Ogg entries by sound slot, and pxtone calls go to one shared
// player. MIDI and CD commands bypass the scene's lists.
constexpr int32_t kEveryCopy = -1;

// The sound slot of sound-list index s, or -1 (then every call does nothing).
int32_t SoundOf(int64_t s) {
  const auto& sounds = g_sceneResources.sounds;
  return s >= 0 && s < static_cast<int64_t>(sounds.size()) ? sounds[static_cast<size_t>(s)] : -1;
}

// Points into the scene's own list, so the entry must not be kept past a change to that list; null
// when m is out of range.
MusicEntry* MusicOf(int64_t m) {
  auto& music = g_sceneResources.music;
  return m >= 0 && m < static_cast<int64_t>(music.size()) ? &music[static_cast<size_t>(m)] : nullptr;
}

// A media entry's group as the index operations take it: 16-bit unsigned.
int32_t GroupOf(const MusicEntry& e) { return static_cast<uint16_t>(e.mediaGroup); }

// int(var(v) x 100): positions and rates held in hundreds.
int32_t Hundreds(ObjectRecord& r, int32_t v) { return TruncToInt(Var(r, v) * 100.0f); }

}  // namespace

// The volume is reset before the start, so a level set by CmdSoundPlayParams does not carry over.
// A nonzero a3 loops the sound.
void CmdSoundPlay(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  const int32_t slot = SoundOf(OpInt(obj, a2, a1));
  elSound::ResetSoundVolume(slot, kCurrentCopy);
  if (a3 != 0) {
    elSound::PlaySoundLoop(slot);
  } else {
    elSound::PlaySoundOnce(slot);
  }
}

// Here the index is the constant a1 alone, since a2, a3 and a4 name the variables for volume,
// frequency and pan. All three are applied before the sound starts.
void CmdSoundPlayParams(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t v = TruncToInt(Var(r, a2)), f = TruncToInt(Var(r, a3)), p = TruncToInt(Var(r, a4));
  const int32_t slot = SoundOf(a1);
  elSound::SetSoundVolume(slot, v, kCurrentCopy);
  elSound::SetSoundFrequency(slot, f);
  elSound::SetSoundPan(slot, p, kCurrentCopy);
  elSound::PlaySoundOnce(slot);
}

void CmdSoundStop(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  elSound::StopSound(SoundOf(OpInt(obj, a2, a1)));
}

void CmdSoundSetPosition(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t slot = SoundOf(OpInt(r, a2, a1));
  // The constant a3 is used as it is, while var(a4) is scaled: 2.5 becomes position 250.
  const int32_t position = a4 != 0 ? Hundreds(r, a4) : a3;
  elSound::SetSoundPosition(slot, static_cast<uint32_t>(position));
}

void CmdSoundGetPosition(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t slot = SoundOf(OpInt(r, a2, a1));
  // A slot that is not loaded leaves var(a3) unchanged; otherwise position 250 is stored as 2.5,
  // the scale CmdSoundSetPosition reads.
  if (!elSound::LoadedSlot(slot)) return;
  SetVar(r, a3, elSound::GetSoundPosition(slot) * 0.01);
}

// Checks the position once per call, so the section repeats only while the command keeps being
// run. With var(a3) = 1.5 and var(a4) = 4, a position of 400 or more goes back to 150. With a4 = 0
// the end is 0, so each call returns to the start.
void CmdSoundLoopSection(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  const int32_t slot = SoundOf(OpInt(r, a2, a1));
  if (!elSound::LoadedSlot(slot)) return;
  const int32_t start = a3 != 0 ? Hundreds(r, a3) : 0;
  const uint32_t end = a4 != 0 ? static_cast<uint32_t>(Hundreds(r, a4)) : 0;
  if (elSound::GetSoundPosition(slot) >= end) elSound::SetSoundPosition(slot, static_cast<uint32_t>(start));
}

void CmdAudioPlay(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  MusicEntry* e = MusicOf(OpInt(obj, a2, a1));
  if (!e) return;
  switch (e->type) {
    case kMusicMedia:
      if (a3 != 0) {
        elSound::PlayAudioLoop(GroupOf(*e));
      } else {
        elSound::PlayAudioOnce(GroupOf(*e));
      }
      break;
    case kMusicPxtone:
      // Work is charged before the call, whether or not the file is then read.
      ChargeWork(kWorkFileRead);  // may load the tune's file
      PxtonePlay(e->name, a3 != 0);
      break;
    case kMusicOgg:
      ChargeWork(kWorkFileRead);  // may decode half a second of the file
      elSound::ServiceOggStream(e->soundSlot, e->stream, a3 != 0 ? 1 : 0);
      break;
    default: break;
  }
}

void CmdAudioStop(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  MusicEntry* e = MusicOf(OpInt(obj, a2, a1));
  if (!e) return;
  switch (e->type) {
    case kMusicMedia: elSound::StopAudio(GroupOf(*e)); break;
    // Takes no entry, so the index of any pxtone entry stops the same player.
    case kMusicPxtone: PxtoneStop(); break;
    case kMusicOgg:
      ChargeWork(2 * kWorkFileRead);  // decodes a whole second again
      elSound::StopOggStream(e->soundSlot, e->stream);
      break;
    default: break;
  }
}

// Only a pxtone entry writes the return value; the other types leave it as it was.
void CmdAudioPause(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  MusicEntry* e = MusicOf(OpInt(r, a2, a1));
  if (!e) return;
  switch (e->type) {
    case kMusicMedia: elSound::ToggleAudioPause(GroupOf(*e)); break;
    case kMusicPxtone: SetRetVal(r, PxtonePause()); break;
    // The buffer stops and rewinds; the decoder keeps its place.
    case kMusicOgg: elSound::StopSound(e->soundSlot); break;
    default: break;
  }
}

void CmdAudioVolume(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  MusicEntry* e = MusicOf(OpInt(r, a2, a1));
  if (!e) return;
  // Volume is a3 or var(a4) without the scaling by 100 that positions get.
  const int32_t v = OpInt(r, a4, a3);
  switch (e->type) {
    case kMusicMedia: elSound::SetAudioVolume(v, GroupOf(*e)); break;
    case kMusicPxtone: PxtoneSetVolume(v); break;
    case kMusicOgg: elSound::SetSoundVolume(e->soundSlot, v, kEveryCopy); break;
    default: break;
  }
}

// Pxtone entries have no balance call here and are left alone.
void CmdAudioBalance(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  MusicEntry* e = MusicOf(OpInt(r, a2, a1));
  if (!e) return;
  const int32_t b = OpInt(r, a4, a3);
  if (e->type == kMusicMedia) elSound::SetAudioBalance(b, GroupOf(*e));
  if (e->type == kMusicOgg) elSound::SetSoundPan(e->soundSlot, b, kEveryCopy);
}

void CmdAudioSeek(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  MusicEntry* e = MusicOf(OpInt(r, a2, a1));
  if (!e) return;
  switch (e->type) {
    case kMusicMedia: elSound::SeekAudio(a4 != 0 ? Hundreds(r, a4) : a3, GroupOf(*e)); break;
    // Unlike the other two types, pxtone takes the variable unscaled: var(a4) = 3 seeks to 3 here
    // but to 300 for media and Ogg.
    case kMusicPxtone: PxtoneSeek(OpInt(r, a4, a3)); break;
    case kMusicOgg:
      elSound::SetSoundPosition(e->soundSlot, static_cast<uint32_t>(a4 != 0 ? Hundreds(r, a4) : a3));
      break;
    default: break;
  }
}

void CmdAudioRate(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& r = RunningRecord(obj);
  MusicEntry* e = MusicOf(OpInt(r, a2, a1));
  if (e && e->type == kMusicMedia) elSound::SetAudioRate(GroupOf(*e), a4 != 0 ? Hundreds(r, a4) : a3);
}

// var(a3) keeps its value for a pxtone entry and for an Ogg entry whose slot is not loaded.
void CmdAudioPosition(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  MusicEntry* e = MusicOf(OpInt(r, a2, a1));
  if (!e) return;
  if (e->type == kMusicMedia) {
    SetVar(r, a3, elSound::GetAudioProgress(GroupOf(*e)) * 0.01);
  } else if (e->type == kMusicOgg && elSound::LoadedSlot(e->soundSlot)) {
    SetVar(r, a3, elSound::GetSoundPosition(e->soundSlot) * 0.01);
  }
}

void CmdMidiPlay(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ChargeWork(kWorkFileRead);  // opens and reads the file
  // The number goes straight into the file name, with no list or range check: 3 gives music3.mid.
  const std::string name = "music" + std::to_string(OpInt(obj, a2, a1)) + ".mid";
  elSound::PlayMidi(name, a3 != 0);
}

void CmdMidiStop(int32_t, int32_t, int32_t, int32_t, int32_t) { elSound::StopMidi(); }

void CmdCdPlayTrack(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ChargeWork(kWorkFileRead);  // asks the drive
  if (!elSound::CdReady()) return;
  // The track table is read again on each play, after the drive reports ready and before the track
  // is chosen.
  elSound::ReadCdTrackTable();
  elSound::PlayCdTrack(OpInt(obj, a2, a1));
}

void CmdCdStop(int32_t, int32_t, int32_t, int32_t, int32_t) { elSound::StopCd(); }

}  // namespace hv
