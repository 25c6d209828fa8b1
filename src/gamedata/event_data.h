// Event data files: the zero-run coded header, records and trailer of a
// scene's objects, and include files that replace include references.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hv {

// Decodes zero-run coded bytes into at most size bytes; out holds what was
// decoded (shorter than size when the codes end early).
void DecodeZeroRun(std::span<const uint8_t> coded, size_t size, std::vector<uint8_t>& out);

// Reads, decodes and installs an event data file as the object table, with
// the header and trailer.  On failure: message, fatal flag.
void LoadEventDataFile(const std::string& name);

// Zeroes the working fields of the spare record.
void ResetSpareEventRecord();

// Replaces every include reference of the table by records of the named
// files.  On failure: messages, fatal flag.
void LoadIncludeEvents();

}  // namespace hv
