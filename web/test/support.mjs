// What the browser tests share: a static server for build-web/ on a loopback port, headless
// Chromium driven by puppeteer-core, typing ZAM's key notation into the page, and the scripted
// console of the native build for the screens to compare with.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const pageFolder = path.join(root, process.env.ZAM_WEB_BUILD || 'build-web');
export const nativeProgram = path.join(root, process.env.ZAM_BUILD || 'build', 'zam');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves the page's folder as any static web server would. `gzip`: compressed answers, to weigh
// what a server that compresses sends.
export function startServer() {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(pageFolder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(pageFolder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// Chromium from PATH (or ZAM_CHROMIUM), the headless shell first.
export function findChromium() {
  if (process.env.ZAM_CHROMIUM) return process.env.ZAM_CHROMIUM;
  for (const name of ['chromium-headless-shell', 'chromium', 'chromium-browser']) {
    for (const folder of (process.env.PATH || '').split(':')) {
      const candidate = path.join(folder, name);
      if (folder && fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

export async function launchBrowser() {
  const userData = fs.mkdtempSync(path.join(os.tmpdir(), 'zam-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', `--user-data-dir=${userData}`,
    '--window-size=1280,800',
  ];
  // Chromium refuses to start as root with its sandbox; users are not root, and keep it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, pipe: true });
  browser.userDataFolder = userData;
  return browser;
}

// One server and one browser for a test file: started before its first test, ended after its
// last; `use` is handed { browser, url }.
export function useBrowser(use) {
  let server;
  let browser;
  before(async () => {
    let url;
    ({ server, url } = await startServer());
    browser = await launchBrowser();
    use({ browser, url });
  });
  after(async () => {
    await closeBrowser(browser);
    server.close();
  });
}

export async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.userDataFolder, { recursive: true, force: true });
}

// Opens the page in a context of its own (its own IndexedDB) and waits until ZAM waits for a key.
export async function openPage(browser, url, context) {
  const page = await (context || (await browser.createBrowserContext())).newPage();
  page.zamContext = page.browserContext();
  await page.setViewport({ width: 1280, height: 800 });
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(url);
  await page.waitForFunction(() => window.zam !== undefined);
  await page.evaluate(() => window.zam.ready);
  await page.evaluate(() => window.zam.idle());
  return page;
}

// The key notation of ZAM's scripted console (README, "Scripted use"), split into items.
export function parseKeys(script) {
  const items = [];
  let i = 0;
  while (i < script.length) {
    if (script[i] === '\n' || script[i] === '\r') {
      ++i;
      continue;
    }
    if (script[i] === '<') {
      const end = script.indexOf('>', i);
      if (end > i) {
        items.push({ name: script.slice(i + 1, end) });
        i = end + 1;
        continue;
      }
    }
    const codePoint = script.codePointAt(i);
    items.push({ text: String.fromCodePoint(codePoint) });
    i += codePoint > 0xffff ? 2 : 1;
  }
  return items;
}

const kNamedKeys = {
  enter: 'Enter', esc: 'Escape', tab: 'Tab', bs: 'Backspace', space: ' ', up: 'ArrowUp', down: 'ArrowDown',
  left: 'ArrowLeft', right: 'ArrowRight', home: 'Home', end: 'End', pgup: 'PageUp', pgdn: 'PageDown',
  ins: 'Insert', del: 'Delete',
};

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// Presses one item of the notation as a person would on the keyboard, through the browser's key
// events into the terminal widget. <Dump> and <Poll N> are the scripted console's own and are
// left to the caller.
export async function pressItem(page, item) {
  if (item.text !== undefined) {
    // Printable ASCII as key presses, other characters (ä, ß) as typed text, as a keyboard
    // layout that has them would give them.
    if (/^[\x20-\x7e]$/.test(item.text)) await page.keyboard.type(item.text);
    else await page.keyboard.sendCharacter(item.text);
    return;
  }
  const name = item.name.toLowerCase();
  if (kNamedKeys[name]) return page.keyboard.press(kNamedKeys[name]);
  if (name === 'lt') return page.keyboard.sendCharacter('<');
  if (name === 's-tab') return chord(page, 'Shift', 'Tab');
  let match;
  if ((match = /^f(10|[1-9])$/.exec(name))) return page.keyboard.press('F' + match[1]);
  if ((match = /^c-([a-z])$/.exec(name))) return chord(page, 'Control', 'Key' + match[1].toUpperCase());
  if ((match = /^a-([a-z])$/.exec(name))) return chord(page, 'Alt', 'Key' + match[1].toUpperCase());
  if ((match = /^c-(left|right|home|end|pgup|pgdn)$/.exec(name))) return chord(page, 'Control', kNamedKeys[match[1]]);
  throw new Error(`no browser key for <${item.name}>`);
}

// Types a whole sequence, waiting after every key until ZAM waits for the next one, and collects
// the page's screen (text and attributes) at every <Dump>.
export async function typeKeys(page, script) {
  const dumps = [];
  await page.evaluate(() => window.zam.idle());
  for (const item of parseKeys(script)) {
    if (item.name && /^poll /i.test(item.name)) continue;
    if (item.name && item.name.toLowerCase() === 'dump') {
      dumps.push(await page.evaluate(() => window.zam.screen() + window.zam.attributes()));
      continue;
    }
    await pressItem(page, item);
    await page.evaluate(() => window.zam.idle());
  }
  return dumps;
}

// The scripted console's screens for the same keys: for each <Dump>, the keys before it are run
// in a fresh folder holding the same files as the page's working folder at its first visit (the
// example programs), and the screen is the one that ZAM writes when it waits for a key and the keys
// have run out. That is the moment at which the page's screen is read too (ZAM waits, nothing
// left to type), whatever ZAM does between keys.
export function scriptedDumps(script, environment = {}) {
  const pieces = script.split(/<dump>/i);
  pieces.pop();  // the keys after the last <Dump>
  const dumps = [];
  let keys = '';
  for (const piece of pieces) {
    keys += piece;
    dumps.push(scriptedScreen(keys, environment));
  }
  return dumps;
}

function scriptedScreen(keys, environment) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zam-web-native-'));
  try {
    for (const name of fs.readdirSync(path.join(root, 'examples')))
      if (name.endsWith('.ZAM') && name !== 'CONFIG.ZAM')
        fs.copyFileSync(path.join(root, 'examples', name), path.join(folder, name));
    const result = spawnSync(nativeProgram, ['--script', '-', '--attributes'], {
      cwd: folder, input: keys, encoding: 'utf8', maxBuffer: 64 << 20, env: { ...process.env, ...environment },
    });
    if (result.status !== 3) throw new Error(`the scripted console ended with ${result.status}: ${result.stderr}`);
    return result.stdout.split('\f\n')[0];
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// A readable account of where two screens (text and attributes) differ.
export function describeDifference(expected, actual) {
  const want = expected.split('\n');
  const got = actual.split('\n');
  const lines = [];
  for (let i = 0; i < Math.max(want.length, got.length); ++i) {
    if (want[i] === got[i]) continue;
    const what = i < 25 ? `row ${i + 1}` : `attributes of row ${i - 24}`;
    lines.push(`${what}:\n  scripted console: ${JSON.stringify(want[i])}\n  page:             ${JSON.stringify(got[i])}`);
    if (lines.length >= 6) break;
  }
  return lines.join('\n');
}
