#pragma once
// The text of each stop for those who do not read it off the picture: read
// aloud (読み上げ, V), put on the clipboard (クリップボードにコピー; Ctrl+C at any
// time), written to --text-out (shell/reader/text_out.h) and exposed to screen
// readers by the window. Fed by the reading layer's watch of the engine's
// records, at the same moment the history takes a page (message_stop.h).
//
//   a message stop   is said as one utterance, copied and written as a line
//   a choice list    is said ("選択肢。" and the choices), then the choice the
//                    highlight comes to, each time it moves
//   going on         (the script reads past the stop) stops what is said
//   skip             a stop that skip or read-skip passes over is not said,
//                    copied or written; what was being said stops
//   the history      opening it, scrolling it, choosing a page with Up and
//                    Down or pointing at one says the page a choice would go
//                    back to (the one under the pointer, else the one chosen
//                    with the keys, else the lowest shown); Ctrl+C copies it
//   Ctrl+C           copies the stop that was on the screen when Ctrl went
//                    down, and ends the skip that Ctrl alone would begin
//
// The toggles and the voice are settings: speech and copyToClipboard (0 or 1,
// written by the window when they change), speechRate (-100 to 100, default 0)
// and speechVolume (0 to 100, default 100). Without a speech device (the
// headless runner) nothing is said, but what would be is kept, as is what
// would be copied, for the runner's state. Unused, none of this touches the
// game.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/speech/speech_device.h"
#include "shell/reader/message_stop.h"

namespace harlo {

// What the host does with the text: the window puts it on the desktop's
// clipboard and tells the screen reader.
class ReaderTextHost {
 public:
  virtual ~ReaderTextHost() = default;
  virtual void putOnClipboard(const std::string& utf8) = 0;
  // The stop on the screen changed (`highlightOnly`: only the highlight moved
  // in its choices). `announce`: a screen reader should say so; false while
  // the player reads aloud itself, so the two voices do not talk over
  // each other.
  virtual void shownTextChanged(bool highlightOnly, bool announce) = 0;
};

struct ReaderOutputs {
  bool speech = false;           // 読み上げ
  bool copyToClipboard = false;  // クリップボードにコピー
  bool remembers = false;        // the toggles are written to harlo.conf
  SpeechVoice voice;
  // The stop on the screen, as the tools get it: none before the first one,
  // and after a load or a return to the title until the next.
  StopKind shownKind = StopKind::none;
  std::vector<std::string> shownRows;  // UTF-8
  int highlight = -1;                  // in a choice list
  // Speech asked for and not yet stopped, for the stop of this read count.
  bool speaking = false;
  uint64_t speakingReadCount = 0;
  // What was said, copied and written (the headless runner's state).
  std::string lastSpoken;
  uint64_t spoken = 0;
  uint64_t cancels = 0;
  std::string lastCopied;
  uint64_t copied = 0;
  // Why the speech service could not be used, the last time it failed.
  std::string speechUnavailable;
  bool controlDown = false;        // Ctrl is held (for Ctrl+C)
  std::string copyAtControl;       // the stop's text when Ctrl went down
};

ReaderOutputs& readerOutputs();
// Nothing shown, nothing said; the toggles off. The installed device and host stay.
void resetReaderOutputs();
// The window's back-ends; nullptr for none (the headless runner).
void setSpeechDevice(SpeechDevice* device);
void setReaderTextHost(ReaderTextHost* host);
ReaderTextHost* readerTextHost();

// The toggles and the voice from the settings; `remember`: changes are written.
void loadOutputSettings(bool remember);

// A new stop is on the screen; `passedBySkip`: skip goes on over it.
void outputsAtNewStop(bool passedBySkip);
// After every look at the engine: going on stops the speech, a moved highlight
// is said.
void outputsFollow();
// A load or a return to the title: nothing is shown until the next stop.
void outputsCleared();

void setSpeech(bool on);
void setCopyToClipboard(bool on);
// The speech service cannot be used (the window's speech thread, through the
// host): reading aloud turns itself off for this run, its setting is kept.
void speechUnavailable(const std::string& reason);

// The text a copy takes now: the history's chosen page while it is open, else
// the stop on the screen (clipboard form); "" when there is none.
std::string textToCopy();
// Puts `utf8` on the clipboard and notes it.
void copyText(const std::string& utf8);
// The history opened, scrolled or pointed at: its chosen page is said.
void sayHistoryPage();
// A view of the host's own in front of the game (the window's save screen)
// came to `utf8`: it is said as a line would be, while reading aloud is on.
void sayHostText(const std::string& utf8);

}  // namespace harlo
