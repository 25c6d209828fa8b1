// The one table fill and the one reset of the process: InitGame, the test
// harness, the tests and the fuzz targets all start from these.
#pragma once

namespace hv {

// Fills every dispatch table once: the engine's own rows (object kinds, move
// modes, variables), the draw kinds and particle renderers for 32-bit or
// 16-bit pixels with the particle movers, the 3D renderers where the device
// is usable, and the commands (id 13, the sound-effect play, does nothing
// without sound).
void FillDispatchTables(bool color32, bool soundEnabled = true);

// The part of the reset InitGame runs at game start: the fatal flag, the
// screen-failure mark, the scene's resources and the object table.
void ResetGameState();

// Every process-wide value a run changes, back to its start value: the
// options fixed at start and the running state, the game state above, the
// event header and trailer, the globals, the engine state, the object
// pass's and interpreter's state (the per-run cap and the frame's work
// budget included), the save slot and the save, restart and shutdown flags,
// key, mouse, replay and pad state, the draw colour, the 3D layer's device, flats
// and states, and the random sequence seeded with 1.  Test seams and dispatch tables are left alone.
void ResetProcessState();

}  // namespace hv
