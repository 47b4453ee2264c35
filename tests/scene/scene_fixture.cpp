#include "tests/scene/scene_fixture.h"

#include <cstring>

#include "gfx/transitions.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "platform/core/main_window.h"
#include "platform/core/window_host.h"
#include "scene/blink.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/script_source.h"
#include "shell/event_latch.h"
#include "shell/window_procedure.h"

namespace harlo::test {

Rgb pixelOf(const Surface* surface, int x, int y) {
  return Rgb{static_cast<uint8_t>(getPixel(surface, x, y, 'r')), static_cast<uint8_t>(getPixel(surface, x, y, 'g')),
             static_cast<uint8_t>(getPixel(surface, x, y, 'b'))};
}

int pixelsOtherThan(const Surface* surface, int x, int y, int w, int h, Rgb colour) {
  int count = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (!(pixelOf(surface, i, j) == colour)) ++count;
  return count;
}

bool filledWith(const Surface* surface, int x, int y, int w, int h, Rgb colour) {
  return pixelsOtherThan(surface, x, y, w, h, colour) == 0;
}

bool sameRegion(const Surface* a, const Surface* b, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (!(pixelOf(a, i, j) == pixelOf(b, i, j))) return false;
  return true;
}

SurfacePtr copyOf(const Surface* surface) {
  SurfacePtr copy(createSurface(surface->width, surface->height));
  std::memcpy(copy->pixels, surface->pixels, static_cast<size_t>(surface->stride) * surface->height * 3);
  return copy;
}

ArchiveMember bmpMember(const std::string& name, int w, int h, Rgb fill) { return {name, makeBmp(w, h, fill)}; }

ArchiveMember bmpMember(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colour) {
  return {name, makeBmp(w, h, colour)};
}

void resetEngineRecords() {
  resetWindowState();
  resetDriverState();
  resetEventLatch();
  resetTransitionEngine();
  resetPresenterState();
  resetBlinkClocks();
  seedBlinkRandom();
  useRecordingAudio();
  clearAudioRecord();
}

void EngineTest::SetUp() {
  resetEngineRecords();
  setMainWindow(&window);
}

void EngineTest::TearDown() {
  if (driverState() != driverIdle) runDriver(driverShuttingDown);
  resetEngineRecords();
  setMainWindow(nullptr);
  setWindowHost(nullptr);
}

void EngineTest::startEngine() { runDriver(driverStarting); }

void EngineTest::finishTransitionAndTick() {
  for (int guard = 0; guard < 100 && transitionBusy(); ++guard) windowTimer(1);
  ASSERT_FALSE(transitionBusy());
  runDriver(0);
}

}  // namespace harlo::test
