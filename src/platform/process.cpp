/*
 * Turns a string vector into the null-terminated argv that execv needs, borrowing the strings of
 * args, with SDL shut down first.
 */
#include "platform/process.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

namespace hv::platform {

bool ExecReplacingProcess(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SDL_Quit();
  // A successful exec discards unflushed stdio buffers.
  std::fflush(nullptr);
  execv(program.c_str(), argv.data());
  std::perror("halvorine: restart");
  return false;
}

}  // namespace hv::platform
