/*
 * Plays a game without a real window: each replay step becomes calls to the reader functions that
 * stand for window messages, on a fake window whose clock is moved forward by headlessWait. One
 * shared runner record holds the fake window, the host, the log of host calls and the closed flag.
 * startHeadless installs the window and host before the game starts, and finishHeadless closes the
 * game before removing them. Once the window is closed, input is ignored, while the picture and
 * state functions only look at the game. runHeadless ties these together and turns the outcome
 * into an exit status.
 */
#include "shell/headless_runner.h"

#include <cstdio>
#include <string_view>

#include "gfx/png_file.h"
#include "gfx/surface.h"
#include "gfx/transitions.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recording.h"
#include "platform/audio/midi_check.h"
#include "platform/audio/volume.h"
#include "platform/core/call_log.h"
#include "platform/core/files.h"
#include "platform/core/main_window.h"
#include "platform/core/save_location.h"
#include "platform/core/stop_signals.h"
#include "platform/core/text_decoding.h"
#include "scene/blink.h"
#include "scene/game_driver.h"
#include "scene/presenter_resources.h"
#include "script/commands.h"
#include "script/flags.h"
#include "script/scene_state.h"
#include "script/script_source.h"
#include "input/event_latch.h"
#include "shell/game_folder.h"
#include "shell/reader/hidden_box.h"
#include "shell/reader/message_history.h"
#include "shell/reader/player_slots.h"
#include "shell/reader/reader_outputs.h"
#include "shell/reader/reading_advance.h"
#include "shell/reader/reading_layer.h"
#include "shell/reader/rollback.h"
#include "shell/reader/scaled_timers.h"
#include "shell/window_procedure.h"
#include "sound/midi_player.h"
#include "sound/wave_player.h"

namespace harlo {
namespace {

// 16,777,216 bytes, handed to readFile as the bound on a replay's size.
constexpr size_t replayLimit = 16 * 1024 * 1024;

HeadlessRunner runner;

// ---- Running ----

// A window canvas that keeps what is painted, as a surface.
class CaptureCanvas final : public WindowCanvas {
 public:
  explicit CaptureCanvas(Surface* picture) : picture_(picture) {}
  void drawPixels(const uint8_t* pixels, int stride, int width, int height, int x, int y) override {
    for (int row = 0; row < height; ++row) {
      // The rows arrive bottom first: at height 480, picture row 0 is read from source row 479.
      // `stride` counts pixels, not bytes, hence the times 3, and each pixel's three bytes are
      // passed on in reverse order.
      const uint8_t* from = pixels + static_cast<size_t>(height - 1 - row) * stride * 3;
      for (int column = 0; column < width; ++column, from += 3)
        setPixel(picture_, x + column, y + row, from[2], from[1], from[0]);
    }
  }

