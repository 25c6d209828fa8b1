// Writers of zero-run coded event data files (and include files, which
// have the same form) for fixtures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/object_record.h"
#include "engine/object_table.h"

namespace hv::test {

// Zero-run codes of bytes: non-zero bytes as they are, each run of zeros as
// pairs (0, n) of at most 255.
std::vector<uint8_t> EncodeZeroRun(std::span<const uint8_t> bytes);

struct EventFile {
  EventDataHeader header{};  // header.count is written as given
  std::vector<ObjectRecord> records;
  EventDataTrailer trailer{};
};

// An event file of records with header count = main-pass count =
// records.size() and an all-zero trailer.
EventFile MakeEventFile(std::vector<ObjectRecord> records);

// The decoded data: header, records, trailer.
std::vector<uint8_t> DecodedEventData(const EventFile& file);

// A whole file image: int32 S = decoded.size(), then the codes of decoded.
std::vector<uint8_t> EventFileImage(std::span<const uint8_t> decoded);

// EventFileImage(DecodedEventData(file)).
std::vector<uint8_t> EventFileBytes(const EventFile& file);

// Writes EventFileBytes(file) to path; false when it cannot be written.
bool WriteEventFile(const std::string& path, const EventFile& file);

}  // namespace hv::test
