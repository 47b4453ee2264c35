/*
 * Sends the text of the current stop to speech, the clipboard and the text output, and counts what
 * is said and copied even without a device or host. outputsAtNewStop reads messageStop, which must
 * already describe the new stop, and keeps a UTF-8 copy of its rows. outputsFollow, copying and
 * switching speech on then work from that copy while the history is closed. Speech requests pass
 * through say, which notes the read count so that outputsFollow can tell when the script has gone
 * on.
 */
#include "shell/reader/reader_outputs.h"

#include <string>

#include "platform/core/settings.h"
#include "scene/presenter_resources.h"
#include "script/script_source.h"
#include "shell/reader/message_history.h"
#include "shell/reader/reader_text.h"
#include "shell/reader/text_out.h"

namespace harlo {
namespace {

ReaderOutputs outputs;
SpeechDevice* device = nullptr;
ReaderTextHost* host = nullptr;

// Accepts an optional minus and one to three digits. Out-of-range values give the fallback and are
// not clamped: for speechRate "-50" gives -50, but "250" gives 0.
int numberSetting(const char* key, int low, int high, int fallback) {
  const std::string text = userSetting(key, "");
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  // The limit of three digits also keeps std::stoi from throwing on a number too large for int.
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
    return fallback;
  const int value = (negative ? -1 : 1) * std::stoi(digits);
  return value >= low && value <= high ? value : fallback;
}

void remember(const char* key, bool on) {
  // A settings file that cannot be written costs only the memory of the
  // toggle, which is already in force.
  if (outputs.remembers) storeUserSettings({{key, on ? "1" : "0"}});
}

void stopSpeaking() {
  // Without this test, repeated calls would count and send a cancel when nothing is being said.
  if (!outputs.speaking) return;
  outputs.speaking = false;
  ++outputs.cancels;
  if (device) device->cancel();
}

void say(const std::string& text) {
  if (!outputs.speech) return;
  // Empty text still ends the previous utterance, so old speech does not run on over a stop with
  // nothing to say.
  if (text.empty()) return stopSpeaking();
  outputs.lastSpoken = text;
  ++outputs.spoken;
  outputs.speaking = true;
  outputs.speakingReadCount = scriptReadCount();
  if (device) device->say(text);
}

void sayShownStop() {
  if (outputs.shownKind != StopKind::none) say(spokenText(outputs.shownKind, outputs.shownRows));
}

std::string shownCopy() {
  return outputs.shownKind == StopKind::none ? std::string() : clipboardText(outputs.shownRows);
}

// The history's page a choice would take (message_history.h); nullptr while
// there are none.
const HistoryPage* chosenHistoryPage() {
  const int chosen = historyChosenPage();
  return chosen >= 0 ? &messageHistory().pages[static_cast<size_t>(chosen)] : nullptr;
}

}  // namespace

ReaderOutputs& readerOutputs() { return outputs; }

void resetReaderOutputs() {
  // Must come before the reset, which clears the speaking flag; after it the device would not be
  // told to cancel.
  stopSpeaking();
  outputs = ReaderOutputs{};
}

void setSpeechDevice(SpeechDevice* speech) { device = speech; }
void setReaderTextHost(ReaderTextHost* textHost) { host = textHost; }
ReaderTextHost* readerTextHost() { return host; }

void loadOutputSettings(bool remember) {
  outputs.remembers = remember;
  outputs.voice.rate = numberSetting("speechRate", -100, 100, 0);
  outputs.voice.volume = numberSetting("speechVolume", 0, 100, 100);
  outputs.copyToClipboard = userSetting("copyToClipboard") == "1";
  outputs.speech = userSetting("speech") == "1";
  // The rate and volume have to be read by now, since the device is opened with them.
  if (outputs.speech && device) device->open(outputs.voice);
}

void outputsAtNewStop(bool passedBySkip) {
  const MessageStop& stop = messageStop();
  outputs.shownKind = stop.kind;
  outputs.shownRows = engineRowsUtf8(stop.kind);
  // Starts from the present highlight, so outputsFollow speaks when it moves and does not repeat
  // where it began.
  outputs.highlight = stop.kind == StopKind::choices ? presenterState().highlight : -1;
  if (passedBySkip) {
    stopSpeaking();
  } else {
    sayShownStop();
    if (outputs.copyToClipboard) copyText(shownCopy());
    writeTextOut(lineText(outputs.shownKind, outputs.shownRows));
  }
  if (host) host->shownTextChanged(false, !outputs.speech);
}

void outputsFollow() {
  // Comes before the test for choices because the speech of a message has to stop as well.
  if (outputs.speaking && scriptReadCount() != outputs.speakingReadCount) stopSpeaking();
  if (outputs.shownKind != StopKind::choices) return;
  const int highlight = presenterState().highlight;
  if (highlight == outputs.highlight) return;
  // Stored even while the history is open and the choice goes unsaid, so closing the history does
  // not announce an old move.
  outputs.highlight = highlight;
  if (highlight >= 0 && highlight < static_cast<int>(outputs.shownRows.size()) && !messageHistory().open)
    say(spokenChoice(outputs.shownRows[static_cast<size_t>(highlight)]));
  if (host) host->shownTextChanged(true, !outputs.speech);
}

void outputsCleared() {
  stopSpeaking();
  outputs.shownKind = StopKind::none;
  outputs.shownRows.clear();
  outputs.highlight = -1;
  if (host) host->shownTextChanged(false, false);
}

void setSpeech(bool on) {
  if (outputs.speech == on) return;
  outputs.speech = on;
  remember("speech", on);
  if (!on) return stopSpeaking();
  outputs.speechUnavailable.clear();
  if (device) device->open(outputs.voice);
  // The reader turned it on to hear what is in front of them.
  if (messageHistory().open) sayHistoryPage();
  else sayShownStop();
}

void setCopyToClipboard(bool on) {
  if (outputs.copyToClipboard == on) return;
  outputs.copyToClipboard = on;
  remember("copyToClipboard", on);
  if (on) copyText(textToCopy());
}

// Clears the flags directly because setSpeech(false) would store the toggle as off. With speech
// now false, setSpeech(true) can try the device again.
void speechUnavailable(const std::string& reason) {
  outputs.speechUnavailable = reason;
  outputs.speech = false;
  outputs.speaking = false;
}

std::string textToCopy() {
  if (!messageHistory().open) return shownCopy();
  const HistoryPage* page = chosenHistoryPage();
  return page ? clipboardText(pageRowsUtf8(*page)) : std::string();
}

void copyText(const std::string& utf8) {
  // With nothing to copy, the clipboard keeps what it holds and the count stays as it was.
  if (utf8.empty()) return;
  outputs.lastCopied = utf8;
  ++outputs.copied;
  if (host) host->putOnClipboard(utf8);
}

void sayHistoryPage() {
  const HistoryPage* page = chosenHistoryPage();
  if (page) say(spokenText(page->choices ? StopKind::choices : StopKind::message, pageRowsUtf8(*page)));
}

void sayHostText(const std::string& utf8) { say(spokenText(StopKind::message, {utf8})); }

}  // namespace harlo
