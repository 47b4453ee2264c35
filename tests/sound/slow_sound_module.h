#pragma once
// What the stand-in sound module (slow_sound_module.cpp) saw.
#include <thread>

struct SlowModuleLog {
  std::thread::id controllersThread;
  bool backEndStarted = false;
  bool controllersStopped = false;
};
