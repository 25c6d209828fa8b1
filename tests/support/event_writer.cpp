/*
 * Turns event data held in structs into file bytes. The data flows one way: header, records and
 * trailer are flattened to int32 fields in file order, the result is zero-run coded behind its
 * decoded length, and the whole goes to WriteFileAtomically. The header is written as given and
 * not checked against the records, so a fixture can make the two disagree.
 */
#include "support/event_writer.h"

#include "platform/byte_reader.h"

namespace hv::test {

std::vector<uint8_t> EncodeZeroRun(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != 0) {
      out.push_back(bytes[i++]);
      continue;
    }
    size_t run = 0;
    // The count has to fit in one byte, so a longer run is split: 300 zeros become 0, 255, 0, 45.
    while (i < bytes.size() && bytes[i] == 0 && run < 255) {
      ++run;
      ++i;
    }
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(run));
  }
  return out;
}

EventFile MakeEventFile(std::vector<ObjectRecord> records) {
  EventFile f;
  f.header.count = static_cast<int32_t>(records.size());
  f.header.mainPassCount = f.header.count;
  f.records = std::move(records);
  return f;
}

std::vector<uint8_t> DecodedEventData(const EventFile& file) {
  ByteWriter w;
  const EventDataHeader& h = file.header;
  for (int32_t v : {h.count, h.mainPassCount, h.reserved1, h.reserved2, h.layerFirst, h.layerCount}) w.i32(v);
  for (const ObjectRecord& r : file.records) {
    for (int32_t v : r.w) w.i32(v);
  }
  const EventDataTrailer& t = file.trailer;
  for (int32_t v : {t.areaLeft, t.areaTop, t.areaRight, t.areaBottom, t.colourKey}) w.i32(v);
  return w.bytes();
}

std::vector<uint8_t> EventFileImage(std::span<const uint8_t> decoded) {
  ByteWriter w;
  w.i32(static_cast<int32_t>(decoded.size()));
  const std::vector<uint8_t> codes = EncodeZeroRun(decoded);
  w.write(codes.data(), codes.size());
  return w.bytes();
}

std::vector<uint8_t> EventFileBytes(const EventFile& file) { return EventFileImage(DecodedEventData(file)); }

bool WriteEventFile(const std::string& path, const EventFile& file) {
  return WriteFileAtomically(path, EventFileBytes(file));
}

}  // namespace hv::test
