/*
 * Checks that input recorded frame by frame can be saved, loaded and replayed as the same input.
 * RecordStep packs keys and pads into a mask and stores runs of equal masks as (mask, frames)
 * entries in g_recording; SaveRecording writes them behind a seed and a count. LoadRecording puts
 * both back, and ReplayStep then feeds the masks to the game one frame at a time. The buffer, its
 * position, the random generator and the input flags are global, so the fixture resets the process
 * state before each of its tests.
 */
#include "gamedata/recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/handlers.h"
#include "engine/random.h"
#include "platform/byte_reader.h"
#include "core/input_state.h"
#include "core/pad_record.h"
#include "shell/process_state.h"

namespace hv::test {
namespace {

// Runs in a fresh current directory, where the recording files live.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a string
    // literal.
    char tmpl[] = "/tmp/hv_recording_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ResetProcessState();
    for (int32_t& c : g_recording.replayCounters) c = 0;
    // A known starting seed; tests that look at the seed set their own.
    SetRecordingSeed(1);
  }
  void TearDown() override {
    // Leaves the directory before deleting it, so the process does not stay in one that is gone.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // A failed ASSERT here returns from this helper alone; the calling test is marked as failed but
  // runs on.
  static void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileAtomically(name, bytes));
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value.
  static std::vector<uint8_t> FileBytes(const std::string& name) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(ReadWholeFile(name, b));
    return b;
  }
  // The 8 bytes in front of the entries: the seed, then the number of entries. An entry takes
  // another 8 bytes, mask before frames.
  static std::vector<uint8_t> Header(int32_t seed, int32_t count) {
    ByteWriter w;
    w.i32(seed);
    w.i32(count);
    return w.bytes();
  }

  // One frame of replay as the frame loop runs it: the drain (no events here)
  // counts the held keys, the replay step, the game reads, the flags clear.
  struct Frame {
    int32_t ret;
    uint16_t mask;
    int32_t up, right, down, left;
  };
  // The mask and the counters must be read between ReplayStep and ClearFrameInputFlags, while the
  // replayed flags are still set. The hold counters outlive the clearing: they grow from frame to
  // frame while a key stays down and fall to 0 once it is up.
  static Frame ReplayFrame() {
    Frame f{};
    DrainInputEvents();
    f.ret = ReplayStep();
    f.mask = BuildInputMask();
    f.up = g_holdCounters[kHoldUp];
    f.right = g_holdCounters[kHoldRight];
    f.down = g_holdCounters[kHoldDown];
    f.left = g_holdCounters[kHoldLeft];
    ClearFrameInputFlags();
    return f;
  }

  std::filesystem::path dir_, old_;
};

// Five frames without input, then three frames of up: (0, 5), (1, 3), (255, 0).
TEST_F(RecordingTest, RecordsSavesAndReplaysTheScript) {
  SetRecordingSeed(4242);
  ResetRecording();
  EXPECT_EQ(RandomState(), 4242u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RecordStep(), 1);
  g_keys.up = 1;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordStep(), 1);
  g_keys.up = 0;
  EXPECT_EQ(g_recording.entries[0].mask, 0);
  EXPECT_EQ(g_recording.entries[0].frames, 5);
  EXPECT_EQ(g_recording.entries[1].mask, 1);
  EXPECT_EQ(g_recording.entries[1].frames, 3);
  EXPECT_EQ(g_recording.entries[2].mask, kRecordingEndMask);
  // The position is the entry being filled, not the number of entries; the end marker sits one
  // slot after it.
  EXPECT_EQ(g_recording.position, 1);

  ASSERT_EQ(SaveRecording(7), 1);
  ByteWriter expected;
  // Seed, then count 3: entries 0 and 1 plus the end marker. The (mask, frames) pairs follow.
  for (int32_t v : {4242, 3, 0, 5, 1, 3, 255, 0}) expected.i32(v);
  EXPECT_EQ(FileBytes("record7.dat"), expected.bytes());

  // Replay under another seed and a scrambled buffer: the file restores both.
  SetRecordingSeed(9);
  ResetRecording();
  // Moves the generator off its seed, so the 4242 below has to come from the load.
  DrawRandom();
  ASSERT_EQ(LoadRecording(7), 1);
  EXPECT_EQ(RecordingSeed(), 4242);
  EXPECT_EQ(RandomState(), 4242u);
  for (int i = 0; i < 5; ++i) {
    const Frame f = ReplayFrame();
    EXPECT_EQ(f.ret, 1);
    EXPECT_EQ(f.mask, 0);
    EXPECT_EQ(f.up, 0);
  }
  // The up counter climbs 1, 2, 3 as it would for a key really held down.
  for (int i = 1; i <= 3; ++i) {
    const Frame f = ReplayFrame();
    EXPECT_EQ(f.ret, 1);
    EXPECT_EQ(f.mask, 1);
    EXPECT_EQ(f.up, i);
  }
  // Stepping on after the end keeps returning 0 and gives no input, so a caller may ask again.
  for (int i = 0; i < 3; ++i) {
    const Frame f = ReplayFrame();
    EXPECT_EQ(f.ret, 0);
    EXPECT_EQ(f.mask, 0);
    EXPECT_EQ(f.up, 0);
  }
  EXPECT_EQ(g_recording.position, kRecordingEnded);
}

