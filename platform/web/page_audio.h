#pragma once
// The page's sound back-end (the browser build's stand-in for audio_system.h):
// the three devices of platform/audio/audio.h over the page's Web Audio.
//
// Supports:
//   waves   each WAVE image copied to the page and played by Web Audio, once or
//           looping; a new wave replaces the old one, stopAll stops it (also a
//           wave still being decoded);
//   MIDI    the library (back-end 1) loops its piece without a gap, the
//           sequencer (back-end 0) plays it once and posts its end when the
//           page's synthesizer has played it out; both through one SoundFont
//           synthesizer in an AudioWorklet (web/audio.js). Every piece passes
//           the player's strict MIDI reader before the page sees it;
//   volumes the player's music and effects volumes and the mute
//           (platform/audio/volume.h), applied at once as the page's gains.
// Does not: play before the page's first key or click (browsers start sound
// only then; the page starts what should be sounding at that moment), or tell
// the engine that the page's synthesizer refused a piece (it stays silent).
//
// The page's part is web/audio.js; the calls go to it through the Module
// object (Module.harloAudio).
#include <cstdint>

namespace harlo {

// Installs the page's devices in place of the recording ones. The end of a
// sequencer's piece comes from the page to the host (shell/web), which hands
// it to the window procedure as the Qt window does.
void usePageAudio();

}  // namespace harlo
