/*
 * Forks a child with its output on two pipes, reads both until they close or time runs out, then
 * reaps the child and records how it ended. An empty argument list or a failed pipe gives the
 * default result: not exited, code -1.
 */
#include "support/player_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hv::test {

ProcessResult RunProcess(const std::string& dir, const std::vector<std::string>& args, std::chrono::seconds limit) {
  ProcessResult result;
  if (args.empty()) return result;
  int outFds[2], errFds[2];
  if (pipe(outFds) != 0) return result;
  if (pipe(errFds) != 0) {
    close(outFds[0]);
    close(outFds[1]);
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outFds[1], 1);
    dup2(errFds[1], 2);
    for (int fd : {outFds[0], outFds[1], errFds[0], errFds[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> text = args;
    std::vector<char*> argv;
    for (std::string& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit avoids running exit handlers and flushing stdio buffers
    // copied from the parent.
    _exit(127);
  }
  // The parent must drop its write ends, or the reads would never see end of file.
  close(outFds[1]);
  close(errFds[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool killed = false;
  // Both pipes are watched together, since a child blocked on one full pipe would never finish the
  // other.
  pollfd fds[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // A timeout or an interrupted call goes round again, where the remaining time is worked out
    // afresh.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[k]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[k].fd);
        fds[k].fd = -1;  // poll skips negative descriptors
        --open;
      }
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exited = !killed && WIFEXITED(status);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace hv::test
