// The page around the player: it fetches a game into the player's file system,
// passes the browser's events to the host (shell/web) and shows what the host
// asks for (the canvas, menus, dialogs, the note, full screen, the live
// region). Everything the player decides is decided in C++.
import { unzipSync } from './lib/fflate.js';
import { createAudio } from './audio.js';

const params = new URLSearchParams(location.search);
const testing = params.has('test');
const $ = (id) => document.getElementById(id);
const canvas = $('picture');
const context = canvas.getContext('2d');
const gameNames = ['ta', 'text', 'ga', 'wa', 'fa', 'sag', 'sal1', 'sal2', 'sal3', 'sal4', 'sal5'];
const saveNames = ['sal1', 'sal2', 'sal3', 'sal4', 'sal5', 'sag', 'harlo-seen'];
const largestFile = 1 << 30;

let M = null;          // the player's module
let scale = 1;
let running = false;
const counts = { frames: 0, firstFrameAt: 0 };

function message(text) {
  $('message').textContent = text;
  $('message').hidden = !text;
}

// Kept by the browser after the first visit: the font and the SoundFont.
async function cachedBytes(url) {
  let response = null;
  let cache = null;
  try { cache = await caches.open('harlo-assets'); response = await cache.match(url); } catch { cache = null; }
  if (!response) {
    response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    if (cache) await cache.put(url, response.clone()).catch(() => {});
  }
  return new Uint8Array(await response.arrayBuffer());
}

// ---- The host's calls to the page (Module.harloPage) ----

const pageCalls = {
  putPixels(rgba, width, height) {
    // A view of the player's own pixels: the canvas copies them.
    context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height), 0, 0);
    if (++counts.frames === 1) counts.firstFrameAt = performance.now();
  },
  title(text) { document.title = text; },
  dialog(kind, caption, text) { showDialog(caption, text, () => M._harloModalClosed()); },
  open(url) { window.open(url, '_blank', 'noopener'); },
  popup(x, y) {
    const box = canvas.getBoundingClientRect();
    openMenu($('popup'), JSON.parse(M.UTF8ToString(M._harloMenus())).slice(0, 3),
             box.left + x * scale, box.top + y * scale, () => M._harloModalClosed());
  },
  note(text) {
    $('note').textContent = text;
    $('note').hidden = false;
    clearTimeout(pageCalls.noteTimer);
    pageCalls.noteTimer = setTimeout(() => { $('note').hidden = true; }, 2000);
  },
  fullScreen(on) {
    if (on && !document.fullscreenElement) $('screen').requestFullscreen().catch(() => {});
    if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
  },
  closed() {
    running = false;
    message('ゲームを終了しました。もう一度遊ぶには、ページを読み込み直すか、ゲームを開いてください。');
  },
  persist,
  liveText(text) { $('live').textContent = text; },
};

// ---- Lasting storage: the saves and settings under /data, in IndexedDB ----

let syncing = Promise.resolve();
function persist() {
  syncing = syncing.then(() => new Promise((done) => M.FS.syncfs(false, (error) => {
    if (error) showDialog('Harlo', `セーブをブラウザに保存できませんでした。\n${error.message || error}`);
    done();
  })));
  return syncing;
}

// ---- Dialogs and menus ----

const dialogQueue = [];
function showDialog(caption, text, closed, extra) {
  const dialog = $('dialog');
  if (dialog.open) { dialogQueue.push([caption, text, closed, extra]); return; }
  $('dialog-caption').textContent = caption;
  $('dialog-text').textContent = text;
  $('dialog-extra').replaceChildren(...(extra || []));
  dialog.onclose = () => {
    if (closed) closed();
    canvas.focus();
    if (dialogQueue.length) showDialog(...dialogQueue.shift());
  };
  dialog.showModal();
}

function closeMenus() {
  for (const menu of document.querySelectorAll('.menu.cascade')) menu.remove();
  $('popup').hidden = true;
  for (const button of $('menus').children) button.classList.remove('open');
  canvas.focus();
}

