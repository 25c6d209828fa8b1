/*
 * Tests the zero-run decoder on byte arrays, then the event data loader on real files. The fixture
 * writes files into a temporary directory that is made current, loads them by name and compares
 * the global table, header and trailer with what was written. Failures are judged by g_fatal, by
 * the captured message boxes and by what remains in the table. These outlive a single load, so
 * loops over cases clear the boxes and g_fatal before the load they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/object_table.h"
#include "gamedata/event_data.h"
#include "core/system.h"
#include "platform/byte_reader.h"
#include "support/event_writer.h"
#include "support/message_capture.h"
#include "support/records.h"
#include "support/temp_files.h"

namespace hv {
namespace {

// Expected text when the main event file cannot be used. The next constant, with the added words
// in parentheses, is for a file named by an include record, so the two failures can be told apart.
const char* const kOpenFailed = "イベントデータファイルが開けませんでした。\nアプリケーションを終了します。";
const char* const kIncludeFailed =
    "イベントデータファイルが開けませんでした。(インクルードイベント)\nアプリケーションを終了します。";

using Bytes = std::vector<uint8_t>;

// A non-zero byte stands for itself, and a 0 is followed by a count of zeros: {3, 0, 2} decodes to
// 3, 0, 0. The decoder returns false when the codes produce more than the given size, and the
// output then keeps the part that fitted.
TEST(ZeroRun, DecodesLiteralsRunsAndEnds) {
  struct Case {
    const char* what;
    Bytes coded;
    size_t size;
    Bytes decoded;
    bool fits;
  };
  const Case cases[] = {
      {"literals only", {1, 2, 255, 7}, 100, {1, 2, 255, 7}, true},
      {"0, 0 is nothing", {5, 0, 0, 6}, 100, {5, 6}, true},
      {"0, 1 is one zero", {0, 1}, 100, {0}, true},
      {"0, 255 is 255 zeros", {0, 255}, 300, Bytes(255, 0), true},
      {"trailing lone 0 is nothing", {9, 0}, 100, {9}, true},
      {"codes ending early leave it short", {3, 0, 2}, 100, {3, 0, 0}, true},
      {"exactly the size", {1, 0, 3}, 4, {1, 0, 0, 0}, true},
      {"literal past the size", {1, 2, 3}, 2, {1, 2}, false},
      {"run past the size", {1, 0, 10}, 4, {1, 0, 0, 0}, false},
      {"empty", {}, 10, {}, true},
  };
  for (const Case& c : cases) {
    // The output starts with a leftover byte to show that decoding replaces the contents and does
    // not append to them.
    Bytes out{42};
    EXPECT_EQ(DecodeZeroRun(c.coded, c.size, out), c.fits) << c.what;
    EXPECT_EQ(out, c.decoded) << c.what;
  }
}

TEST(ZeroRun, EncoderSplitsLongRunsAndRoundTrips) {
  Bytes data(300, 0);
  data.push_back(7);
  // A count is one byte, so 300 zeros need two runs, 255 and 45.
  EXPECT_EQ(test::EncodeZeroRun(data), (Bytes{0, 255, 0, 45, 7}));
  Bytes mixed;
  // Mixes literals with scattered zeros, then ends in a run of 600 zeros, which has to be split
  // into 255, 255 and 90.
  for (int k = 0; k < 2000; ++k) mixed.push_back(static_cast<uint8_t>((k * 37) % 11 == 0 ? 0 : k * 13));
  mixed.insert(mixed.end(), 600, 0);
  Bytes out;
  EXPECT_TRUE(DecodeZeroRun(test::EncodeZeroRun(mixed), mixed.size(), out));
  EXPECT_EQ(out, mixed);
}

// A plain object marked by its initial x; Marks() lists the marks of the
// table, -1 for an include reference.
ObjectRecord Marked(int32_t id) {
  ObjectRecord r = test::PlainObject();
  r.set_cInitX(id);
  return r;
}

std::vector<int32_t> Marks() {
  std::vector<int32_t> out;
  // count() leaves out the spare record that sits after the real ones, so the spare never appears
  // in the list.
  for (int32_t i = 0; i < g_objects.count(); ++i) {
    const ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    out.push_back(r.kind() == kKindInclude ? -1 : r.cInitX());
  }
  return out;
}

class EventDataFiles : public testing::Test {
 protected:
  // A failed ASSERT leaves only this helper: the test is marked as failed but carries on to its
  // next statement.
  void Write(const std::string& name, const std::vector<ObjectRecord>& records) {
    ASSERT_TRUE(test::WriteEventFile(dir_.file(name), test::MakeEventFile(records)));
  }
  // Marks run upward from firstId, so ("inc.evt", 100, 4) gives 100 to 103 and a copied record
  // reveals its source index.
  void WriteMarked(const std::string& name, int32_t firstId, int n) {
    std::vector<ObjectRecord> records;
    for (int k = 0; k < n; ++k) records.push_back(Marked(firstId + k));
    Write(name, records);
  }
  // Loads name with its includes, as the scene loader does.
  void Load(const std::string& name) {
    LoadEventDataFile(name);
    // Includes are expanded only while g_fatal is false, so a test that has already caused a
    // failure must clear the flag before calling this again.
    if (!g_fatal) LoadIncludeEvents();
  }

  // Must be declared before cd_, which is initialised from its path. Members are destroyed in
  // reverse order, so cd_ goes first, while the directory object still exists.
  test::TempDir dir_;
  test::CurrentDirScope cd_{dir_.path()};
  test::MessageCapture boxes_;
};

TEST_F(EventDataFiles, InstallsHeaderRecordsSpareAndTrailer) {
  test::EventFile f = test::MakeEventFile({Marked(10), Marked(11), test::Program({{1, 2, 3, 4, 5}})});
  // The first header field is the record count and has to agree with the three records; the other
  // values are distinct, so that a mix-up between fields would show.
  f.header = EventDataHeader{3, 2, 77, 78, 1, 2};
  f.trailer = EventDataTrailer{0, 10, 640, 470, 0x332211 << 8 | 2};
  ASSERT_TRUE(test::WriteEventFile(dir_.file("Scene1.EVT"), f));
  LoadEventDataFile("scene1.evt");  // names match without regard to case
  EXPECT_FALSE(g_fatal);
  EXPECT_TRUE(boxes_.shown().empty());
  // Three records from the file plus the spare make four entries, while count() reports only the
  // three.
  ASSERT_EQ(g_objects.records.size(), 4u);
  EXPECT_EQ(g_objects.count(), 3);
  EXPECT_EQ(std::memcmp(&g_eventHeader, &f.header, sizeof f.header), 0);
  EXPECT_EQ(std::memcmp(&g_eventTrailer, &f.trailer, sizeof f.trailer), 0);
  EXPECT_EQ(std::memcmp(g_objects.records.data(), f.records.data(), 3 * sizeof(ObjectRecord)), 0);
  const ObjectRecord& spare = *g_objects.spare();
  EXPECT_EQ(spare.dDrawFn(), 0);
  EXPECT_EQ(spare.dBMPID(), 0);
  EXPECT_EQ(spare.dZoom(), 0.0f);
  EXPECT_EQ(spare.moveMode(), 0);
}

TEST_F(EventDataFiles, EmptyFileHoldsOnlyTheSpare) {
  test::EventFile f = test::MakeEventFile({});
  f.header.layerFirst = 5;
  f.trailer.areaRight = 320;
  ASSERT_TRUE(test::WriteEventFile(dir_.file("empty.evt"), f));
  // Stale header values are planted, so a load that skipped the header of an empty file would
  // leave a count of 9.
  g_eventHeader = EventDataHeader{9, 9, 9, 9, 9, 9};
  Load("empty.evt");
  EXPECT_FALSE(g_fatal);
  EXPECT_EQ(g_objects.records.size(), 1u);
  EXPECT_EQ(g_eventHeader.count, 0);
  EXPECT_EQ(g_eventHeader.layerFirst, 5);
  EXPECT_EQ(g_eventTrailer.areaRight, 320);
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(EventDataFiles, ResetSpareZeroesExactlyItsWorkingFields) {
  WriteMarked("a.evt", 1, 2);
  LoadEventDataFile("a.evt");
  ObjectRecord& spare = *g_objects.spare();
  // With every byte at 0xFF an untouched word reads as -1, so each word shows whether the reset
  // cleared it.
  std::memset(spare.bytes(), 0xFF, kRecordBytes);
  ResetSpareEventRecord();
  const int zeroed[] = {3,  8,  9,  12, 13, 14, 15, 16, 17, 20, 23, 24, 25, 26, 28, 30, 33, 34, 35, 36, 41,
                        42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 75, 247, 248, 249, 251, 255, 256};
  for (int word = 0; word < kRecordWords; ++word) {
    const bool isZeroed = std::find(std::begin(zeroed), std::end(zeroed), word) != std::end(zeroed);
    if (word == rf::anim || word == rf::frame) {
      // These two words hold a 16-bit value in the low half; the reset clears that half and must
      // keep the upper one.
      EXPECT_EQ(static_cast<uint32_t>(spare.i(word)), 0xFFFF0000u) << "only the low half of word " << word;
    } else {
      EXPECT_EQ(spare.i(word), isZeroed ? 0 : -1) << "word " << word;
    }
  }
  // The real records are not touched.
  EXPECT_EQ(g_objects.records[1].cInitX(), 2);
}

TEST_F(EventDataFiles, BadFilesFailLikeUnopenableOnes) {
  const Bytes good = test::DecodedEventData(test::MakeEventFile({Marked(1), Marked(2)}));
  // Patches an int inside the decoded data; offset 0 is the record count N. The image helper below
  // instead patches S, the decoded size in the file's first four bytes, and leaves the codes
  // alone.
  auto withInt = [&](size_t offset, int32_t v) {
    Bytes d = good;
    std::memcpy(d.data() + offset, &v, 4);
    return d;
  };
  auto image = [](const Bytes& decoded, int32_t size) {
    Bytes img = test::EventFileImage(decoded);
    std::memcpy(img.data(), &size, 4);
    return img;
  };
  const int32_t S = static_cast<int32_t>(good.size());
  Bytes pastS = test::EventFileImage(good);
  pastS.push_back(9);  // one literal more than S holds
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each case breaks one rule about S, N or the codes. For N near the int limit, count times
  // record size no longer fits in 32 bits, so it must be refused without a wrapped product passing
  // the size check.
  const Case cases[] = {
      {"empty file", {}},
      {"only part of S", {0x10, 0}},
      {"S below the header", image(good, 23)},
      {"negative S", image(good, -5)},
      {"negative N", test::EventFileImage(withInt(0, -1))},
      {"N too large for S", test::EventFileImage(withInt(0, 3))},
      {"N near the int limit", test::EventFileImage(withInt(0, INT32_MAX))},
      {"S one short of the trailer", image(good, S - 1)},
      {"codes past S", pastS},
      {"codes ending before the trailer", test::EventFileImage(Bytes(good.begin(), good.end() - 1))},
      {"S beyond the largest game file", image(good, static_cast<int32_t>(kMaxGameFileBytes + 1))},
  };
  for (const Case& c : cases) {
    dir_.write("bad.evt", c.file);
    WriteMarked("previous.evt", 5, 1);
    // A good table is loaded first, so that the later check proves a failed load discards the old
    // table and does not leave it in place.
    LoadEventDataFile("previous.evt");
    ASSERT_TRUE(g_objects.loaded());
    boxes_.clear();
    // The case before this one left the flag set, so without the reset the check below would prove
    // nothing.
    g_fatal = false;
    LoadEventDataFile("bad.evt");
    EXPECT_TRUE(g_fatal) << c.what;
    EXPECT_FALSE(g_objects.loaded()) << c.what;
    EXPECT_EQ(boxes_.texts(), std::vector<std::string>{kOpenFailed}) << c.what;
  }
  boxes_.clear();
  g_fatal = false;
  LoadEventDataFile("missing.evt");
  EXPECT_TRUE(g_fatal);
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{kOpenFailed});

  // A larger S than the data needs is accepted: the trailer follows the records.
  dir_.write("roomy.evt", image(good, S + 100));
  boxes_.clear();
  g_fatal = false;
  LoadEventDataFile("roomy.evt");
  EXPECT_FALSE(g_fatal);
  EXPECT_EQ(g_objects.count(), 2);
}

TEST_F(EventDataFiles, IncludesReplaceRecordsAndNestOnlyThroughLaterRecords) {
  // inc.evt: 100, [include of deep.evt at its index 1], [include at 2], 103
  Write("inc.evt", {Marked(100), test::Include(0, 1, "deep.evt"), test::Include(0, 2, "deep.evt"), Marked(103)});
  WriteMarked("deep.evt", 200, 3);
  // The record landing on the include itself stays an include reference;
  // the ones landing after it are expanded in turn.
  Write("main.evt", {Marked(0), test::Include(1, 3, "INC.EVT"), Marked(2), Marked(3), Marked(4), Marked(5)});
  Load("main.evt");
  EXPECT_FALSE(g_fatal);
  EXPECT_TRUE(boxes_.shown().empty());
  // Record 1 expands into inc[1..3]; inc[1] (an include) lands on 1 and is
  // kept, inc[2] lands on 2 and expands into deep[0..1] over 2 and 3.
  EXPECT_EQ(Marks(), (std::vector<int32_t>{0, -1, 200, 201, 4, 5}));
}

TEST_F(EventDataFiles, SameFileTwiceAndEmptyCounts) {
  WriteMarked("inc.evt", 100, 4);
  // The first include covers records 0 and 1, the other covers 2 and 3 from source index 2. A
  // count of zero or less copies nothing and is no error, even with a first index of -7, and the
  // record stays an include.
  Write("main.evt", {test::Include(0, 2, "inc.evt"), Marked(1), test::Include(2, 2, "inc.evt"), Marked(3),
                     test::Include(-7, 0, "inc.evt"), test::Include(1, -3, "inc.evt")});
  Load("main.evt");
  EXPECT_FALSE(g_fatal);
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(Marks(), (std::vector<int32_t>{100, 101, 102, 103, -1, -1}));
}

TEST_F(EventDataFiles, IncludeBounds) {
  WriteMarked("inc.evt", 100, 4);  // M = 4
  struct Case {
    const char* what;
    int32_t at, first, count;  // the include record's index in a table of 5
    bool accepted;
  };
  // Both ranges must fit: first + count may not pass the file's 4 records, and at + count may not
  // pass the table's 5. At index 2 a count of 3 ends exactly at 5; at index 3 it would reach 6.
  // The huge values check that these sums do not overflow into acceptance.
  const Case cases[] = {
      {"last source record is the file's last", 1, 1, 3, true},
      {"one source record more", 1, 1, 4, false},
      {"first past the file", 0, 4, 1, false},
      {"negative first", 0, -1, 2, false},
      {"destination ends at the table's end", 2, 0, 3, true},
      {"destination one past the table", 3, 0, 3, false},
      {"huge count", 0, 1, INT32_MAX, false},
      {"huge first", 0, INT32_MAX, 1, false},
  };
  for (const Case& c : cases) {
    std::vector<ObjectRecord> main;
    for (int k = 0; k < 5; ++k) main.push_back(Marked(k));
    main[static_cast<size_t>(c.at)] = test::Include(c.first, c.count, "inc.evt");
    Write("main.evt", main);
    boxes_.clear();
    g_fatal = false;
    Load("main.evt");
    EXPECT_EQ(g_fatal, !c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_TRUE(boxes_.shown().empty()) << c.what;
      // Record at + k receives source record first + k; the first case puts marks 101 to 103 on
      // records 1 to 3.
      for (int32_t k = 0; k < c.count; ++k) EXPECT_EQ(Marks()[static_cast<size_t>(c.at + k)], 100 + c.first + k) << c.what;
    } else {
      // A refused range shows two boxes in this order: the include's file name, then the message.
      EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"inc.evt", kIncludeFailed})) << c.what;
      EXPECT_EQ(g_objects.records[static_cast<size_t>(c.at)].kind(), kKindInclude) << c.what << ": nothing copied";
      EXPECT_EQ(g_objects.count(), 5) << c.what;
    }
  }
}

// The last source record must also lie within the including table's count,
// whatever the destination: a 5-record table takes source records 0 to 5
// of a longer file and no further.
TEST_F(EventDataFiles, IncludeSourceRangeIsBoundedByTheTableCount) {
  WriteMarked("inc.evt", 100, 10);  // M = 10
  struct Case {
    int32_t first;
    bool accepted;
  };
  for (const Case c : {Case{5, true}, Case{6, false}, Case{9, false}}) {
    std::vector<ObjectRecord> main;
    for (int k = 0; k < 5; ++k) main.push_back(Marked(k));
    // One record copied onto index 2 fits the destination in each case, so only the source index
    // decides. Index 6 exists in the 10-record file and is still refused.
    main[2] = test::Include(c.first, 1, "inc.evt");
    Write("main.evt", main);
    boxes_.clear();
    g_fatal = false;
    Load("main.evt");
    EXPECT_EQ(g_fatal, !c.accepted) << "first " << c.first;
    if (c.accepted) {
      EXPECT_EQ(Marks()[2], 100 + c.first);
    } else {
      EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{"inc.evt", kIncludeFailed})) << "first " << c.first;
      EXPECT_EQ(g_objects.records[2].kind(), kKindInclude);
    }
  }
}

TEST_F(EventDataFiles, IncludeFailuresStopThePassAndKeepEarlierCopies) {
  WriteMarked("inc.evt", 100, 2);
  // The first four bytes, read as a little-endian int, give S = 0x7FFFFFFF, far more than the
  // remaining three bytes can supply.
  dir_.write("broken.evt", Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> texts;
  };
  // A file that cannot be opened or decoded shows only the message, without its name. The second
  // byte of the Shift-JIS name is 0x5C, a backslash in ASCII, so it must be handled as half a
  // character and not as a path separator.
  const Case cases[] = {
      {"missing include file", "none.evt", {kIncludeFailed}},
      {"unreadable include file", "broken.evt", {kIncludeFailed}},
      {"Shift-JIS name shown as text", "\x95\x5C.evt", {"表.evt", kIncludeFailed}},
  };
  WriteMarked("\xE8\xA1\xA8.evt", 300, 1);  // "表.evt" in UTF-8 on disk: one record
  for (const Case& c : cases) {
    // The Shift-JIS case names the file on disk but asks for more records than it has.
    const int32_t count = c.texts.size() == 2 ? 2 : 1;
    Write("main.evt", {test::Include(0, 2, "inc.evt"), Marked(1), test::Include(0, count, c.name), Marked(3),
                       test::Include(0, 1, "inc.evt")});
    boxes_.clear();
    g_fatal = false;
    Load("main.evt");
    EXPECT_TRUE(g_fatal) << c.what;
    EXPECT_EQ(boxes_.texts(), c.texts) << c.what;
    // The first include was copied; the pass stopped at the failing one.
    EXPECT_EQ(Marks()[0], 100) << c.what;
    EXPECT_EQ(Marks()[1], 101) << c.what;
    // This include asks for a valid range of a good file, so its remaining a reference shows that
    // the pass ended at record 2.
    EXPECT_EQ(g_objects.records[4].kind(), kKindInclude) << c.what;
  }
}

}  // namespace
}  // namespace hv
