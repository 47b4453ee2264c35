/*
 * Holds the one host pointer the window procedure calls through. It starts at a host that does
 * nothing and falls back to it, so callers of windowHost() need no null check.
 */
#include "shell/window_host.h"

namespace harlo {
namespace {

class NoHost final : public WindowHost {
 public:
  void closeWindow() override {}
  void showCreditBox(const char*, const char*) override {}
  void showWarningBox(const char*, const char*) override {}
  void openWebPage() override {}
  void showPopupMenu(int, int, MidiBackend) override {}
  void setMidiBackendChecks(MidiBackend) override {}
  void showSaveFailure(const char*) override {}
  void showSaveNote(int, const char*) override {}
  void showSaveFolder(const char*) override {}
  void showWriteNotice(const char*) override {}
  bool displayMode(int, DisplayMode&) override { return false; }
  bool changeDisplayMode(int, int, int) override { return false; }
  void restoreDisplayMode() override {}
  void enterFullScreenWindow() override {}
  void leaveFullScreenWindow() override {}
};

NoHost noHost;
WindowHost* installedHost = &noHost;

}  // namespace

// The host is not owned: whoever installs it must keep it alive until another, or nullptr, takes
// its place.
void setWindowHost(WindowHost* host) { installedHost = host ? host : &noHost; }

WindowHost* windowHost() { return installedHost; }

}  // namespace harlo