// Fills `box` with `entries` at (x, y); `closed` runs once the menu goes away.
function openMenu(box, entries, x, y, closed) {
  closeMenus();
  box.hidden = false;
  fillMenu(box, entries, closed);
  box.style.left = `${Math.min(x, innerWidth - box.offsetWidth)}px`;
  box.style.top = `${Math.min(y, innerHeight - box.offsetHeight)}px`;
  const away = (event) => {
    if (event.target.closest && event.target.closest('.menu')) return;
    document.removeEventListener('pointerdown', away, true);
    closeMenus();
    if (closed) closed();
  };
  document.addEventListener('pointerdown', away, true);
  box.finish = (id) => {
    document.removeEventListener('pointerdown', away, true);
    closeMenus();
    if (closed) closed();
    if (id) choose(id);
  };
}

function fillMenu(box, entries, closed) {
  box.replaceChildren();
  for (const entry of entries) {
    const row = document.createElement('div');
    if (entry.separator) { row.className = 'separator'; box.append(row); continue; }
    row.append(entry.label);
    const right = document.createElement('span');
    right.textContent = entry.right || '';
    row.append(right);
    row.classList.toggle('checked', !!entry.checked);
    row.classList.toggle('disabled', !!entry.disabled);
    const sub = entry.entries;
    if (sub) {
      row.classList.add('submenu');
      row.addEventListener('pointerenter', () => {
        const level = Number(box.dataset.level || 0);
        for (const open of document.querySelectorAll('.menu.cascade')) if (Number(open.dataset.level) > level) open.remove();
        const cascade = document.createElement('div');
        cascade.className = 'menu cascade';
        cascade.dataset.level = level + 1;
        document.body.append(cascade);
        fillMenu(cascade, sub, closed);
        const at = row.getBoundingClientRect();
        cascade.style.left = `${at.right}px`;
        cascade.style.top = `${at.top}px`;
      });
    } else if (!entry.disabled) {
      row.addEventListener('click', () => $('popup').finish(entry.id));
    }
    box.append(row);
  }
}

function choose(id) {
  if (!running) return;
  const key = M.lengthBytesUTF8(id) + 1;
  const text = M._malloc(key);
  M.stringToUTF8(id, text, key);
  M._harloMenuChoice(text);
  M._free(text);
}

function buildMenuBar() {
  const bar = $('menus');
  bar.replaceChildren();
  const menus = JSON.parse(M.UTF8ToString(M._harloMenus()));
  menus.forEach((menu, index) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = menu.label;
    button.addEventListener('click', () => {
      if (!running) return;
      const fresh = JSON.parse(M.UTF8ToString(M._harloMenus()))[index];
      const at = button.getBoundingClientRect();
      openMenu($('popup'), fresh.entries, at.left, at.bottom, null);
      button.classList.add('open');
    });
    bar.append(button);
  });
}

// ---- The canvas's size: whole steps that fit the window, or the screen ----

function fit() {
  const full = !!document.fullscreenElement;
  const width = full ? screen.width : $('stage').clientWidth;
  const height = full ? screen.height : $('stage').clientHeight;
  scale = Math.max(1, Math.floor(Math.min(width / 640, height / 480)));
  canvas.style.width = `${640 * scale}px`;
  canvas.style.height = `${480 * scale}px`;
}

// ---- Events to the host ----

function withString(text, call) {
  const size = M.lengthBytesUTF8(text) + 1;
  const pointer = M._malloc(size);
  M.stringToUTF8(text, pointer, size);
  try { call(pointer); } finally { M._free(pointer); }
}

