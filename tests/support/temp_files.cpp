/*
 * Gives tests throwaway directories and a way to run inside one. Setting up throws on failure,
 * while both destructors go through error codes so that cleanup cannot throw. A directory scope
 * should end before the directory it entered is deleted.
 */
#include "support/temp_files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/byte_reader.h"

namespace hv::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/hvtest-XXXXXX";
  // mkdtemp replaces the X's in place, so templ holds the real name afterwards.
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, std::span<const uint8_t> bytes) const {
  const fs::path p = fs::path(path_) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream bad too, so one test covers opening and writing.
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempDir::write(const std::string& name, const std::string& text) const {
  write(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void TempDir::mkdir(const std::string& name) const { fs::create_directories(fs::path(path_) / name); }

// The old directory is recorded before the change.
CurrentDirScope::CurrentDirScope(const std::string& dir) : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}

CurrentDirScope::~CurrentDirScope() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> out;
  ReadWholeFile(path, out);
  return out;
}

}  // namespace hv::test
