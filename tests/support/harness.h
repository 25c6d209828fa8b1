// A headless engine for tests: resets the process state (ResetProcessState)
// and fills every dispatch table (FillDispatchTables, 32-bit draw kinds),
// installs an object table built from record builders, and runs frames of
// the object pass on a fake clock.
//
//   test::Harness h;
//   h.Load({test::Program({{14, 100, 0, 150, 0}}),    // record 0: b0 += 1.5
//           test::ProgramObject(0)});                  // record 1 runs it
//   h.RunFrames(3);
//   EXPECT_EQ(h.At(1).b(0), 3);                        // an int: 1, 2, 3
//
// One Harness at a time: it owns the process-wide engine state while it
// lives and clears the object table when it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object_record.h"
#include "support/event_writer.h"

namespace hv::test {

// A plain object running program record `program` in move mode `moveMode`
// (3: program only), in state `state`, drawn by the pass itself (dLayer -1).
ObjectRecord ProgramObject(int32_t program, int32_t moveMode = 3, int32_t state = kStateRunning);

class Harness {
 public:
  Harness();
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Installs records as the object table (records 0..N-1 plus a zero spare
  // record N).  The header's main-pass count is N and the layer-member range
  // is empty; change g_eventHeader afterwards for other counts.
  void Load(const std::vector<ObjectRecord>& records);

  // Writes file as an event data file in a temporary folder and loads it
  // with its includes through the scene's event data loader, so the table,
  // header, trailer and spare record are exactly what a scene gets.  False
  // (and the fatal flag set) when the loader refused it.
  bool LoadEventFile(const EventFile& file);

  // Record i of the table (0..N); fails the test when there is none.
  ObjectRecord& At(int32_t i);

  // Runs n frames of the object pass, the fake clock advancing by
  // msPerFrame before each.
  void RunFrames(int n = 1);
  uint32_t msPerFrame = 16;

  // The fake millisecond clock the frame-skip test reads.
  static uint32_t now;
};

}  // namespace hv::test