function listen() {
  const inDialog = () => $('dialog').open || !$('popup').hidden;
  const key = (down) => (event) => {
    if (!running || inDialog() || event.target.closest?.('#bar')) return;
    // The browser's own keys for reloading and its tools stay its own.
    if (['F5', 'F11', 'F12'].includes(event.code) || (event.ctrlKey && event.code === 'KeyR')) return;
    event.preventDefault();
    audio.start();
    withString(event.code, (code) => M._harloKey(down ? 1 : 0, code, event.altKey ? 1 : 0, event.repeat ? 1 : 0));
  };
  addEventListener('keydown', key(true));
  addEventListener('keyup', key(false));
  addEventListener('blur', () => running && M._harloFocusLost());
  canvas.addEventListener('pointermove', (event) => {
    if (running && !inDialog()) M._harloPointer(0, event.offsetX, event.offsetY, scale);
  });
  canvas.addEventListener('pointerdown', (event) => {
    if (!running || inDialog()) return;
    const kind = { 0: 1, 2: 2, 1: 3 }[event.button];
    if (kind === undefined) return;
    event.preventDefault();
    canvas.focus();
    audio.start();
    M._harloPointer(kind, event.offsetX, event.offsetY, scale);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // The middle button is the game's (it hides the box), not the browser's scrolling.
  canvas.addEventListener('mousedown', (event) => { if (event.button === 1) event.preventDefault(); });
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    if (running && !inDialog()) M._harloWheel(event.deltaY, event.deltaMode);
  }, { passive: false });
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => {
    fit();
    // Left with Escape, the browser's way out: the player's state follows.
    if (!document.fullscreenElement && running && JSON.parse(M.UTF8ToString(M._harloStatus())).fullScreen)
      M._harloCommand(1536);
  });
  $('open-folder').addEventListener('click', () => $('folder-input').click());
  $('folder-input').addEventListener('change', async (event) => {
    const files = [...event.target.files];
    const top = files.length ? files[0].webkitRelativePath.split('/')[0] : 'game';
    const chosen = {};
    for (const file of files) {
      const parts = file.webkitRelativePath.split('/');
      if (parts.length === 2 && gameNames.includes(parts[1])) chosen[parts[1]] = new Uint8Array(await file.arrayBuffer());
    }
    event.target.value = '';
    await openGame(`/games/local/${safe(top)}`, chosen).catch(failed);
  });
  $('export-saves').addEventListener('click', exportSaves);
  $('import-saves').addEventListener('click', () => $('saves-input').click());
  $('saves-input').addEventListener('change', async (event) => {
    const refused = [];
    for (const file of event.target.files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const pointer = M._malloc(bytes.length || 1);
      M.HEAPU8.set(bytes, pointer);
      let result = 1;
      withString(file.name, (name) => { result = M._harloImportSave(name, pointer, bytes.length); });
      M._free(pointer);
      if (result !== 0) refused.push(file.name);
    }
    event.target.value = '';
    running = JSON.parse(M.UTF8ToString(M._harloStatus())).running;
    await persist();
    if (refused.length) showDialog('Harlo', `このプレーヤーのセーブではないため、読み込みませんでした:\n${refused.join('\n')}`);
  });
  addEventListener('dragover', (event) => event.preventDefault());
  addEventListener('drop', (event) => { event.preventDefault(); dropped(event.dataTransfer).catch(failed); });
}

function safe(name) { return (name || 'game').replace(/[^A-Za-z0-9._-]/g, '_').replace(/^\.+/, '_').slice(0, 64); }

function failed(error) { message(`ゲームを開けませんでした。\n${error.message || error}`); }

async function exportSaves() {
  if (!M) return;
  const folder = M.UTF8ToString(M._harloSaveFolder());
  const links = [];
  for (const name of saveNames) {
    let bytes = null;
    try { bytes = M.FS.readFile(`${folder}/${name}`); } catch { continue; }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.textContent = `${name} (${bytes.length} バイト)`;
    link.style.display = 'block';
    links.push(link);
  }
  showDialog('セーブを書き出す', links.length
    ? 'ファイルを保存してください。ネイティブのプレーヤーのセーブフォルダにそのまま置けます。'
    : 'このゲームのセーブはまだありません。', null, links);
}

// A folder or a .zip of one dropped on the page.
async function dropped(transfer) {
  const item = [...transfer.items].find((i) => i.kind === 'file');
  if (!item) return;
  const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
  if (entry && entry.isDirectory) {
    const entries = await new Promise((done, fail) => entry.createReader().readEntries(done, fail));
    const chosen = {};
    for (const child of entries) {
      if (!child.isFile || !gameNames.includes(child.name)) continue;
      const file = await new Promise((done, fail) => child.file(done, fail));
      chosen[child.name] = new Uint8Array(await file.arrayBuffer());
    }
    return openGame(`/games/local/${safe(entry.name)}`, chosen);
  }
  const file = item.getAsFile();
  if (!/\.zip$/i.test(file.name)) throw new Error(`${file.name}: ゲームのフォルダか、その .zip を落としてください。`);
  return openGame(`/games/local/${safe(file.name.replace(/\.zip$/i, ''))}`, unzipGame(new Uint8Array(await file.arrayBuffer())));
}

