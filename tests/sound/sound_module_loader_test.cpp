// The window's opening of the sound module (platform/audio/sound_module.h),
// over a stand-in module that is slow to open.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "platform/audio/sound_module.h"
#include "platform/core/program_module.h"
#include "platform/pad/game_controllers.h"
#include "tests/sound/slow_sound_module.h"
#include "tests/support/game_fixture.h"

namespace harlo {
namespace {

SlowModuleLog* slowLog() {
  std::string error;
  void* module = openProgramModule(soundModuleFile, error);
  auto log = module ? reinterpret_cast<SlowModuleLog* (*)()>(dlsym(module, "harloSlowModuleLog")) : nullptr;
  return log ? log() : nullptr;
}

std::atomic<bool> openedOnItsThread{false};
void noteOpened() { openedOnItsThread = true; }

// Everything here is one window's life, so one test: the loader keeps its state
// for the process, as the window does.
TEST(SoundModuleLoader, CallsBeforeTheModuleOpensAreKeptAndHandedToItsBackEndInOrder) {
  test::TempGameDir dir;
  test::writeFile("theme", test::tinyMidi());
  test::writeFile("broken", test::Bytes(40, 0x4D));
  clearAudioRecord();
  startSystemAudio();

  // Answered at once, as the module's back-end would answer, and kept: only a
  // wave still playing and the library's piece with its calls.
  const std::vector<uint8_t> first(64, 1), second(32, 2);
  waveDevice().play(first.data(), first.size(), true);
  waveDevice().stopAll();
  waveDevice().play(second.data(), second.size(), false);
  midiLibrary().configure(7, -1);
  uint32_t handle = 0;
  EXPECT_FALSE(midiLibrary().load(&handle, "broken"));
  EXPECT_EQ(handle, 0u);
  ASSERT_TRUE(midiLibrary().load(&handle, "theme"));
  EXPECT_EQ(handle, 1u);
  midiLibrary().prepare(handle);
  midiLibrary().locate(handle, 0, 0);
  midiLibrary().start(handle + 1, PieceRun::play);  // not the piece's handle: nothing
  midiLibrary().start(handle, PieceRun::play);
  EXPECT_EQ(midiLibrary().status(), LibraryStatus::idle);
  EXPECT_TRUE(audioRecord().calls.empty());
  EXPECT_EQ(soundOffReason(), "") << "not looked for yet";

  // Opened on a thread of its own, which says so; the back-end starts on this
  // thread and is given what was kept.
  startSoundModuleOpening(noteOpened);
  for (int i = 0; i < 500 && !openedOnItsThread; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(openedOnItsThread);
  EXPECT_TRUE(audioRecord().calls.empty());
  finishSoundModule();
  SlowModuleLog* log = slowLog();
  ASSERT_NE(log, nullptr) << "the stand-in module was not opened";
  EXPECT_TRUE(log->backEndStarted);
  // The controllers start on the opening thread, before the back-end's SDL.
  EXPECT_NE(log->controllersThread, std::thread::id());
  EXPECT_NE(log->controllersThread, std::this_thread::get_id());
  EXPECT_EQ(audioRecord().calls,
            (std::vector<std::string>{"library.configure 7 -1", "library.load theme 0", "library.prepare 1",
                                      "library.locate 1 0 0", "library.start 1 1", "wave.play 32 once"}));
  EXPECT_EQ(audioRecord().music, test::tinyMidi());
  EXPECT_EQ(soundOffReason(), "slow module");

  // From now on the calls go to the back-end itself.
  midiLibrary().halt();
  midiLibrary().release(handle);
  EXPECT_EQ(audioRecord().calls.back(), "library.release 1");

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
