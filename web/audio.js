// The page's side of the sound back-end (platform/web/page_audio.h): Web Audio
// for the waves, and FluidSynth compiled to WebAssembly (js-synthesizer) in an
// AudioWorklet for the music, with the SoundFont the native player uses. The
// player decides what plays, when and how often; this only sounds it.
export function createAudio({ soundFont, ended, startsLater }) {
  const context = new AudioContext();
  const effects = context.createGain();
  const music = context.createGain();
  const level = context.createAnalyser();
  const effectsLevel = context.createAnalyser();
  effects.connect(effectsLevel);
  effectsLevel.connect(context.destination);
  music.connect(level);
  level.connect(context.destination);
  let synth = null;
  let ready = null;        // the synthesizer with its SoundFont
  let wave = null;         // the wave source sounding
  let waveGeneration = 0;
  let musicGeneration = 0;
  let told = false;
  // What the player asked to sound, for the tests: null or { loop }.
  const asked = { wave: null, music: null };

  function prepare() {
    if (ready) return ready;
    ready = (async () => {
      await context.audioWorklet.addModule('lib/libfluidsynth.js');
      await context.audioWorklet.addModule('lib/js-synthesizer.worklet.js');
      synth = new JSSynth.AudioWorkletNodeSynthesizer();
      synth.init(context.sampleRate);
      synth.createAudioNode(context, { initialGain: 0.6 }).connect(music);
      await synth.loadSFont((await soundFont()).buffer);
      return synth;
    })();
    ready.catch(() => {});
    return ready;
  }

  const api = {
    context,
    prepare,
    // Browsers let sound start only after a key or a click: the first one.
    start() { if (context.state !== 'running') context.resume().catch(() => {}); },
    playWave(bytes, loop) {
      api.stopWave();
      asked.wave = { loop };
      const generation = waveGeneration;
      // A sound asked for before sound can start is over by then, unless it loops.
      if (context.state !== 'running' && !loop) return tell();
      context.decodeAudioData(bytes.buffer).then((buffer) => {
        if (generation !== waveGeneration) return;
        wave = context.createBufferSource();
        wave.buffer = buffer;
        wave.loop = loop;
        wave.connect(effects);
        wave.start();
      }, () => {});
    },
    stopWave() {
      asked.wave = null;
      ++waveGeneration;
      if (wave) wave.stop();
      wave = null;
    },
    async playMusic(bytes, loop, generation, gain) {
      asked.music = { loop };
      const mine = ++musicGeneration;
      if (context.state !== 'running') tell();
      try {
        const s = await prepare();
        if (mine !== musicGeneration) return;
        s.stopPlayer();
        s.midiAllSoundsOff();
        await s.resetPlayer();
        s.setGain(gain);
        // The synthesizer's own reading refuses what it cannot play: silence.
        await s.addSMFDataToPlayer(bytes.buffer);
        if (mine !== musicGeneration) return;
        s.setPlayerLoop(loop ? -1 : 1);
        await s.playPlayer();
        if (!loop) {
          await s.waitForPlayerStopped();
          if (mine === musicGeneration) ended(generation);
        }
      } catch { /* silence, as for a piece that does not play */ }
    },
    pauseMusic(paused) {
      if (!synth) return;
      if (paused) { synth.stopPlayer(); synth.midiAllNotesOff?.(); } else synth.playPlayer();
    },
    stopMusic() {
      asked.music = null;
      ++musicGeneration;
      if (!synth) return;
      synth.stopPlayer();
      synth.midiAllSoundsOff();
    },
    setGains(musicGain, effectsGain) {
      music.gain.value = musicGain;
      effects.gain.value = effectsGain;
    },
    // For the tests: what was asked, the levels now (root mean square) and the
    // piece's tick.
    asked: () => JSON.parse(JSON.stringify(asked)),
    musicLevel: () => rms(level),
    effectsLevel: () => rms(effectsLevel),
    musicTick: () => (synth ? synth.retrievePlayerCurrentTick() : Promise.resolve(-1)),
    musicTotalTicks: () => (synth ? synth.retrievePlayerTotalTicks() : Promise.resolve(-1)),
    musicSeek: (tick) => synth && synth.seekPlayer(tick),
  };
  function rms(analyser) {
    const samples = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(samples);
    return Math.sqrt(samples.reduce((sum, s) => sum + s * s, 0) / samples.length);
  }
  function tell() {
    if (!told && startsLater) startsLater();
    told = true;
  }
  return api;
}
