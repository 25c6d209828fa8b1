/*
 * Checks that 16-bit halves packed into one word leave each other alone, that fields land on their
 * byte offsets, and that the include builder bounds its name.
 */
#include <gtest/gtest.h>

#include "engine/object_record.h"
#include "support/records.h"

namespace hv {
namespace {

TEST(ObjectRecord, HalfWordsKeepTheOtherHalf) {
  ObjectRecord r{};
  r.set_initAnim(7);
  r.set_cNowAnm(-3);
  EXPECT_EQ(r.cNowAnm(), -3);
  EXPECT_EQ(r.initAnim(), 7);
  r.set_cNowAnm(12);
  EXPECT_EQ(r.initAnim(), 7);
  // initAnim is the upper half of the word, so the value is 7 * 65536 + 12 = 458764.
  EXPECT_EQ(r.i(rf::anim), (7 << 16) | 12);
  r.set_cPtWait(-1);
  r.set_cPtNPoi(5);
  EXPECT_EQ(static_cast<uint32_t>(r.i(rf::pathPoint)), 0xFFFF0005u);
}

TEST(ObjectRecord, FieldsSitAtTheirByteOffsets) {
  ObjectRecord r{};
  r.set_cXpos(1.5f);
  r.set_kind(kKindProgram);
  r.set_command(49, EventCommand{5, 1, 2, 3, 4});
  float x;
  std::memcpy(&x, r.bytes() + 72, 4);
  EXPECT_EQ(x, 1.5f);
  int32_t k, last;
  std::memcpy(&k, r.bytes() + 1028, 4);
  std::memcpy(&last, r.bytes() + 4 * 246, 4);
  EXPECT_EQ(k, kKindProgram);
  EXPECT_EQ(last, 5);  // command 49 starts at record int 246 with its id
  EXPECT_EQ(r.command(49).a4, 4);
}

TEST(RecordBuilders, IncludeNameIsCutAndTerminated) {
  const ObjectRecord r = test::Include(2, 3, std::string(200, 'a'));
  EXPECT_EQ(r.kind(), kKindInclude);
  // The name starts at byte 900 and kind at 1028, which leaves room for 127 characters and the
  // terminator.
  EXPECT_EQ(std::strlen(r.includeName()), 127u);
}

}  // namespace
}  // namespace hv
