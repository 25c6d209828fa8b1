// Event data files: the zero-run coded header, records and trailer of a
// scene's objects, and include files that replace include references.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hv {

// Decodes zero-run coded bytes into at most size bytes; out holds what was
// decoded (shorter than size when the codes end early).  Returns false when
// the codes stand for more than size bytes (nothing past size is decoded).
bool DecodeZeroRun(std::span<const uint8_t> coded, size_t size, std::vector<uint8_t>& out);

// Decodes a whole event data file image (int32 S, then the codes) into
// decoded and gives its record count N.  False for an image that cannot be
// a table: fewer than 4 bytes, S < 24, N < 0, S < 24 + 1032 N + 20, codes
// standing for more than S bytes, or codes ending before the trailer.
bool DecodeEventData(std::span<const uint8_t> file, std::vector<uint8_t>& decoded, int32_t& count);

// Installs a decoded file image as the object table (N + 1 records) with
// its header and trailer and resets the spare record.  False when the image
// cannot be decoded; g_objects is then left empty and nothing is shown.
bool LoadEventDataFromBytes(std::span<const uint8_t> file);

// Reads, decodes and installs an event data file as the object table, with
// the header and trailer.  name is the CP932 name from game data, opened
// relative to the current directory.  On failure: message, fatal flag,
// g_objects left empty.
void LoadEventDataFile(const std::string& name);

// Zeroes the working fields of the spare record.
void ResetSpareEventRecord();

// Replaces every include reference of the table by records of the named
// files.  On failure: messages, fatal flag; records copied before the
// failure stay.
void LoadIncludeEvents();

}  // namespace hv
