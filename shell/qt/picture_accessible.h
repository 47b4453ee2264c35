#pragma once
// The picture view as screen readers see it (Qt's accessibility, AT-SPI on
// Linux): a static text whose name and text are the stop on the screen, the
// rows of the message one under the other, or the choices; at a choice list a
// child list ("選択肢") of one item per choice, the highlighted one selected
// and focused. The text comes from the reading layer's record of the stop
// (shell/reader/reader_outputs.h), so it is what the screen shows, not a
// message the script has read but a transition has not yet revealed.
//
// Changes are announced (name and text changed, the focus on the highlighted
// choice) only when asked: the reading layer does not announce while it reads
// aloud itself. The accessible objects are made only when an assistive
// technology asks for them.
namespace harlo {

class PictureView;

// Makes Qt build the view's accessible object from this file (once per run).
void installPictureAccessibility();
// Tells assistive technologies that the stop on the view changed, or only the
// highlight in its choices.
void announceShownText(PictureView* view, bool highlightOnly);

}  // namespace harlo
