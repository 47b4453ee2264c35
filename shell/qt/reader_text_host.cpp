/*
 * Hands copied text to Qt's clipboard and forwards a changed stop to the accessible view.
 */
#include "shell/qt/reader_text_host.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "shell/qt/picture_accessible.h"

namespace harlo {

void QtReaderTextHost::putOnClipboard(const std::string& utf8) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString text = QString::fromStdString(utf8);
  clipboard->setText(text, QClipboard::Clipboard);
  // Asked first, as not every window system has a primary selection.
  if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
}

void QtReaderTextHost::shownTextChanged(bool highlightOnly, bool announce) {
  if (announce) announceShownText(view_, highlightOnly);
}

}  // namespace harlo
