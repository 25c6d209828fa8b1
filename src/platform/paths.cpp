#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/cp932.h"

namespace hv::platform {
namespace {

std::string g_startPath;  // absolute, set by SetStartPath
std::string g_testExeDir;

// argv[0] and the current directory as the process started, captured by
// the C library's start-up call below before any constructor runs (plain
// pointers, so no constructor order matters).
const char* g_argv0 = nullptr;
char* g_startCwd = nullptr;

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
    buf.resize(buf.size() * 2);
  }
  return std::string(buf.data());
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The entry of dir whose name matches name without regard to case; the
// exact name wins, else the first match in sorted order, so the choice does
// not depend on the order the directory lists its entries.
bool FindIgnoringCase(const std::string& dir, std::string_view name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view entry(e->d_name);
    if (!EqualsIgnoringAsciiCase(entry, name)) continue;
    if (entry == name) {
      found = std::string(entry);
      any = true;
      break;
    }
    if (!any || entry < found) found = std::string(entry);
    any = true;
  }
  ::closedir(d);
  return any;
}

// glibc calls the functions of .init_array with (argc, argv, envp).
void CaptureStart(int argc, char** argv, char**) {
  if (argc > 0 && argv && argv[0]) g_argv0 = argv[0];
  g_startCwd = ::getcwd(nullptr, 0);
}
__attribute__((section(".init_array"), used)) void (*g_captureStart)(int, char**, char**) = CaptureStart;

std::string PathList() {
  const char* pathEnv = std::getenv("PATH");
  return pathEnv ? pathEnv : "";
}

}  // namespace

void SetStartPath(const char* argv0) {
  g_startPath = argv0 && *argv0 ? AbsoluteStartPath(argv0, CurrentDirectory(), PathList()) : std::string();
}

std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "/";
  return std::string(path.substr(0, slash + 1));
}

// Drops "." components and repeated '/' of an absolute path.  ".." stays:
// undoing it by hand would be wrong across links.
std::string WithoutDotComponents(const std::string& path) {
  std::string out;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part = std::string_view(path).substr(start, end - start);
    if (!part.empty() && part != ".") {
      out += '/';
      out += part;
    }
    start = end + 1;
  }
  return out.empty() ? "/" : out;
}

std::string AbsoluteStartPath(std::string_view argv0, std::string_view cwd, std::string_view pathList) {
  if (argv0.empty()) return {};
  if (argv0.front() == '/') return WithoutDotComponents(std::string(argv0));
  if (argv0.find('/') != std::string_view::npos) return WithoutDotComponents(JoinPath(cwd, argv0));
  // Found through PATH, as the shell did: the first directory holding an
  // executable file of that name.  An empty entry is the current directory.
  size_t start = 0;
  while (start <= pathList.size()) {
    size_t end = pathList.find(':', start);
    if (end == std::string_view::npos) end = pathList.size();
    std::string dir(pathList.substr(start, end - start));
    if (dir.empty()) dir = std::string(cwd);
    if (dir.front() != '/') dir = JoinPath(cwd, dir);
    const std::string candidate = JoinPath(dir, argv0);
    if (IsExecutableFile(candidate)) return WithoutDotComponents(candidate);
    start = end + 1;
  }
  return WithoutDotComponents(JoinPath(cwd, argv0));
}

std::string ExecutableDirectory() {
  if (!g_testExeDir.empty()) return g_testExeDir;
  std::string path = g_startPath;
  if (path.empty() && g_argv0 && *g_argv0) {
    path = AbsoluteStartPath(g_argv0, g_startCwd ? std::string(g_startCwd) : CurrentDirectory(), PathList());
  }
  if (path.empty()) {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n > 0) path.assign(buf.data(), static_cast<size_t>(n));
  }
  if (path.empty()) return CurrentDirectory() + "/";
  return DirectoryOf(path);
}

void SetExecutableDirectoryForTests(const std::string& dirWithSlash) { g_testExeDir = dirWithSlash; }

std::string ResolveDataPath(std::string_view baseDir, std::string_view nameCp932) {
  std::string name = Cp932ToUtf8(nameCp932);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  const bool absolute = !name.empty() && name.front() == '/';
  const std::string direct = absolute ? name : (baseDir.empty() ? name : JoinPath(baseDir, name));
  if (name.empty() || Exists(direct)) return direct;

  // Walk the components, replacing each one that does not exist by an
  // entry of its directory that matches it without regard to case.
  std::string path = absolute ? std::string("/") : std::string(baseDir);
  size_t start = absolute ? 1 : 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view part = std::string_view(name).substr(start, end - start);
    const bool last = end == name.size();
    if (!part.empty()) {
      std::string next = JoinPath(path, part);
      if (!Exists(next)) {
        std::string found;
        if (part == "." || part == ".." || !FindIgnoringCase(path, part, found)) return direct;
        next = JoinPath(path, found);
      }
      path = std::move(next);
    }
    if (last) break;
    start = end + 1;
  }
  return path;
}

}  // namespace hv::platform
