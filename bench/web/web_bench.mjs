// The page's figures, each beside its reference measured in the same run:
//   stepping   the demo's whole replay (no pictures written) in the page on its
//              virtual clock, against the native headless runner on the same
//              replay (best of several runs each, the game's start included);
//   first frame  page load to the demo's first frame, with an empty cache and
//              with the font and SoundFont cached;
//   size       the site's WebAssembly and JavaScript, gzip-compressed, beside
//              the font and the SoundFont;
//   idle       wake-ups and frame callbacks of the page on the title, on its own
//              clock, against the timer deadlines due in the same time.
//
//   node bench/web/web_bench.mjs   (after web/build.sh; HARLO_SITE, HARLO_RUNNER
//                                   and HARLO_CHROMIUM as for web/test)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { findChromium, launch, replaySteps, serve } from '../../web/test/browser.mjs';

const source = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.HARLO_SITE || join(source, 'build-web', 'site');
const runner = process.env.HARLO_RUNNER || join(source, 'build-web', 'native', 'harlo');
const runs = 7;
const work = mkdtempSync(join(tmpdir(), 'harlo-web-bench-'));
const steps = replaySteps(readFileSync(join(source, 'tests', 'demo', 'demo.replay'), 'utf8'))
  .filter(([word]) => word !== 'snapshot' && word !== 'state');
const replay = join(work, 'steps.replay');
writeFileSync(replay, steps.map((s) => s.join(' ')).join('\n') + '\n');
const cpu = execFileSync('lscpu', { encoding: 'utf8' }).match(/Model name:\s*(.*)/)?.[1] ?? 'unknown';
console.log(`processor: ${cpu}`);

// Native: the runner as a whole process, best of `runs`.
let native = Infinity;
for (let i = 0; i < runs; ++i) {
  const out = mkdtempSync(join(work, 'out-'));
  const start = process.hrtime.bigint();
  const run = spawnSync(runner, ['--headless', '--replay', replay, '--out', out, '--save-dir', out,
                                 join(site, 'games', 'demo')], { env: { ...process.env, HOME: out } });
  if (run.status !== 0) throw new Error(`the runner failed: ${run.stderr}`);
  native = Math.min(native, Number(process.hrtime.bigint() - start) / 1e6);
}

const server = await serve({ '/': site });
const chrome = await launch(findChromium());
const page = await chrome.open(`${server.url}?test`);
const keys = { space: 'Space', enter: 'Enter', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft',
               right: 'ArrowRight', escape: 'Escape', pageup: 'PageUp', pagedown: 'PageDown' };
const inPage = await page.evaluate((steps, keys, runs) => {
  const M = window.harloPage.module();
  const text = (s) => { const n = M.lengthBytesUTF8(s) + 1; const p = M._malloc(n); M.stringToUTF8(s, p, n); return p; };
  const codes = {};
  for (const [word, a] of steps) if (word === 'key') codes[a] = text(keys[a] || `Key${a.toUpperCase()}`);
  const folder = text('/games/demo');
  let best = Infinity;
  for (let i = 0; i < runs; ++i) {
    const start = performance.now();
    M._harloStartGame(folder);
    for (const [word, a, b] of steps) {
      if (word === 'key') { M._harloKey(1, codes[a], 0, 0); M._harloKey(0, codes[a], 0, 0); }
      else if (word === 'move') M._harloPointer(0, Number(a), Number(b), 1);
      else if (word === 'click') M._harloPointer(1, Number(a), Number(b), 1);
      else if (word === 'wait') M._harloAdvanceClock(Number(a));
      else if (word === 'command') M._harloCommand(Number(a));
    }
    M._harloStopGame();
    best = Math.min(best, performance.now() - start);
  }
  return best;
}, steps, keys, runs);
console.log(`stepping: page ${inPage.toFixed(1)} ms, native runner ${native.toFixed(1)} ms: ${(inPage / native).toFixed(2)}x`);
await page.close();

// First frame, from the start of the navigation.
const first = async (context) => {
  const p = await context.newPage();
  await p.goto(server.url, { waitUntil: 'load' });
  await p.waitForFunction(() => window.harloPage?.counts.frames > 0, { timeout: 30000 });
  return p;
};
const context = await chrome.browser.createBrowserContext();
let p = await first(context);
const cold = await p.evaluate(() => window.harloPage.counts.firstFrameAt);
await p.close();
p = await first(context);
const warm = await p.evaluate(() => window.harloPage.counts.firstFrameAt);
console.log(`first frame: ${cold.toFixed(0)} ms with an empty cache, ${warm.toFixed(0)} ms with the font and SoundFont cached`);

// Idle on the title: wake-ups and frame callbacks over ten seconds.
await p.evaluateOnNewDocument(() => {
  window.frameCallbacks = 0;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => { ++window.frameCallbacks; return request(callback); };
});
await p.reload({ waitUntil: 'load' });
await p.evaluate(() => window.harloPage.ready);
await new Promise((done) => setTimeout(done, 2000));
const before = await p.evaluate(() => window.harloPage.status());
const seconds = 10;
await new Promise((done) => setTimeout(done, seconds * 1000));
const after = await p.evaluate(() => ({ ...window.harloPage.status(), frames: window.frameCallbacks }));
console.log(`idle on the title: ${((after.wakeups - before.wakeups) / seconds).toFixed(2)} wake-ups a second ` +
            `(the prompt's timer falls due 1.33 times a second), ${after.frames} frame callbacks, ` +
            `${after.idleTicks - before.idleTicks} driver ticks in ${seconds} s`);
await chrome.close();
server.close();

// Download size.
const gz = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
const code = ['harlo.wasm', 'harlo.js', 'page.js', 'audio.js', ...readdirSync(join(site, 'lib')).filter((f) => f.endsWith('.js')).map((f) => `lib/${f}`)];
const codeSize = code.reduce((sum, f) => sum + gz(join(site, f)), 0);
const playerSize = gz(join(site, 'harlo.wasm')) + gz(join(site, 'harlo.js'));
console.log(`size, gzip: WebAssembly and JavaScript ${(codeSize / 1e6).toFixed(2)} MB (the player ${(playerSize / 1e6).toFixed(2)} MB, ` +
            `the synthesizer ${(gz(join(site, 'lib/libfluidsynth.js')) / 1e6).toFixed(2)} MB); ` +
            `font ${(gz(join(site, 'fonts/ipag.ttf')) / 1e6).toFixed(2)} MB, SoundFont ${(gz(join(site, 'soundfont/TimGM6mb.sf2')) / 1e6).toFixed(2)} MB`);
