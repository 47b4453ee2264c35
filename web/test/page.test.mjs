// The page in Debian's Chromium: the demo played from its replay with the
// headless runner's pixels at every stop, saves that last and move between
// the page and the native player, games opened from a .zip or broken, music.
//
//   node --test web/test/    with HARLO_SITE (the built site, default
//   build-web/site) and HARLO_RUNNER (the native player, default
//   build-web/native/harlo); outside CI it skips when Chromium is missing.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, copyFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { zipSync } from 'fflate';
import { findChromium, launch, replaySteps, runNative, serve } from './browser.mjs';

const source = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.HARLO_SITE || join(source, 'build-web', 'site');
const runner = process.env.HARLO_RUNNER || join(source, 'build-web', 'native', 'harlo');
const chromium = findChromium();
const skip = !chromium && !process.env.CI ? 'no Chromium (HARLO_CHROMIUM or chromium on PATH)' : false;
const demo = join(site, 'games', 'demo');
const replay = readFileSync(join(source, 'tests', 'demo', 'demo.replay'), 'utf8');

const keys = { space: 'Space', enter: 'Enter', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft',
               right: 'ArrowRight', escape: 'Escape', pageup: 'PageUp', pagedown: 'PageDown' };

let work;
let server;
let chrome;

// The canvas's top left corner on the page, where the picture is shown at 1x.
async function canvasCorner(page) {
  const box = await page.$eval('#picture', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width]; });
  assert.equal(box[2], 640, 'the picture is shown at 1x in the test window');
  return box;
}

// Chooses `label` in the menu bar's `menu` as a person would, by clicks.
async function menuEntry(page, menu, label) {
  const [button] = await page.$$(`xpath///nav[@id="menus"]/button[starts-with(., "${menu}")]`);
  await button.click();
  const [row] = await page.$$(`xpath///div[@id="popup"]/div[starts-with(., "${label}")]`);
  assert.ok(row, `${menu} has ${label}`);
  await row.click();
}

