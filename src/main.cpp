// The player's entry point.
#include "shell/player.h"

int main(int argc, char** argv) { return hv::RunPlayer(argc, argv); }
