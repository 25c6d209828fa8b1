#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/byte_reader.h"

namespace hv {

namespace {

// Opens a game file for reading without blocking: names come from game
// data, so a FIFO, a device or a directory must fail at once instead of
// hanging the player or reading for ever.  Only regular files of at most
// kMaxGameFileBytes are read.  -1 and missing = true when nothing by that
// name can be opened; -1 and missing = false when it is not a file to read.
int OpenGameFile(const std::string& path, int64_t& size, bool& missing) {
  missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    missing = true;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || st.st_size > kMaxGameFileBytes) {
    ::close(fd);
    return -1;
  }
  size = st.st_size;
  return fd;
}

// Reads up to n bytes from fd at its position; false on a read error.
bool ReadUpTo(int fd, size_t n, std::vector<uint8_t>& out) {
  uint8_t buf[65536];
  while (out.size() < n) {
    const ssize_t got = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    out.insert(out.end(), buf, buf + got);
  }
  return true;
}

}  // namespace

FileRead ReadFileRange(const std::string& path, size_t offset, size_t n, std::vector<uint8_t>& out) {
  out.clear();
  int64_t size = 0;
  bool missing = false;
  const int fd = OpenGameFile(path, size, missing);
  if (fd < 0) return missing ? FileRead::missing : FileRead::failed;
  bool ok = offset == 0 || (offset <= static_cast<size_t>(INT64_MAX) &&
                            ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset));
  // A file that grows past the cap while it is read is refused too.
  const size_t want = std::min<size_t>(n, static_cast<size_t>(kMaxGameFileBytes) + 1);
  ok = ok && ReadUpTo(fd, want, out) && out.size() + offset <= static_cast<size_t>(kMaxGameFileBytes);
  ::close(fd);
  if (!ok) out.clear();
  return ok ? FileRead::ok : FileRead::failed;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  return ReadFileRange(path, 0, SIZE_MAX, out) == FileRead::ok;
}

bool ReadFilePrefix(const std::string& path, size_t n, std::vector<uint8_t>& out) {
  return ReadFileRange(path, 0, n, out) == FileRead::ok && out.size() == n;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
  // One temporary name per target: a write cut short by a kill leaves at
  // most this one file behind, and the next write of the target reuses it.
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (fsync(fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace hv