// Plays replay steps in the page with real input; at each snapshot compares
// the canvas with the runner's picture of that name under /`snapshots`/.
async function play(page, steps, snapshots) {
  const [left, top] = await canvasCorner(page);
  let pointer = null;
  const compared = [];
  for (const [word, a, b] of steps) {
    if (word === 'key') {
      await page.keyboard.press(keys[a] || `Key${a.toUpperCase()}`);
    } else if (word === 'move' || word === 'click') {
      const at = [left + Number(a) + 0.5, top + Number(b) + 0.5];
      // A click of the runner has no move before it: the pointer is already there.
      if (word === 'move' || String(pointer) !== String(at)) await page.mouse.move(...at);
      pointer = at;
      if (word === 'click') { await page.mouse.down(); await page.mouse.up(); }
    } else if (word === 'middle') {
      assert.equal(String(pointer), String([left + Number(a) + 0.5, top + Number(b) + 0.5]), 'a middle click where the pointer is');
      await page.mouse.down({ button: 'middle' });
      await page.mouse.up({ button: 'middle' });
    } else if (word === 'wheel') {
      await page.mouse.wheel({ deltaY: a === 'up' ? -100 : 100 });
    } else if (word === 'wait') {
      await page.evaluate((ms) => window.harloPage.advance(ms), Number(a));
    } else if (word === 'command' && a === '2304') {
      await menuEntry(page, 'メインメニュー', 'タイトルへ戻る');
    } else if (word === 'command' && /^102[1-5]$/.test(a)) {
      await menuEntry(page, 'セーブ', `セーブ${a - 1024}`);
    } else if (word === 'command' && /^128[1-5]$/.test(a)) {
      await menuEntry(page, 'ロード', `ロード${a - 1280}`);
    } else if (word === 'snapshot') {
      const result = await page.evaluate(async (url) => {
        const bitmap = await createImageBitmap(await (await fetch(url)).blob(),
                                               { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
        const scratch = new OffscreenCanvas(640, 480).getContext('2d');
        scratch.drawImage(bitmap, 0, 0);
        const want = scratch.getImageData(0, 0, 640, 480).data;
        const have = document.getElementById('picture').getContext('2d').getImageData(0, 0, 640, 480).data;
        let differ = 0;
        let first = -1;
        for (let i = 0; i < want.length; ++i) if (want[i] !== have[i]) { ++differ; if (first < 0) first = i >> 2; }
        return { differ, first: first < 0 ? null : [first % 640, Math.floor(first / 640)] };
      }, `/${snapshots}/${a}.png`);
      assert.deepEqual(result, { differ: 0, first: null }, `canvas = runner at ${a}`);
      compared.push(a);
    } else if (word === 'state') {
      // The page's sound does what the runner's recorded: which wave and
      // music sound, and whether the wave loops.
      const state = JSON.parse(readFileSync(join(work, snapshots.replace(/^work\//, ''), `${a}.json`), 'utf8'));
      const asked = await page.evaluate(() => window.harloPage.audio.asked());
      assert.deepEqual({ wave: asked.wave && { loop: asked.wave.loop }, music: !!asked.music },
                       { wave: state.wave.playing ? { loop: !!state.wave.loop } : null, music: !!state.midi.playing },
                       `the page's sound = the runner's at ${a}`);
      // A looping wave is heard (the browser decodes it on its own time).
      if (state.wave.playing && state.wave.loop)
        await page.waitForFunction(() => window.harloPage.audio.effectsLevel() > 0.001, { timeout: 5000 });
    } else {
      assert.fail(`the test cannot play "${word} ${a}"`);
    }
  }
  return compared;
}

// The native runner's pictures of `text`, with its saves in `saves`.
function nativeRun(name, text, saves) {
  const out = join(work, name);
  mkdirSync(out, { recursive: true });
  writeFileSync(join(work, `${name}.replay`), text);
  runNative(runner, demo, join(work, `${name}.replay`), out, saves);
  return name;
}

describe('the page in Chromium', { skip }, () => {
  before(async () => {
    assert.ok(existsSync(join(site, 'harlo.wasm')), `${site} holds the built site (web/build.sh)`);
    assert.ok(chromium, 'Chromium is there (HARLO_CHROMIUM or chromium on PATH)');
    work = mkdtempSync(join(tmpdir(), 'harlo-web-test-'));
    nativeRun('demo', replay, join(work, 'demo-saves'));
    mkdirSync(join(work, 'no-script'));
    writeFileSync(join(work, 'no-script', 'ga'), 'not a game');
    mkdirSync(join(work, 'broken'));
    copyFileSync(join(demo, 'ta'), join(work, 'broken', 'ta'));
    writeFileSync(join(work, 'broken', 'ga'), Buffer.alloc(3000, 0x41));
    server = await serve({ '/': site, '/work/': work });
    chrome = await launch(chromium);
  });
  after(async () => {
    await chrome?.close();
    server?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('plays the demo to its end with the runner\'s pixels at every stop', async () => {
    const page = await chrome.open(`${server.url}?test`);
    const compared = await play(page, replaySteps(replay), 'work/demo');
    assert.equal(compared.length, 20);
    assert.equal((await page.evaluate(() => window.harloPage.status())).running, true);
    assert.deepEqual(chrome.errors, []);
    await page.close();
  });

  it('gives the reading comforts\' keys, wheel and middle button as the runner does', async () => {
    const reading = ['move 320 240', 'wait 1500', 'key space', 'wait 300', 'key down', 'key down', 'key enter',
                     'wait 1500', 'key space', 'wait 1500', 'snapshot message', 'key l', 'snapshot history',
                     'key escape', 'wheel up', 'snapshot wheel-history', 'key escape', 'middle 320 240',
                     'snapshot hidden', 'click 320 240', 'wait 300', 'snapshot back'].join('\n');
    nativeRun('reading', `${reading}\n`, join(work, 'reading-saves'));
    const page = await chrome.open(`${server.url}?test`);
    assert.equal((await play(page, replaySteps(reading), 'work/reading')).length, 5);
    const pictures = ['message', 'history', 'wheel-history', 'hidden', 'back'].map((n) => readFileSync(join(work, 'reading', `${n}.png`)).toString('base64'));
    const [message, history, wheelHistory, hidden, back] = pictures;
    assert.ok(history === wheelHistory && message === back, 'L and the wheel open the same history; the box comes back');
    assert.equal(new Set([message, history, hidden]).size, 3, 'the history and the hidden box change the picture');
    await page.close();
  });

  it('keeps a save over a reload, in the native player\'s bytes, and takes the native one back', async () => {
    const steps = replaySteps(replay);
    const upToSora = steps.slice(0, steps.findIndex(([w, a]) => w === 'snapshot' && a === '05-sora') + 1);
    const saveAtSora = `${upToSora.map((s) => s.join(' ')).join('\n')}\ncommand 1025\n`;
    const nativeSaves = join(work, 'save-saves');
    nativeRun('save', saveAtSora, nativeSaves);
    const loadAfterStart = 'wait 1500\ncommand 1281\nwait 300\nsnapshot loaded\n';
    nativeRun('load', loadAfterStart, nativeSaves);

    const page = await chrome.open(`${server.url}?test`);
    await play(page, [...replaySteps(saveAtSora)], 'work/demo');
    await page.waitForSelector('#note:not([hidden])');
    const saved = await page.evaluate(() => {
      const M = window.harloPage.module();
      const folder = M.UTF8ToString(M._harloSaveFolder());
      return Array.from(M.FS.readFile(`${folder}/sal1`));
    });
    assert.deepEqual(Buffer.from(saved), readFileSync(join(nativeSaves, 'sal1')), 'the page saves the native bytes');
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.harloPage.ready);
    await play(page, replaySteps(loadAfterStart), 'work/load');

    // The native file, chosen with the page's upload, loads as the page's own.
    await page.evaluate(() => {
      const M = window.harloPage.module();
      M.FS.unlink(`${M.UTF8ToString(M._harloSaveFolder())}/sal1`);
    });
    await page.reload({ waitUntil: 'load' });
    await page.evaluate(() => window.harloPage.ready);
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#import-saves')]);
    await chooser.accept([join(nativeSaves, 'sal1')]);
    await page.waitForFunction(() => window.harloPage.status().running);
    await play(page, replaySteps(loadAfterStart), 'work/load');
    await page.close();
  });

  it('keeps the saves over a restart of the browser', async () => {
    const profile = mkdtempSync(join(tmpdir(), 'harlo-profile-'));
    const slotOf = (page) => page.evaluate(async () => {
      await window.harloPage.persisted();
      const M = window.harloPage.module();
      return Array.from(M.FS.readFile(`${M.UTF8ToString(M._harloSaveFolder())}/sal1`));
    });
    let other = await launch(chromium, profile);
    let page = await other.open(`${server.url}?test`, true);
    await play(page, replaySteps('wait 1500\nkey space\nwait 300\ncommand 1025\n'), 'work/demo');
    const saved = await slotOf(page);
    await other.close();
    other = await launch(chromium, profile);
    page = await other.open(`${server.url}?test`, true);
    assert.deepEqual(await slotOf(page), saved);
    await other.close();
    rmSync(profile, { recursive: true, force: true });
  });

  it('shows the window\'s popup and boxes, holds the game while a box is open, and reads the text out', async () => {
    const page = await chrome.open(`${server.url}?test`);
    await page.evaluate(() => window.harloPage.advance(1500));
    assert.match(await page.$eval('#live', (live) => live.textContent), /『時計塔の約束』/);
    const [left, top] = await canvasCorner(page);
    await page.mouse.click(left + 320, top + 200, { button: 'right' });
    const rows = await page.$$eval('#popup > div', (divs) => divs.map((d) => d.firstChild.textContent));
    assert.deepEqual(rows, ['メインメニュー(M)', 'セーブ(S)', 'ロード(L)']);
    await (await page.$('xpath///div[@id="popup"]/div[starts-with(., "メインメニュー")]')).hover();
    await (await page.$('xpath///div[contains(@class, "cascade")]/div[starts-with(., "クレジット")]')).click();
    await page.waitForSelector('#dialog[open]');
    assert.match(await page.$eval('#dialog-text', (d) => d.textContent), /Harlo ADV system/);
    const ticks = (await page.evaluate(() => window.harloPage.status())).idleTicks;
    await page.evaluate(() => window.harloPage.advance(3000));
    assert.equal((await page.evaluate(() => window.harloPage.status())).idleTicks, ticks, 'no tick behind the box');
    await page.click('#dialog button');
    // The box tells the host once its close event has come.
    await page.waitForFunction((t) => {
      window.harloPage.advance(10);
      return window.harloPage.status().idleTicks > t;
    }, { timeout: 5000 }, ticks);
    assert.deepEqual(chrome.errors, []);
    await page.close();
  });

  it('opens a game dropped as a .zip', async () => {
    const files = {};
    for (const name of ['ta', 'ga', 'wa', 'fa']) files[`demo/${name}`] = readFileSync(join(demo, name));
    const zip = Buffer.from(zipSync(files));
    const page = await chrome.open(`${server.url}?test&game=/work/no-script/`);
    await page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0))], 'demo.zip'));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, zip.toString('base64'));
    await page.waitForFunction(() => window.harloPage.status().running);
    await play(page, replaySteps('wait 1500\nsnapshot 01-title\n'), 'work/demo');
    await page.close();
  });

  it('tells of a folder without a script and of a broken archive, and stays usable', async () => {
    const page = await chrome.open(`${server.url}?test&game=/work/no-script/`);
    assert.match(await page.$eval('#message', (m) => (m.hidden ? '' : m.textContent)), /ゲームがありません/);
    await page.goto(`${server.url}?test&game=/work/broken/`, { waitUntil: 'load' });
    await page.evaluate(() => window.harloPage.ready);
    await page.waitForSelector('#dialog[open]');
    const told = await page.$eval('#dialog-text', (d) => d.textContent);
    assert.match(told, /「ga」（絵）が壊れていて読めません/);
    assert.match(told, /「wa」（音と音楽）がありません/);
    await page.click('#dialog button');
    assert.equal((await page.evaluate(() => window.harloPage.status())).running, true);
    await page.close();
  });

  it('plays the title music above silence, looping', async () => {
    const page = await chrome.open(`${server.url}`);
    // Sound starts at the first input.
    await page.click('#picture');
    const audio = () => page.evaluate(async () => {
      const a = window.harloPage.audio;
      return { level: a.musicLevel(), tick: await a.musicTick(), total: await a.musicTotalTicks() };
    });
    let heard = 0;
    for (let i = 0; i < 40 && heard < 0.01; ++i) {
      await new Promise((done) => setTimeout(done, 100));
      heard = Math.max(heard, (await audio()).level);
    }
    assert.ok(heard >= 0.01, `the music's level ${heard} is above silence`);
    const { total } = await audio();
    assert.ok(total > 0);
    await page.evaluate((t) => window.harloPage.audio.musicSeek(t), total - 10);
    await new Promise((done) => setTimeout(done, 1500));
    const later = await audio();
    assert.ok(later.tick >= 0 && later.tick < total / 2, `after its end the piece plays again from the start (tick ${later.tick} of ${total})`);
    await page.close();
  });
});
