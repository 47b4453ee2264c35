#pragma once
// The scene update: the presenter's one unit of work for one event code. The
// text box acts on the input (which may step the script), the changed pictures
// are loaded, and either a new scene is composed into stage and a transition to
// screen starts, or the scene is composed straight into screen with the text box
// and the blink; then one more step when the script asked for it, the sounds,
// the wait timer and the window title.
namespace harlo {

// Nothing happens unless the engine is running (the driver's start or ticks).
void updateScene(int code);
// Timer 2 ran out (the window has stopped it): the script goes on, a choice list
// on offer is withdrawn, and an update with code 97 runs.
void waitExpired();
// Command 2304: the script starts again; shown by the next update.
void returnToTitle();

}  // namespace harlo
