/*
 * Drives the pxtone wrapper against fake shared libraries that log the calls they receive and take
 * their replies from environment variables. A test links a fake into a temporary directory, loads
 * it from there, calls the wrapper and compares the log lines gathered since the last look.
 * Message boxes are captured, so both their text and their absence can be checked. The loaded
 * library and the environment belong to the whole process, which is why the fixture resets both
 * around each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "sound/pxtone.h"
#include "support/message_capture.h"
#include "support/temp_files.h"

namespace hv {
namespace {

const char* const kLoadFailed = "pxtone.dllを正常に読み込めませんでした。";

// A temporary executable directory holding (a link to) one of the fake
// tune libraries as libpxtone.so, with the fake's call log beside it.
class TuneLibrary : public testing::Test {
 protected:
  void SetUp() override {
    // Environment settings outlast a test, so a reply set by one, such as streaming, would steer
    // the next if it were not removed here.
    log_ = dir_.file("calls.log");
    setenv("HV_FAKE_PXTONE_LOG", log_.c_str(), 1);
    for (const char* v : {"HV_FAKE_PXTONE_READY", "HV_FAKE_PXTONE_LOAD", "HV_FAKE_PXTONE_STREAMING",
                          "HV_FAKE_PXTONE_STOP", "HV_FAKE_PXTONE_ERROR"}) {
      unsetenv(v);
    }
  }
  void TearDown() override {
    PxtoneShutdown();
    unsetenv("HV_FAKE_PXTONE_LOG");
  }
  void Install(const char* fake) {
    const std::string from = std::string(HV_FAKES_DIR) + "/" + fake + ".so";
    // A failed assertion leaves only this helper, not the calling test. symlink() also accepts a
    // target that does not exist, so a fake that was not built shows up only when the library is
    // loaded.
    ASSERT_EQ(::symlink(from.c_str(), dir_.file("libpxtone.so").c_str()), 0) << from;
  }
  // The calls logged since the last call of TakeCalls().
  std::vector<std::string> TakeCalls() {
    // Deleting the log after reading is what limits the next result to newer calls. If nothing was
    // called since, there is no file, and that has to read as an empty list.
    const std::vector<uint8_t> bytes = test::ReadFileBytes(log_);
    ::unlink(log_.c_str());
    std::vector<std::string> lines;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test::TempDir dir_;
  std::string log_;
  test::MessageCapture boxes_;
};

using Calls = std::vector<std::string>;

TEST_F(TuneLibrary, AbsentOrUnloadableLibraryIsSilent) {
  EXPECT_FALSE(LoadPxtoneLibrary(dir_.path()));
  dir_.write("libpxtone.so", std::string("not a library"));
  EXPECT_FALSE(LoadPxtoneLibrary(dir_.path()));
  EXPECT_FALSE(PxtoneInUse());
  PxtoneReady(nullptr);
  PxtonePlay("tune.ptcop", true);
  PxtoneSeek(5);
  PxtoneSetVolume(100);
  EXPECT_EQ(PxtonePause(), 0);
  PxtoneUnloadScene();
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(TuneLibrary, MissingEntryPointShowsTheLoadFailureAndLeavesItUnused) {
  Install("fake_pxtone_partial");
  EXPECT_FALSE(LoadPxtoneLibrary(dir_.path()));
  EXPECT_FALSE(PxtoneInUse());
  // Comparing the whole list also checks that no second box came up.
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{kLoadFailed});
  EXPECT_EQ(boxes_.shown()[0].caption, "Halvorine v2.6.3");
}

TEST_F(TuneLibrary, ReadyPassesTheDeviceSettingsAndReportsFailure) {
  Install("fake_pxtone");
  ASSERT_TRUE(LoadPxtoneLibrary(dir_.path()));
  int window = 0;
  PxtoneReady(&window);
  EXPECT_EQ(TakeCalls(), (Calls{"Ready window 2 22050 16 0.100 1 null"}));
  EXPECT_TRUE(boxes_.shown().empty());

  // From here the fake's Ready reports failure. The wrapper must then fetch the error text for its
  // message, yet keep the library in use.
  setenv("HV_FAKE_PXTONE_READY", "0", 1);
  setenv("HV_FAKE_PXTONE_ERROR", "no device", 1);
  PxtoneReady(&window);
  EXPECT_EQ(TakeCalls(), (Calls{"Ready window 2 22050 16 0.100 1 null", "GetLastError"}));
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"HVR: pxtoneの初期化に失敗しました。: pxtone: no device"});
  EXPECT_TRUE(PxtoneInUse());
}

TEST_F(TuneLibrary, PlayLoadsAndStartsUnlessATuneStreams) {
  Install("fake_pxtone");
  ASSERT_TRUE(LoadPxtoneLibrary(dir_.path()));
  dir_.write("BGM/Tune.ptcop", std::string("tune"));
  // The tune is found relative to the current directory: the backslash becomes a slash and the
  // letter case follows the file on disk.
  test::CurrentDirScope cd(dir_.path());
  PxtonePlay("bgm\\tune.ptcop", true);  // resolved as every data-file name is
  EXPECT_EQ(TakeCalls(), (Calls{"Tune_IsStreaming", "Tune_Release", "Tune_Load null null BGM/Tune.ptcop",
                            "Tune_SetLoop 1", "Tune_Start 0 0"}));
  // No file of this name exists, so the name reaches the library unchanged.
  PxtonePlay("once.pttune", false);
  EXPECT_EQ(TakeCalls(), (Calls{"Tune_IsStreaming", "Tune_Release", "Tune_Load null null once.pttune",
                            "Tune_SetLoop 0", "Tune_Start 0 0"}));
  // While a tune streams, the query must be the only call: no release, no load.
  setenv("HV_FAKE_PXTONE_STREAMING", "1", 1);
  PxtonePlay("other.ptcop", true);
  EXPECT_EQ(TakeCalls(), (Calls{"Tune_IsStreaming"}));
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(TuneLibrary, FailedLoadIsShownOncePerPlayMode) {
  Install("fake_pxtone");
  ASSERT_TRUE(LoadPxtoneLibrary(dir_.path()));
  setenv("HV_FAKE_PXTONE_LOAD", "0", 1);
  setenv("HV_FAKE_PXTONE_ERROR", "bad tune", 1);
  const std::string text = "audio【再生】関数: pxtone: bad tune";
  PxtonePlay("a.ptcop", true);
  // After a failed load neither Tune_SetLoop nor Tune_Start may follow.
  EXPECT_EQ(TakeCalls(), (Calls{"Tune_IsStreaming", "Tune_Release", "Tune_Load null null a.ptcop", "GetLastError"}));
  PxtonePlay("a.ptcop", true);  // looping mode again: no box
  PxtonePlay("b.ptcop", false);  // once-only mode: its own box
  PxtonePlay("b.ptcop", false);
  EXPECT_EQ(boxes_.texts(), (std::vector<std::string>{text, text}));

  // A long error text is cut at 511 characters.
  LoadPxtoneLibrary(dir_.path());  // a new run
  boxes_.clear();
  setenv("HV_FAKE_PXTONE_ERROR", std::string(600, 'x').c_str(), 1);
  PxtonePlay("c.ptcop", true);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  const std::string& shown = boxes_.shown()[0].text;
  size_t chars = 0;
  // UTF-8 continuation bytes look like 10xxxxxx, so skipping them counts characters, not bytes.
  // The prefix has 21 characters, which leaves room for 490 of the 600 x's.
  for (unsigned char ch : shown) chars += (ch & 0xC0) != 0x80;
  EXPECT_EQ(chars, 511u);
  EXPECT_EQ(shown.rfind("audio【再生】関数: pxtone: xxx", 0), 0u);
}

TEST_F(TuneLibrary, StopPauseSeekVolumeUnloadAndShutdown) {
  Install("fake_pxtone");
  ASSERT_TRUE(LoadPxtoneLibrary(dir_.path()));
  PxtoneStop();
  EXPECT_EQ(PxtonePause(), 7);
  PxtoneSeek(1234);
  // Stop and pause both reach the library as Tune_Stop; a seek is a Tune_Start from the given
  // position.
  EXPECT_EQ(TakeCalls(), (Calls{"Tune_Stop", "Tune_Stop", "Tune_Start 1234 0"}));

  struct VolumeCase {
    int32_t volume;
    const char* logged;
  };
  // Volumes are ten-thousandths: 5000 gives 0.5. Values above 10000 are held at 1.0, but there is
  // no lower limit, so -100 gives -0.01.
  const VolumeCase volumes[] = {
      {5000, "Tune_SetVolume 0.500000"},   {10000, "Tune_SetVolume 1.000000"},
      {10001, "Tune_SetVolume 1.000000"},  {0, "Tune_SetVolume 0.000000"},
      {-100, "Tune_SetVolume -0.010000"},  {1, "Tune_SetVolume 0.000100"},
  };
  for (const VolumeCase& v : volumes) {
    PxtoneSetVolume(v.volume);
    EXPECT_EQ(TakeCalls(), Calls{v.logged}) << v.volume;
  }
  // Doubles are compared exactly here, so a result that had passed through float would fail.
  EXPECT_EQ(PxtoneVolumeOf(3), 3 * 0.0001);

  PxtoneUnloadScene();
  EXPECT_EQ(TakeCalls(), (Calls{"Tune_Stop", "Tune_Release"}));
  PxtoneShutdown();
  // The tune is stopped and released before the library itself.
  EXPECT_EQ(TakeCalls(), (Calls{"Tune_Stop", "Tune_Release", "Release"}));
  EXPECT_FALSE(PxtoneInUse());
  PxtoneShutdown();  // twice is harmless
  PxtoneStop();
  EXPECT_TRUE(TakeCalls().empty());
}

}  // namespace
}  // namespace hv
