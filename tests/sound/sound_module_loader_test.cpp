// The window's opening of the sound module (platform/audio/sound_module.h),
// over a stand-in module that is slow to open.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "platform/audio/sound_module.h"
#include "platform/core/program_module.h"
#include "platform/pad/game_controllers.h"
#include "tests/sound/slow_sound_module.h"

namespace harlo {
namespace {

SlowModuleLog* slowLog() {
  std::string error;
  void* module = openProgramModule(soundModuleFile, error);
  auto log = module ? reinterpret_cast<SlowModuleLog* (*)()>(dlsym(module, "harloSlowModuleLog")) : nullptr;
  return log ? log() : nullptr;
}

// Everything here is one window's life, so one test: the loader keeps its state
// for the process, as the window does.
TEST(SoundModuleLoader, SoundsAskedForWhileTheModuleOpensPlayInOrderOnceItIsThere) {
  clearAudioRecord();
  startSystemAudio();
  EXPECT_EQ(soundOffReason(), "") << "still being looked for";

  // Asked for at once: each waits for the module, then goes to its back-end in
  // the order asked, with the answers that back-end gives.
  const std::vector<uint8_t> wave(64, 1);
  waveDevice().play(wave.data(), wave.size(), true);
  EXPECT_EQ(midiLibrary().configure(10, -1), 0);
  uint32_t handle = 0;
  EXPECT_NE(midiLibrary().load(&handle, "no such piece"), 0);
  waveDevice().stopAll();

  SlowModuleLog* log = slowLog();
  ASSERT_NE(log, nullptr) << "the stand-in module was not opened";
  EXPECT_TRUE(log->backEndStarted);
  // The controllers start on the opening thread, before the back-end's SDL.
  EXPECT_NE(log->controllersThread, std::thread::id());
  EXPECT_NE(log->controllersThread, std::this_thread::get_id());
  EXPECT_EQ(audioRecord().calls, (std::vector<std::string>{"wave.play 64 loop", "library.configure 10 -1",
                                                           "library.load no such piece 1", "wave.stop"}));
  EXPECT_EQ(soundOffReason(), "slow module");

  // A second start (the window opened again) goes to the module's back-end.
  log->backEndStarted = false;
  startSystemAudio();
  EXPECT_TRUE(log->backEndStarted);

  EXPECT_TRUE(startGameControllers());
  stopGameControllers();
  EXPECT_TRUE(log->controllersStopped);
  useRecordingAudio();
}

}  // namespace
}  // namespace harlo
