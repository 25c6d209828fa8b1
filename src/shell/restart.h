// Restarting the player in another screen mode or colour depth: the whole
// state goes to "hvrtemp.bin", the player shuts down in order and runs its
// own file again with "-reload" and the options in force; the new process
// picks the state up from that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv {

// The file the player was started by (argv[0]); a restart runs it again.
void SetRestartProgram(const std::string& path);

// The argument vector of a restart: the program, "-reload" and the options
// in force.  colour: 0 keep, 1 16-bit, 2 32-bit; window mode: 0 current,
// 1 full, 2 window, 3 w2, 4 w3, 5 w4, 6 wh, 7 wq.
std::vector<std::string> BuildRestartArguments(int32_t colour, int32_t windowMode);

// Writes the hand-over file if not yet written (and gives up without it),
// shuts down, and leaves the new argument vector pending for the entry to
// run once the window has closed.  At most one restart per process.
void RestartWithOptions(int32_t colour, int32_t windowMode);

// True once a restart has started; its argument vector.
bool RestartPending();
const std::vector<std::string>& PendingRestartArguments();

// Forgets a started restart (for tests that run several in one process).
void ResetRestartState();

// Runs the pending restart in place of this process (the entry calls it after
// the message loop has ended).  Returns only when there is none or the exec
// failed (false then).
bool ExecPendingRestart();

// The exec itself; tests replace it to capture the vector.  Returns only on
// failure.
using RestartExec = bool (*)(const std::string& program, const std::vector<std::string>& args);
extern RestartExec g_restartExec;

// The second start-up frame of a process started with "-reload": reads the
// scene number stored in the hand-over file (ReadHandOverScene) and makes it the pending scene (a
// number of 0 or less keeps scene 1).  A file that cannot be read shows the
// message, sets the fatal flag and shuts down at once; false then.
bool PickUpHandOverScene();

}  // namespace hv
