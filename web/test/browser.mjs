// What the browser tests and benchmarks share: the site served on the loopback
// interface, Debian's Chromium started headless with a profile of its own, and
// the page opened with the player ready.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.png': 'image/png', '.md': 'text/plain; charset=utf-8' };

// Chromium from HARLO_CHROMIUM, else `chromium` on PATH; null when there is none.
export function findChromium() {
  if (process.env.HARLO_CHROMIUM) return existsSync(process.env.HARLO_CHROMIUM) ? process.env.HARLO_CHROMIUM : null;
  for (const folder of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(folder, name);
      if (existsSync(path)) return path;
    }
  }
  return null;
}

// Serves `roots` ({ '/': SITE, '/snapshots/': DIR, ... }) on 127.0.0.1.
export async function serve(roots) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const prefix = Object.keys(roots).filter((p) => path.startsWith(p)).sort((a, b) => b.length - a.length)[0];
    let file = prefix && normalize(join(roots[prefix], path.slice(prefix.length)));
    if (file && existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!file || !file.startsWith(normalize(roots[prefix])) || !existsSync(file) || statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// `profile`: a profile folder to keep (a restart of the browser); by default
// a new one, removed at the close.
export async function launch(chromium, profile = null) {
  const own = !profile;
  if (own) profile = mkdtempSync(join(tmpdir(), 'harlo-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           env: { ...process.env, HOME: profile } });
  const errors = [];
  return {
    browser,
    errors,
    // A page in a browser context of its own: storage from an earlier test
    // (the demo's "sag" after its ending, say) does not carry over.
    // `lasting`: in the profile's own context, kept on disk.
    async open(url, lasting = false) {
      const page = await (lasting ? browser : await browser.createBrowserContext()).newPage();
      page.on('pageerror', (error) => errors.push(error.message));
      await page.setViewport({ width: 900, height: 700 });
      await page.goto(url, { waitUntil: 'load' });
      await page.evaluate(() => window.harloPage.ready);
      return page;
    },
    async close() {
      await browser.close();
      if (own) rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The demo's replay as the headless runner reads it: one step a line.
export function replaySteps(text) {
  return text.split('\n').map((line) => line.trim().split(/\s+/)).filter((w) => w[0] && !w[0].startsWith('#'));
}

// Runs the native headless runner over `game` with `replay`, snapshots to `out`.
export function runNative(runner, game, replay, out, saveDir) {
  execFileSync(runner, ['--headless', '--replay', replay, '--out', out, '--save-dir', saveDir, game],
               { stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, HOME: saveDir } });
}
