// Command 142 presents the frame once, whatever its operands.
#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "draw/screen.h"

namespace hv {
namespace {

TEST(CmdPresent, CommandIdPresentsOnce) {
  FillCommandTable();
  const uint32_t before = g_screen.presentCount;
  RunCommand(142, 0, 1, 2, 3, 4);
  EXPECT_EQ(g_screen.presentCount, before + 1);
  RunCommand(141, 0, 0, 0, 0, 0);  // a neighbour id does not present
  RunCommand(143, 0, 0, 0, 0, 0);
  EXPECT_EQ(g_screen.presentCount, before + 1);
}

}  // namespace
}  // namespace hv
