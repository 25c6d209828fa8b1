// Zero-run decoding speed of event data, against memcpy of the decoded
// bytes as the memory-bandwidth limit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gamedata/event_data.h"
#include "support/event_writer.h"
#include "support/records.h"

namespace {

// Decoded data shaped like a scene: 2000 records, mostly zero words with a
// few fields set, as editors write them.
std::vector<uint8_t> SceneLikeData() {
  std::vector<hv::ObjectRecord> records;
  for (int k = 0; k < 2000; ++k) {
    hv::ObjectRecord r = hv::test::PlainObject();
    r.set_cInitX(k * 3);
    r.set_cInitY(k * 7 % 480);
    r.set_dDrawFn(1 + k % 5);
    r.set_dSXsize(32.0f);
    r.set_dSYsize(32.0f);
    r.set_dZoom(100.0f);
    r.set_b(k % 64, k);
    records.push_back(r);
  }
  return hv::test::DecodedEventData(hv::test::MakeEventFile(std::move(records)));
}

void BM_DecodeZeroRun(benchmark::State& state) {
  const std::vector<uint8_t> decoded = SceneLikeData();
  const std::vector<uint8_t> coded = hv::test::EncodeZeroRun(decoded);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    hv::DecodeZeroRun(coded, decoded.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(decoded.size()));
}
BENCHMARK(BM_DecodeZeroRun);

void BM_MemcpyReference(benchmark::State& state) {
  const std::vector<uint8_t> decoded = SceneLikeData();
  std::vector<uint8_t> out(decoded.size());
  for (auto _ : state) {
    std::memcpy(out.data(), decoded.data(), decoded.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(decoded.size()));
}
BENCHMARK(BM_MemcpyReference);

}  // namespace
