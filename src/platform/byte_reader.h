// Bounded little-endian reading and writing of file images.  A reader never
// trusts a size, count or offset: every read past the end fails and leaves
// the reader failed, and every read result says whether it succeeded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace hv {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : data_(bytes) {}

  size_t size() const { return data_.size(); }
  size_t offset() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }
  bool ok() const { return ok_; }

  bool seek(size_t off) {
    if (off > data_.size()) return ok_ = false;
    pos_ = off;
    return true;
  }
  bool skip(size_t n) {
    if (n > remaining()) return ok_ = false;
    pos_ += n;
    return true;
  }
  bool read(void* out, size_t n) {
    if (!ok_ || n > remaining()) return ok_ = false;
    if (n) std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool i32(int32_t& v) { return readLE(v); }
  bool u32(uint32_t& v) { return readLE(v); }
  bool i16(int16_t& v) { return readLE(v); }
  bool u16(uint16_t& v) { return readLE(v); }
  bool u8(uint8_t& v) { return read(&v, 1); }
  bool f32(float& v) {
    uint32_t u;
    if (!readLE(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
  }
  std::span<const uint8_t> rest() const { return data_.subspan(pos_); }

 private:
  template <typename T>
  bool readLE(T& v) {
    uint8_t b[sizeof(T)];
    if (!read(b, sizeof b)) return false;
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(b[i]) << (8 * i)));
    std::memcpy(&v, &u, sizeof v);
    return true;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class ByteWriter {
 public:
  std::vector<uint8_t>& bytes() { return out_; }
  const std::vector<uint8_t>& bytes() const { return out_; }
  void write(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void i32(int32_t v) { writeLE(static_cast<uint32_t>(v)); }
  void u32(uint32_t v) { writeLE(v); }
  void i16(int16_t v) { writeLE(static_cast<uint16_t>(v)); }
  void u16(uint16_t v) { writeLE(v); }
  void u8(uint8_t v) { out_.push_back(v); }
  void f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    writeLE(u);
  }

 private:
  template <typename U>
  void writeLE(U u) {
    for (size_t i = 0; i < sizeof(U); ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  std::vector<uint8_t> out_;
};

// The largest game file read: far above any real one, so that a name from
// game data that leads to something endless fails instead of filling memory.
constexpr int64_t kMaxGameFileBytes = int64_t{256} << 20;

// Every read of a game file opens without blocking and takes only regular
// files of at most kMaxGameFileBytes; anything else fails like a file that
// cannot be read.
enum class FileRead { missing, failed, ok };
// At most n bytes from offset on; out holds what was read (nothing unless ok).
FileRead ReadFileRange(const std::string& path, size_t offset, size_t n, std::vector<uint8_t>& out);
// A whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Exactly the first n bytes of a file; false when it holds fewer.
bool ReadFilePrefix(const std::string& path, size_t n, std::vector<uint8_t>& out);

// Writes a whole file through a temporary file renamed over the old one, so
// that a failed write leaves the previous file intact.
bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace hv
