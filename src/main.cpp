// The player's entry point.
#include "shell/player.h"
#include "shell/restart.h"
#include "shell/shutdown.h"

int main(int argc, char** argv) {
  hv::StaticStartup();
  if (argc > 0 && argv[0]) hv::SetRestartProgram(argv[0]);
  const int result = hv::RunPlayer(argc, argv);
  // A restart replaces this process here, once the window has closed.
  hv::ExecPendingRestart();
  return result;
}
