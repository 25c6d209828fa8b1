/*
 * Passes changes of the application's active state on to the audio layer and to the media groups
 * of the current scene.
 */
#include "shell/sound_setup.h"

#include "gamedata/scene_loader.h"
#include "engine/scene_resources.h"
#include "platform/audio.h"
#include "core/input_queue.h"
#include "core/runtime_options.h"
#include "shell/shutdown.h"
#include "sound/cd_midi.h"
#include "sound/media_groups.h"
#include "sound/sound_effects.h"

namespace hv {

void OnActivationChanged() {
  const bool active = elSystem::InputActive();
  platform::SetAudioAppActive(active);
  if (g_sceneResources.music.empty() || g_runtimeReleased || g_sceneLoader.step != 0) return;
  // Several entries may name one group, which then just gets the same request again; the range
  // test keeps bad group numbers out.
  for (const MusicEntry& e : g_sceneResources.music)
    if (e.type == kMusicMedia && e.mediaGroup >= 0 && e.mediaGroup < kMediaGroups)
      elSound::SetAudioFocusPause(e.mediaGroup, !active);
}

void ConnectSound() {
  elSystem::SetActivationHook(OnActivationChanged);
}

}  // namespace hv