// After a reset, entry 0 has mask 0 and no frames. Input on the very first frame differs from that
// mask, so it opens entry 1 and leaves entry 0 as it is.
TEST_F(RecordingTest, FirstFrameWithInputLeavesAnEmptyFirstEntry) {
  ResetRecording();
  g_keys.z = 1;
  g_pads[1].logical[6] = 1;
  EXPECT_EQ(RecordStep(), 1);
  EXPECT_EQ(g_recording.entries[0].mask, 0);
  EXPECT_EQ(g_recording.entries[0].frames, 0);
  // Keyboard and pad go into one mask: 0x20 | 0x400 = 0x420.
  EXPECT_EQ(g_recording.entries[1].mask, 0x20 | 0x400);
  EXPECT_EQ(g_recording.entries[1].frames, 1);
  // Space is not recorded.
  g_keys = KeyFlags{};
  g_pads[1].logical[6] = 0;
  // Releasing z and the pad button changes the mask from 0x420 to 0, which opens entry 2; space
  // adds no bit to it.
  g_keys.space = 1;
  EXPECT_EQ(RecordStep(), 1);
  EXPECT_EQ(g_recording.entries[2].mask, 0);
}

TEST_F(RecordingTest, FileWithoutEndMarkerStopsAfterItsLastEntry) {
  std::vector<uint8_t> b = Header(5, 2);
  ByteWriter w;
  for (int32_t v : {2, 1, 8, 2}) w.i32(v);
  b.insert(b.end(), w.bytes().begin(), w.bytes().end());
  WriteFile("record3.dat", b);
  ASSERT_EQ(LoadRecording(3), 1);
  // The load puts end markers behind the entries it read; the first free slot and the last one are
  // looked at.
  EXPECT_EQ(g_recording.entries[2].mask, kRecordingEndMask);
  EXPECT_EQ(g_recording.entries[kRecordingEntries - 1].mask, kRecordingEndMask);
  Frame f = ReplayFrame();
  EXPECT_EQ(f.ret, 1);
  EXPECT_EQ(f.mask, 2);
  // Mask 2 is right and mask 8 is left. When the entry changes, the right counter drops to 0 and
  // the left one starts at 1.
  EXPECT_EQ(f.right, 1);
  f = ReplayFrame();
  EXPECT_EQ(f.mask, 8);
  EXPECT_EQ(f.right, 0);
  EXPECT_EQ(f.left, 1);
  f = ReplayFrame();
  EXPECT_EQ(f.left, 2);
  f = ReplayFrame();
  EXPECT_EQ(f.ret, 0);
  EXPECT_EQ(f.left, 0);
}

