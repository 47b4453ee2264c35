#pragma once
// Music devices that hand every call on to the devices of another back-end,
// found at each call by `next`: the back-end behind them may have to be waited
// for first (the synthesizer being made, the sound module being opened).
#include "platform/audio/audio.h"

namespace harlo {

class ForwardingLibrary : public MidiLibrary {
 public:
  void configure(int32_t volume, int32_t repeats) override { next().configure(volume, repeats); }
  bool load(uint32_t* handle, const char* fileName) override { return next().load(handle, fileName); }
  void prepare(uint32_t handle) override { next().prepare(handle); }
  void locate(uint32_t handle, int32_t measure, int32_t tick) override { next().locate(handle, measure, tick); }
  void start(uint32_t handle, PieceRun run) override { next().start(handle, run); }
  void halt() override { next().halt(); }
  void release(uint32_t handle) override { next().release(handle); }
  LibraryStatus status() override { return next().status(); }
  LibraryStatus awaitHalt(uint32_t boundMs) override { return next().awaitHalt(boundMs); }

 protected:
  virtual MidiLibrary& next() = 0;
};

class ForwardingSequencer : public Sequencer {
 public:
  bool open(const char* fileName, int32_t* device) override { return next().open(fileName, device); }
  bool play(int32_t device, uint32_t generation) override { return next().play(device, generation); }
  void close(int32_t device) override { next().close(device); }

 protected:
  virtual Sequencer& next() = 0;
};

}  // namespace harlo
