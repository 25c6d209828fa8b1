// Temporary directories for fixtures, and a scope that makes a directory
// the current one (event data and include names are opened relative to it).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hv::test {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory with a trailing '/'.
  const std::string& path() const { return path_; }
  // path() + name.
  std::string file(const std::string& name) const { return path_ + name; }
  // Writes bytes (or text) to path() + name, making folders on the way.
  void write(const std::string& name, std::span<const uint8_t> bytes) const;
  void write(const std::string& name, const std::string& text) const;
  // Makes the folder path() + name (and its parents).
  void mkdir(const std::string& name) const;

 private:
  std::string path_;
};

// Makes dir the current directory for the scope's lifetime.
class CurrentDirScope {
 public:
  explicit CurrentDirScope(const std::string& dir);
  ~CurrentDirScope();
  CurrentDirScope(const CurrentDirScope&) = delete;
  CurrentDirScope& operator=(const CurrentDirScope&) = delete;

 private:
  std::string previous_;
};

// The whole file at path (empty when it cannot be read).
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace hv::test