// An entry whose frames are used up hands over to the next entry in the
// same frame, and that entry is replayed once whatever its count: an entry
// of 0 or fewer frames shows for one frame, and no count runs below 0.
TEST_F(RecordingTest, EntriesWithoutFramesShowForOneFrame) {
  struct Case {
    const char* what;
    std::vector<int32_t> entries;  // mask, frames pairs
    std::vector<uint16_t> masks;   // what the replayed frames show
  };
  // The first entry is the exception: in the second case (0, 0) is already used up at the first
  // step, so the first frame shows (1, 0). Then come two frames of 4, one of 1 for the count of
  // -3, and one of 8.
  const Case cases[] = {
      {"a 0-frame entry between others", {0, 2, 4, 0, 1, 2, 255, 0}, {0, 0, 4, 1, 1}},
      {"0 and negative counts", {0, 0, 1, 0, 4, 2, 1, -3, 8, 1, 255, 0}, {1, 4, 4, 1, 8}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = Header(1, static_cast<int32_t>(c.entries.size() / 2));
    ByteWriter w;
    for (int32_t v : c.entries) w.i32(v);
    b.insert(b.end(), w.bytes().begin(), w.bytes().end());
    WriteFile("record1.dat", b);
    ASSERT_EQ(LoadRecording(1), 1) << c.what;
    for (uint16_t m : c.masks) {
      const Frame f = ReplayFrame();
      EXPECT_EQ(f.ret, 1) << c.what;
      EXPECT_EQ(f.mask, m) << c.what;
    }
    EXPECT_EQ(ReplayFrame().ret, 0) << c.what;
    // Replay counts the frames down in the buffer itself, so a positive count ends at 0 while 0
    // and -3 stay as they were. Another replay needs another load.
    for (size_t k = 1; k < c.entries.size(); k += 2)
      EXPECT_EQ(g_recording.entries[k / 2].frames, std::min(c.entries[k], 0)) << c.what << " entry " << k / 2;
  }
}

TEST_F(RecordingTest, FullBufferRecordsNothingMoreAndSavesWhole) {
  ResetRecording();
  // Every frame a new mask: one entry per frame.
  int32_t frames = 0;
  while (g_recording.position < kRecordingEntries - 1) {
    // Starts with up pressed: a first mask of 0 would match entry 0 and add a frame to it instead
    // of opening entry 1.
    g_keys.up = (frames & 1) ^ 1;
    ASSERT_EQ(RecordStep(), 1);
    ++frames;
  }
  EXPECT_EQ(frames, kRecordingEntries - 1);
  const int32_t lastMask = g_recording.entries[kRecordingEntries - 1].mask;
  const int32_t lastFrames = g_recording.entries[kRecordingEntries - 1].frames;
  // One more change of mask would need a slot past the buffer, so the step returns 0 and recording
  // ends for good.
  g_keys.up = 1 - g_keys.up;
  EXPECT_EQ(RecordStep(), 0);
  EXPECT_EQ(g_recording.position, kRecordingEnded);
  for (int i = 0; i < 3; ++i) {
    g_keys.up = 1 - g_keys.up;
    EXPECT_EQ(RecordStep(), 0);
  }
  EXPECT_EQ(g_recording.entries[kRecordingEntries - 1].mask, lastMask);
  EXPECT_EQ(g_recording.entries[kRecordingEntries - 1].frames, lastFrames);

  ASSERT_EQ(SaveRecording(2), 1);
  const std::vector<uint8_t> bytes = FileBytes("record2.dat");
  // The last slot holds real input, so the file has no end marker and its count is the full
  // buffer.
  ASSERT_EQ(bytes.size(), 8u + 8u * kRecordingEntries);
  int32_t count = 0;
  std::memcpy(&count, bytes.data() + 4, 4);
  EXPECT_EQ(count, kRecordingEntries);

  // Read back, it replays to the buffer's end and stops there.
  ASSERT_EQ(LoadRecording(2), 1);
  int32_t replayed = 0;
  while (ReplayFrame().ret == 1) ++replayed;
  EXPECT_EQ(replayed, kRecordingEntries - 1);  // entry 0 held no frame
}

TEST_F(RecordingTest, SaveAtTheLastEntryStaysInsideTheBuffer) {
  ResetRecording();
  g_recording.position = kRecordingEntries - 1;
  // Entries 0 to position plus an end marker would make kRecordingEntries + 1, so the marker is
  // left out here.
  ASSERT_EQ(SaveRecording(4), 1);
  EXPECT_EQ(FileBytes("record4.dat").size(), 8u + 8u * kRecordingEntries);
}

TEST_F(RecordingTest, BadFilesAreRefusedAndChangeNothing) {
  ResetRecording();
  g_keys.left = 1;
  RecordStep();
  // Recording seed and generator state get different values, neither of them the 8 used in the
  // files, so a change to either one is seen.
  SetRecordingSeed(31);
  SeedRandom(555);
  const std::vector<RecordingEntry> before(g_recording.entries, g_recording.entries + 4);

  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"negative count", Header(8, -1)},
      {"count above the buffer", Header(8, kRecordingEntries + 1)},
      {"huge count", Header(8, INT32_MAX)},
      {"short header", {1, 0, 0, 0, 2, 0}},
      {"empty file", {}},
  };
  // The headers with large counts carry no entries, but that is not why they fail: a short file
  // with an allowed count loads, as the next test shows.
  for (const auto& c : cases) {
    WriteFile("record9.dat", c.bytes);
    EXPECT_EQ(LoadRecording(9), 0) << c.what;
    EXPECT_EQ(RecordingSeed(), 31) << c.what;
    EXPECT_EQ(RandomState(), 555u) << c.what;
    EXPECT_EQ(g_recording.position, 1) << c.what;
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(g_recording.entries[i].mask, before[i].mask) << c.what;
      EXPECT_EQ(g_recording.entries[i].frames, before[i].frames) << c.what;
    }
  }
  EXPECT_EQ(LoadRecording(123), 0);  // no such file
  EXPECT_EQ(RecordingSeed(), 31);
}