// The game's files of a .zip: those of the shallowest folder that holds a script.
function unzipGame(bytes) {
  const base = (path) => path.slice(path.lastIndexOf('/') + 1);
  const folder = (path) => path.slice(0, path.lastIndexOf('/') + 1);
  let files;
  try {
    files = unzipSync(bytes, { filter: (f) => gameNames.includes(base(f.name)) && f.originalSize <= largestFile });
  } catch (error) {
    throw new Error(`この .zip は読めません（${error.message || error}）。`);
  }
  const scripts = Object.keys(files).filter((p) => ['ta', 'text'].includes(base(p)))
    .sort((a, b) => a.split('/').length - b.split('/').length);
  const chosen = {};
  if (!scripts.length) return chosen;
  const root = folder(scripts[0]);
  for (const [path, data] of Object.entries(files)) if (folder(path) === root) chosen[base(path)] = data;
  return chosen;
}

// A game hosted beside the page (?game=PATH) or the demo: its files fetched.
async function fetchGame(url) {
  const chosen = {};
  await Promise.all(gameNames.map(async (name) => {
    const response = await fetch(new URL(name, url)).catch(() => null);
    if (response && response.ok) chosen[name] = new Uint8Array(await response.arrayBuffer());
  }));
  return chosen;
}

// Puts the files in `folder` and starts the game there.
async function openGame(folder, files) {
  closeMenus();
  M._harloStopGame();
  running = false;
  message('');
  const { FS } = M;
  FS.mkdirTree(folder);
  for (const name of FS.readdir(folder)) if (gameNames.includes(name)) FS.unlink(`${folder}/${name}`);
  for (const [name, data] of Object.entries(files)) FS.writeFile(`${folder}/${name}`, data);
  let status = 1;
  withString(folder, (path) => { status = M._harloStartGame(path); });
  running = status === 0;
  if (status === 1) return message('このフォルダにはゲームがありません（"ta" も "text" もありません）。');
  if (status === 2) return message('ゲームを始められませんでした（スクリプトを開けません）。');
  const problems = M.UTF8ToString(M._harloGameProblems());
  if (problems) showDialog('Harlo', `このゲームのファイルに問題があります:\n${problems}`);
  canvas.focus();
}

// ---- Start ----

const audio = createAudio({
  soundFont: () => cachedBytes('soundfont/TimGM6mb.sf2'),
  ended: (generation) => M && running && M._harloPieceEnded(generation),
  startsLater: () => pageCalls.note('音はキーを押すかクリックすると始まります'),
});

async function main() {
  M = await createHarlo({ harloPage: pageCalls, harloAudio: audio });
  M.FS.mkdir('/data');
  M.FS.mount(M.IDBFS, {}, '/data');
  await new Promise((done) => M.FS.syncfs(true, () => done()));
  M.FS.mkdirTree('/fonts');
  M.FS.writeFile('/fonts/ipag.ttf', await cachedBytes('fonts/ipag.ttf'));
  if (testing) M._harloUseVirtualClock(1);
  buildMenuBar();
  listen();
  fit();
  const game = params.get('game');
  const url = new URL(game ? (game.endsWith('/') ? game : `${game}/`) : 'games/demo/', location.href);
  const where = game ? `/games/url/${safe(url.host)}${url.pathname.replace(/[^A-Za-z0-9._/-]/g, '_')}` : '/games/demo';
  await openGame(where.replace(/\/+$/, ''), await fetchGame(url));
  audio.prepare();
}

window.harloPage = {
  module: () => M,
  counts,
  audio,
  status: () => JSON.parse(M.UTF8ToString(M._harloStatus())),
  advance: (ms) => M._harloAdvanceClock(ms),
  persisted: () => syncing,
  ready: main().catch((error) => { failed(error); throw error; }),
};
