// Connects the sound layer to the application's active state.
#pragma once

namespace hv {

// Registers the activation hook (input calls it when the active state changes).
void ConnectSound();

// The application's active state changed: buffers without global focus
// fall silent or sound again, and unless the scene has no music list, the
// first shutdown stage has run or a scene is loading, every media entry's
// group is paused (inactive) or resumed (active again).
void OnActivationChanged();

}  // namespace hv
