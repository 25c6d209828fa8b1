// Connects the sound layer to the shell: its start-up stages, the window
// messages of the music devices and media files, and the application's
// active state.
#pragma once

namespace hv {

// Fills the start-up stages, window hooks and the activation hook.
void ConnectSound();

// The application's active state changed: buffers without global focus
// fall silent or sound again, and unless the scene has no music list, the
// first shutdown stage has run or a scene is loading, every media entry's
// group is paused (inactive) or resumed (active again).
void OnActivationChanged();

}  // namespace hv