TEST_F(RecordingTest, FileShorterThanItsCountGivesItsWholeEntries) {
  std::vector<uint8_t> b = Header(6, 10);
  ByteWriter w;
  // Five words are 20 bytes. The lone mask 4 has no frame count and is dropped, so slot 2 becomes
  // an end marker.
  for (int32_t v : {1, 2, 2, 1, 4}) w.i32(v);  // two entries and half of a third
  b.insert(b.end(), w.bytes().begin(), w.bytes().end());
  WriteFile("record0.dat", b);
  ASSERT_EQ(LoadRecording(0), 1);
  EXPECT_EQ(g_recording.entries[1].mask, 2);
  EXPECT_EQ(g_recording.entries[2].mask, kRecordingEndMask);
  EXPECT_EQ(g_recording.entries[2].frames, 0);

  // A count of exactly the buffer's size is accepted.
  WriteFile("record0.dat", Header(6, kRecordingEntries));
  EXPECT_EQ(LoadRecording(0), 1);
}

// The random-seed command sets the seed recordings store and reset to.
TEST_F(RecordingTest, RandomSeedCommandSetsTheRecordingSeed) {
  CmdRandomSeed(0, 77, 0, 0, 0);
  // Moves the generator away from 77, so the reset has to bring the seed back.
  DrawRandom();
  ResetRecording();
  EXPECT_EQ(RandomState(), 77u);
  ASSERT_EQ(SaveRecording(1), 1);
  const std::vector<uint8_t> bytes = FileBytes("record1.dat");
  // Has to be an ASSERT: the memcpy below reads from these bytes.
  ASSERT_GE(bytes.size(), 8u);
  int32_t seed = 0;
  std::memcpy(&seed, bytes.data(), 4);
  EXPECT_EQ(seed, 77);
}

TEST(RecordingFiles, NamesAndImages) {
  EXPECT_EQ(RecordingFileName(0), "record0.dat");
  EXPECT_EQ(RecordingFileName(12), "record12.dat");
  EXPECT_EQ(RecordingFileName(-3), "record-3.dat");
  const RecordingEntry entries[] = {{0, 3}, {0x8001, 2}, {255, 0}};
  // Goes through memory only. Bit 15 in 0x8001 would turn the mask negative if it were read as
  // signed 16 bits, and the 255 entry comes back as an ordinary third entry.
  const std::vector<uint8_t> image = SerializeRecording(-7, entries);
  int32_t seed = 0;
  std::vector<RecordingEntry> back;
  ASSERT_TRUE(ParseRecordingFile(image, seed, back));
  EXPECT_EQ(seed, -7);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].mask, 0x8001);
  EXPECT_EQ(back[1].frames, 2);
}

TEST(RecordingReplay, SetsReplayFlagsOfEveryMaskBit) {
  ResetRecording();
  // The value is 0xFF0F: bits 0-3 and 8-15. Its low byte is not 255, and bit k must set replay
  // flag k.
  g_recording.entries[0] = {0xFFFF & ~0xF0, 1};  // not 255: directions and buttons 5-12
  ClearFrameInputFlags();
  ASSERT_EQ(ReplayStep(), 1);
  for (int k = 0; k < kReplayFlagCount; ++k) EXPECT_EQ(g_replayFlags[k], (k < 4 || k >= 8) ? 1 : 0) << k;
  EXPECT_EQ(BuildInputMask(), 0xFFFF & ~0xF0);
  // There is no fixture here to tidy up, so the flags are cleared by hand for the tests that
  // follow.
  ClearFrameInputFlags();
}

}  // namespace
}  // namespace hv::test
