#pragma once
// The window's side of the text for readers (shell/reader/reader_outputs.h):
// copies go to the desktop's clipboard and, where the window system has one,
// the primary selection (middle-click paste), as UTF-8 text; changes of the
// stop are announced to screen readers through the picture view's accessible
// object (shell/qt/picture_accessible.h).
#include "shell/reader/reader_outputs.h"

namespace harlo {

class PictureView;

class QtReaderTextHost final : public ReaderTextHost {
 public:
  explicit QtReaderTextHost(PictureView* view) : view_(view) {}
  void putOnClipboard(const std::string& utf8) override;
  void shownTextChanged(bool highlightOnly, bool announce) override;

 private:
  PictureView* view_;
};

}  // namespace harlo