 private:
  Surface* picture_;
};

void idle() {
  // The closed test comes first because the reader must not tick once readerWindowDestroyed has
  // run.
  if (!runner.closed && idleTickDue()) readerIdleTick();
}

void noteHost(const std::string& call) { logCall(runner.hostCalls, call); }

// One input as a message of the window: handled, counted, and followed by the
// idle tick when it is due.
template <typename Input>
void deliver(Input input) {
  if (runner.closed) return;
  input();
  // The input counts as a message even when it closed the window; idle tests the flag again for
  // itself, so no tick follows in that case.
  messageDispatched();
  idle();
}

nlohmann::json text(const char* buffer, size_t capacity) {
  // A null pointer becomes JSON null, which lets a test tell a missing text from an empty one.
  return buffer ? nlohmann::json(shiftJisBufferToUtf8(buffer, capacity)) : nlohmann::json(nullptr);
}

nlohmann::json blinkJson(const BlinkClock& clock) {
  return {{"phase", clock.phase}, {"since", clock.since}, {"interval", clock.interval}};
}

nlohmann::json readerJson() {
  const MessageHistory& history = messageHistory();
  const ReadingAdvance& advance = readingAdvance();
  const AudioVolumes volumes = audioVolumes();
  return {
      {"history", {{"open", history.open}, {"pages", history.pages.size()}, {"scroll", history.scroll}}},
      {"skipping", advance.ctrlHeld || advance.padSkipHeld},
      {"readSkip", advance.readSkip},
      {"auto", advance.autoAdvance},
      {"boxHidden", hiddenBox().hidden},
      {"rollbackStops", rollback().count},
      {"timerSpeed", scaledTimers().speed()},
      {"volumes", {{"music", volumes.music}, {"effects", volumes.effects}, {"muted", volumes.muted}}},
  };
}

// What the reading layer said (or would have: the runner has no voice) and
// copied, with a count of each.
nlohmann::json speechJson() {
  const ReaderOutputs& o = readerOutputs();
  return {{"on", o.speech}, {"last", o.lastSpoken}, {"count", o.spoken}, {"cancels", o.cancels}};
}

nlohmann::json clipboardJson() {
  const ReaderOutputs& o = readerOutputs();
  return {{"on", o.copyToClipboard}, {"last", o.lastCopied}, {"count", o.copied}};
}

bool writeText(const std::string& path, const std::string& content) {
  return replaceFile(path, content.data(), content.size()).written();
}

}  // namespace

void HeadlessHost::closeWindow() {
  // Noted even when the window is already closed, but the teardown below runs once per run: here
  // if the game closes itself, otherwise when finishHeadless calls this for a window still open.
  noteHost("close");
  if (runner.closed) return;
  readerWindowDestroyed();
  runner.closed = true;
}

void HeadlessHost::showCreditBox(const char* caption, const char*) { noteHost(std::string("credit ") + caption); }

// Returns at once, since there is nobody to dismiss a box; only the caption goes into the log.
void HeadlessHost::showWarningBox(const char* caption, const char*) { noteHost(std::string("warning ") + caption); }

void HeadlessHost::openWebPage() { noteHost("web page"); }

void HeadlessHost::showPopupMenu(int x, int y, MidiBackend backend) {
  noteHost("popup " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(static_cast<int>(backend)));
}

void HeadlessHost::setMidiBackendChecks(MidiBackend backend) {
  runner.midiChecks = static_cast<int>(backend);
  noteHost("checks " + std::to_string(runner.midiChecks));
}

void HeadlessHost::showSaveFailure(const char* utf8Text) {
  // Kept for the end of the run, where runHeadless adds each text to its error and makes the
  // status 1 unless a signal decides it.
  runner.saveFailures.emplace_back(utf8Text);
  noteHost("save failure");
}

void HeadlessHost::showSaveNote(int slot, const char*) { noteHost("saved " + std::to_string(slot)); }

void HeadlessHost::showSaveScreen(bool saving) { noteHost(saving ? "save screen" : "load screen"); }

void HeadlessHost::showSaveFolder(const char* utf8Text) { noteHost(std::string("save folder ") + utf8Text); }

void HeadlessHost::showWriteNotice(const char* utf8Text) {
  // No window to show it in, and nothing lost that the run's result is about.
  std::fprintf(stderr, "harlo: %s\n", utf8Text);
  noteHost("write notice");
}

// With no mode listed, enterFullScreen marks no depth and refuses, which notes "warning Error"
// through showWarningBox.
bool HeadlessHost::displayMode(int, DisplayMode&) { return false; }
bool HeadlessHost::changeDisplayMode(int, int, int) { return false; }
void HeadlessHost::restoreDisplayMode() {}
void HeadlessHost::enterFullScreenWindow() {}
void HeadlessHost::leaveFullScreenWindow() {}

HeadlessRunner& headlessRunner() { return runner; }

void startHeadless(const std::string& outDir) {
  // Closes a run that is still open, and does so before the records are reset, because closing
  // still works on that run's game.
  finishHeadless();
  resetAllRecords();
  runner.window = FakeWindow{};
  runner.window.title = "Harlo ADV System";
  runner.outDir = outDir;
  runner.closed = false;
  runner.notedCommands.clear();
  runner.hostCalls.clear();
  // -1 means that no backend has been checked in the menu yet.
  runner.midiChecks = -1;
  runner.saveFailures.clear();
  setMainWindow(&runner.window);
  setWindowHost(&runner.host);
  // Set before the game is created, so that finishHeadless also cleans up after a game that fails
  // to start. The window and host are installed earlier still, because readerWindowCreated may
  // already call them.
  runner.started = true;
  readerWindowCreated(false);
}

void finishHeadless() {
  // Makes the call harmless when nothing runs, which startHeadless relies on.
  if (!runner.started) return;
  // The game is closed while the main window and the host are still installed, since closing goes
  // through them; they are taken away only afterwards.
  if (!runner.closed) runner.host.closeWindow();
  resetWindowState();
  setMainWindow(nullptr);
  setWindowHost(nullptr);
  runner.started = false;
}

void headlessKey(int virtualKey) {
  deliver([&] { readerKeyDown(virtualKey); });
}

void headlessClick(int x, int y) {
  deliver([&] { readerLeftButtonDown(x, y); });
}

void headlessMove(int x, int y) {
  deliver([&] { readerMouseMove(x, y); });
}

void headlessWheel(int notches) {
  deliver([&] { readerWheel(notches); });
}

void headlessMiddle(int x, int y) {
  deliver([&] { readerMiddleButtonDown(x, y); });
}

void headlessCtrl(bool held) {
  // Ctrl stays down for the steps that follow until a release step sends the key up.
  deliver([&] { held ? readerKeyDown(vkControl) : readerKeyUp(vkControl); });
}

void headlessSlot(bool saving, int n) {
  deliver([&] { saving ? readerSaveSlot(n) : readerLoadSlot(n); });
}

void headlessPad(PadButton button, int how) {
  // padUp sends only the release and padDown only the press; any other value sends both, as two
  // messages that are each counted and followed by their own idle check. If the press closes the
  // window, the release is dropped.
  if (how != padUp) deliver([&] { readerPadButton(button, true); });
  if (how != padDown) deliver([&] { readerPadButton(button, false); });
}

void headlessCommand(int command) {
  if (runner.closed) return;
  // These three are recorded for the state file instead of being carried out, as they lead to a
  // box, a web page or a change of display. They still count as messages, so the idle tick keeps
  // its pace.
  if (command == commandCredit || command == commandHomePage || command == commandFullScreen) {
    runner.notedCommands.push_back(command);
  } else {
    readerCommand(command);
  }
  messageDispatched();
  idle();
}

void headlessWait(uint32_t ms) {
  FakeWindow& w = runner.window;
  // The sum may wrap round at 32 bits, and the unsigned difference below still comes out right:
  // from 4294967290 a wait of 10 ends at 4, and 4 - 4294967290 is 10 again.
  const uint32_t end = w.now + ms;
  enum class Next { end, timer, advance, blink };
  // Each pass moves the clock to the nearest event and handles it. With a timer 40 ms ahead and an
  // advance 25 ms ahead in a wait of 100, the first pass moves 25 and advances; if nothing else
  // changes, the second finds the timer 15 ahead with 75 left. A closed window or a caught signal
  // ends the wait early.
  while (!runner.closed && stopSignalCaught() == 0) {
    // Runs before the times are read, because a tick can draw a blink or change what is due next.
    // Even a wait of 0 gets this one pass.
    idle();
    const uint32_t left = end - w.now;
    // The earliest of: a timer, the reading layer's Space, a blink; ties in
    // that order, as a timer's message comes before the loop's own wake-ups.
    Next next = Next::end;
    uint32_t offset = left;
    const int timer = w.firstDueTimer(end);
    if (timer != 0) {
      // Signed, so that an overdue timer shows as negative: due at 990 with the clock at 1000
      // gives -10, which becomes an offset of 0 and never moves the clock back.
      const int32_t ahead = static_cast<int32_t>(w.timers[timer].due - w.now);
      offset = ahead < 0 ? 0 : static_cast<uint32_t>(ahead);
      next = Next::timer;
    }
    const int advance = readerMillisecondsUntilAdvance();
    // An advance exactly at the end of the wait still runs, as `next` is then Next::end; one that
    // falls together with a timer does not displace it and is looked at again in the next pass.
    if (advance >= 0 && static_cast<uint32_t>(advance) <= left && (next == Next::end || static_cast<uint32_t>(advance) < offset)) {
      offset = static_cast<uint32_t>(advance);
      next = Next::advance;
    }
    // The idle pass has drawn a blink that was due; one held by a transition
    // reads as -1 and waits for the timers.
    const int blink = millisecondsUntilBlinkDue();
    if (blink > 0 && static_cast<uint32_t>(blink) <= left && (next == Next::end || static_cast<uint32_t>(blink) < offset)) {
      offset = static_cast<uint32_t>(blink);
      // A blink has no branch below: the clock moves to it and the idle call at the top of the
      // next pass draws it, without a message being counted.
      next = Next::blink;
    }
    w.advance(offset);
    // The clock has already been moved by all that was left, so the wait finishes exactly at
    // `end`.
    if (next == Next::end) break;
    if (next == Next::timer) {
      // Rearmed before the handler runs, so that a handler that stops or resets this timer has the
      // last word.
      w.rearm(timer);
      readerTimer(timer);
      messageDispatched();
    } else if (next == Next::advance) {
      readerAdvance();
      messageDispatched();
    }
  }
}

Surface* headlessPicture() {
  // The caller owns the surface returned and must destroy it; null means that it could not be
  // created.
  Surface* picture = createSurface(screenWidth, screenHeight);
  if (!picture) return nullptr;
  CaptureCanvas canvas(picture);
  readerPaint(&canvas);
  return picture;
}

nlohmann::json headlessState() {
  using nlohmann::json;
  // The slots by number (the array authors' tests read) and by name.
  json slots = json::array();
  json slotsByName = json::object();
  for (int i = 0; i < slotCount; ++i) {
    slots.push_back(getSlot(i));
    slotsByName[slotWords[i]] = getSlot(i);
  }
  json names = json::object();
  json namesBySlot = json::object();
  for (int i = 0; i < slotCount; ++i)
    if (const char* name = slotName(i)) {
      const std::string text = shiftJisBufferToUtf8(name, i == slotWinkl || i == slotWinkr ? winkNameSize : nameSize);
      names[std::to_string(i)] = text;
      namesBySlot[slotWords[i]] = text;
    }
  json flags = json::array();
  for (int i = 0; i < flagCount; ++i) flags.push_back(flagArray().flags[i]);
  json messages = json::array();
  for (int i = 0; i < getMessageCount(); ++i) messages.push_back(text(getMessageLine(i), messageRowSize));
  json choices = json::array();
  for (int i = 0; i < getChoiceCount(); ++i)
    choices.push_back({{"text", text(getChoiceText(i), choiceTextSize)},
                       {"target", text(getChoiceTarget(i), choiceTargetSize)}});
  const TransitionEngine& t = transitionEngine();
  const PresenterState& p = presenterState();
  json timers = json::array();
  // The list starts at firstWindowTimer, so entry 0 is that timer and not number 0. A stopped
  // timer is null, a running one its interval.
  for (int i = firstWindowTimer; i <= lastWindowTimer; ++i)
    timers.push_back(runner.window.timers[i].running ? json(runner.window.timers[i].interval) : json(nullptr));
  json commandsRunJson = json::object();
  for (int i = 0; i < commandWordCount; ++i) commandsRunJson[commandWords[i]] = commandsRun().counts[i];
  const WavePlayer& wave = wavePlayer();
  const MidiPlayer& midi = midiPlayer();
  const std::string& title = runner.window.title;
  return {
      {"title", shiftJisToUtf8(title.data(), title.size())},
      {"slots", slots},
      {"slot", slotsByName},
      {"names", names},
      {"name", namesBySlot},
      {"flags", flags},
      {"messages", messages},
      {"choices", choices},
      {"highlight", p.highlight},
      {"textBox",
       {getTextBox(TextBoxField::x), getTextBox(TextBoxField::y), getTextBox(TextBoxField::width),
        getTextBox(TextBoxField::height)}},
      {"transition", {{"busy", t.busy}, {"kind", t.kind}, {"counter", t.counter}}},
      {"presenter",
       {{"fadeguard", p.fadeguard},
        {"paintmode", p.paintmode},
        {"backshown", p.backshown},
        {"charlshown", p.charlshown},
        {"charrshown", p.charrshown}}},
      {"blink", {{"left", blinkJson(blinkl())}, {"right", blinkJson(blinkr())}}},
      {"latch", {{"code", eventLatch().code}, {"x", eventLatch().x}, {"y", eventLatch().y}}},
      {"driverState", static_cast<int32_t>(driverState())},
      {"clock", runner.window.now},
      {"scriptOffset", scriptPosition()},
      {"timers", timers},
      {"wave", {{"playing", wave.wavePlaying}, {"name", text(wave.name, sizeof wave.name)}, {"loop", wave.loop}}},
      {"midi",
       {{"playing", midi.midiPlaying},
        {"name", text(midi.name, sizeof midi.name)},
        {"backend", static_cast<int32_t>(midi.backend)}}},
      {"commands", runner.notedCommands},
      {"commandsRun", commandsRunJson},
      {"saveFolder", saveFolderInUse()},
      {"reader", readerJson()},
      {"speech", speechJson()},
      {"clipboard", clipboardJson()},
      {"window",
       {{"promptphase", windowState().promptphase},
        {"fullscreen", windowState().fullscreen},
        {"closed", runner.closed},
        {"repaints", runner.window.repaints}}},
  };
}

bool runReplayStep(const ReplayStep& step, const std::string& fileName, std::string& error) {
  // Gives errors the form FILE:LINE: message. Only the snapshot and state steps can return false,
  // when their file cannot be written; the input steps have no result to report.
  const std::string where = fileName + ":" + std::to_string(step.line) + ": ";
  switch (step.kind) {
    case ReplayStep::Kind::key: headlessKey(static_cast<int>(step.a)); break;
    case ReplayStep::Kind::click: headlessClick(static_cast<int>(step.a), static_cast<int>(step.b)); break;
    case ReplayStep::Kind::move: headlessMove(static_cast<int>(step.a), static_cast<int>(step.b)); break;
    case ReplayStep::Kind::command: headlessCommand(static_cast<int>(step.a)); break;
    case ReplayStep::Kind::wait: headlessWait(static_cast<uint32_t>(step.a)); break;
    case ReplayStep::Kind::wheel: headlessWheel(static_cast<int>(step.a)); break;
    case ReplayStep::Kind::middle: headlessMiddle(static_cast<int>(step.a), static_cast<int>(step.b)); break;
    case ReplayStep::Kind::hold: headlessCtrl(true); break;
    case ReplayStep::Kind::release: headlessCtrl(false); break;
    case ReplayStep::Kind::pad: headlessPad(static_cast<PadButton>(step.a), static_cast<int>(step.b)); break;
    // 1 saves to the slot, and any other value loads from it.
    case ReplayStep::Kind::slot: headlessSlot(step.b == 1, static_cast<int>(step.a)); break;
    case ReplayStep::Kind::snapshot: {
      const std::string path = runner.outDir + "/" + step.name + ".png";
      Surface* picture = headlessPicture();
      const bool written = picture && writePng(picture, path);
      // Freed before the result is judged, so the early return below does not leak the picture.
      destroySurface(picture);
      if (!written) {
        error = where + "cannot write " + path;
        return false;
      }
      break;
    }
    case ReplayStep::Kind::state: {
      const std::string path = runner.outDir + "/" + step.name + ".json";
      const std::string content =
          headlessState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
      if (!writeText(path, content)) {
        error = where + "cannot write " + path;
        return false;
      }
      break;
    }
  }
  return true;
}

int runHeadless(const std::string& replayPath, const std::string& outDir, std::string& error,
                const std::string& replayName) {
  // Messages name the replay as the caller wishes it shown, and fall back on the path itself when
  // no name is given.
  const std::string& shown = replayName.empty() ? replayPath : replayName;
  std::vector<uint8_t> bytes;
  if (!readFile(replayPath, bytes, replayLimit)) {
    error = shown + ": cannot read the replay file";
    return 2;
  }
  // Every line is checked before anything runs, and read again as it runs, so
  // that a long replay costs no memory beyond its text (read in place).
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The files the replay writes, whose new files a killed run may have left in
  // the output folder.
  std::vector<std::string> outputs;
  // The first pass only collects names and lets the parser find faults: a bad last line returns 2
  // before the game has started or any step has run.
  if (!forEachReplayStep(text, shown, error, [&outputs](const ReplayStep& step) {
        if (step.kind == ReplayStep::Kind::snapshot) outputs.push_back(step.name + ".png");
        if (step.kind == ReplayStep::Kind::state) outputs.push_back(step.name + ".json");
        return true;
      }))
    return 2;
  removeReplacementLeftovers(outDir, outputs);
  // Looks in the working directory, so the game folder has to be entered before this call.
  if (!gameFolderHasScript(".")) {
    error = shown + ": the game folder holds no script (\"ta\" or \"text\")";
    return 2;
  }
  startHeadless(outDir);
  if (driverState() != DriverState::running) {
    // The fake window and host are already installed at this point and have to be removed even
    // though the game never ran.
    finishHeadless();
    error = shown + ": the game did not start (its script could not be opened)";
    return 2;
  }
  // A signal ends the run as its end does: the window closed ("sag" written,
  // "temp" removed, the seen text kept if the replay asked for it).
  catchStopSignals();
  int status = 0;
  int stoppedAt = 0;
  forEachReplayStep(text, shown, error, [&](const ReplayStep& step) {
    if (!runReplayStep(step, shown, error)) {
      status = 1;
      return false;
    }
    // Looked at after every step, so the step during which the signal came is finished first; a
    // long wait gives up by itself in headlessWait. The line is kept for the message.
    if (stopSignalCaught() == 0) return true;
    stoppedAt = step.line;
    return false;
  });
  // No piece is checked after the replay: the checker ends while the engine does.
  endMidiChecker();
  finishHeadless();
  const int stopped = stopSignalCaught();
  releaseStopSignals();
  if (stopped != 0) {
    error = shown + ":" + std::to_string(stoppedAt) + ": ended by " + stopSignalName(stopped) +
            " at this line; the game was closed as at the end of the replay";
  }
  // The window would have shown these in boxes as they came; here they end the run.
  for (const std::string& failure : runner.saveFailures) {
    error += (error.empty() ? "" : "\nharlo: ") + failure;
    status = 1;
  }
  // As the shell reports a program a signal ended.
  return stopped != 0 ? 128 + stopped : status;
}

}  // namespace harlo
