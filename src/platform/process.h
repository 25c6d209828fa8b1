// Running the player's own file again in place of this process, after the
// platform's devices have been closed.
#pragma once

#include <string>
#include <vector>

namespace hv::platform {

// Closes the window system, audio and input, then replaces this process by
// program with the argument vector args (args[0] included; no shell).
// Returns only when the exec failed.
bool ExecReplacingProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace hv::platform
