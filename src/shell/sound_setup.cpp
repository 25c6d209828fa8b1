#include "shell/sound_setup.h"

#include "draw/screen.h"
#include "gamedata/scene_loader.h"
#include "engine/scene_resources.h"
#include "platform/audio.h"
#include "core/input_queue.h"
#include "core/runtime_options.h"
#include "shell/shutdown.h"
#include "shell/window_proc.h"
#include "sound/cd_midi.h"
#include "sound/media_groups.h"
#include "sound/sound_effects.h"

namespace hv {

namespace {

void InitSound() {
  elSound::Init();
  elSound::ClearSlots();
}

bool MidiOpen() { return g_midi.open != 0; }
bool CdOpen() { return g_cd.open != 0; }
bool MciStatus(const char* command, char* answer, int size) { return elSound::SendMci(command, answer, size) == 0; }

}  // namespace

void OnActivationChanged() {
  const bool active = elSystem::InputActive();
  platform::SetAudioAppActive(active);
  if (g_sceneResources.music.empty() || g_runtimeReleased || g_sceneLoader.step != 0) return;
  for (const MusicEntry& e : g_sceneResources.music)
    if (e.type == kMusicMedia && e.mediaGroup >= 0 && e.mediaGroup < kMediaGroups)
      elSound::SetAudioFocusPause(e.mediaGroup, !active);
}

void ConnectSound() {
  g_startupStages.initSound = InitSound;
  g_startupStages.resetMusic = elSound::ResetMidi;
  g_startupStages.resetCdAudio = elSound::ResetCdAudio;
  g_windowHooks.midiOpen = MidiOpen;
  g_windowHooks.cdOpen = CdOpen;
  g_windowHooks.mciStatus = MciStatus;
  g_windowHooks.onMidiNotify = elSound::OnMidiNotify;
  g_windowHooks.onCdNotify = elSound::OnCdNotify;
  g_windowHooks.pollAudioEvents = elSound::PollAudioEvents;
  elSystem::SetActivationHook(OnActivationChanged);
}

}  // namespace hv
