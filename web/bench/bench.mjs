// The web page's figures (make web-bench): free G in the page against the terminal program's
// optimised build on the same program, the time from a key to a stopped run, the time until the
// page is ready from a local server, and the size of the program compressed. Each figure is the
// median of several runs; the machine is shared, so run it twice.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import * as zam from '../test/support.mjs';

// Four nested loops over E (the outer count), D, B and C, then HLT: E x 33,751,811 + 2
// instructions (C: 256 x 2 + MVI C; B: 256 x that + DCR B, JNZ; and so on), 337,518,112 for E = 10
// (zam --check agrees).
const loopBytes = (outer) => `1E ${outer} 16 00 06 00 0E 00 0D C2 08 10 05 C2 06 10 15 C2 04 10 1D C2 02 10 76`;
const instructions = (outer) => outer * 33751811 + 2;
const kRuns = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function nativeRate(program) {
  // The difference of two loop counts leaves out the program's start and end.
  const seconds = (outer) => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zam-web-bench-'));
    const keys = `E 1000H<Enter>${loopBytes(outer.toString(16).toUpperCase().padStart(2, '0'))}<Enter><Enter>` +
                 'G 1000H<Enter><Poll 9000000000000>Q<Enter>J<Enter>';
    const start = process.hrtime.bigint();
    spawnSync(program, ['--script', '-'], { cwd: folder, input: keys });
    const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    fs.rmSync(folder, { recursive: true, force: true });
    return elapsed;
  };
  const times = [];
  for (let i = 0; i < kRuns; ++i) times.push((instructions(20) - instructions(10)) / (seconds(20) - seconds(10)));
  return median(times);
}

async function pageRate(page) {
  await zam.typeKeys(page, `E 1000H<Enter>${loopBytes('0A')}<Enter><Enter>`);
  const rates = [];
  for (let i = 0; i < kRuns; ++i) {
    await zam.typeKeys(page, 'C<Enter>G 1000H');
    const start = Date.now();
    await page.keyboard.press('Enter');
    await page.evaluate(() => window.zam.idle());
    rates.push(instructions(10) / ((Date.now() - start) / 1000));
  }
  return median(rates);
}

// From the key's event in the page to ZAM waiting again with the stopped run's screen drawn.
async function keyToStop(page) {
  await zam.typeKeys(page, 'E 1000H<Enter>C3 00 10<Enter><Enter>');
  await page.evaluate(() => document.addEventListener('keydown', () => (window.keyDownAt = performance.now()), true));
  const delays = [];
  for (let i = 0; i < 20; ++i) {
    await zam.typeKeys(page, 'G 1000H');
    await page.keyboard.press('Enter');
    await new Promise((resolve) => setTimeout(resolve, 100 + 17 * i));
    await page.keyboard.press('KeyX');
    delays.push(await page.evaluate(() => window.zam.idle().then(() => performance.now() - window.keyDownAt)));
  }
  return { median: median(delays), worst: Math.max(...delays) };
}

async function readyTime(browser, url) {
  const times = [];
  for (let i = 0; i < kRuns; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const start = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.zam !== undefined);
    await page.evaluate(() => window.zam.ready.then(() => window.zam.idle()));
    times.push(Date.now() - start);
    await context.close();
  }
  return median(times);
}

function compressedSize(names) {
  let total = 0;
  for (const name of names)
    total += zlib.gzipSync(fs.readFileSync(path.join(zam.pageFolder, name)), { level: 9 }).length;
  return total;
}

const nativeProgram = process.env.ZAM_NATIVE_BENCH || path.join(zam.root, 'build-bench', 'zam');
const { server, url } = await zam.startServer();
const browser = await zam.launchBrowser();
try {
  const page = await zam.openPage(browser, url);
  const web = await pageRate(page);
  const native = nativeRate(nativeProgram);
  await page.browserContext().close();
  const keyPage = await zam.openPage(browser, url);
  const stop = await keyToStop(keyPage);
  await keyPage.browserContext().close();
  const ready = await readyTime(browser, url);
  const program = compressedSize(['zam.wasm', 'zam.js', 'zam.data']);
  const page_ = compressedSize(fs.readdirSync(zam.pageFolder).filter((name) => /\.(html|js|css|wasm|data|ttf)$/.test(name)));
  const mega = (value) => (value / 1e6).toFixed(1);
  console.log(`free G in the page:        ${mega(web)} million instructions/s`);
  console.log(`free G, terminal program:  ${mega(native)} million instructions/s (${path.relative(zam.root, nativeProgram)})`);
  console.log(`page / terminal program:   ${((100 * web) / native).toFixed(0)} %  (goal: at least 25 %)`);
  console.log(`key to a stopped run:      ${stop.median.toFixed(1)} ms median, ${stop.worst.toFixed(1)} ms worst of 20  (goal: under 50 ms)`);
  console.log(`page ready:                ${ready} ms from a local server  (goal: under 1 s)`);
  console.log(`program compressed (gzip -9 of zam.wasm, zam.js, zam.data): ${(program / 1024).toFixed(0)} KiB  (goal: under 2 MB)`);
  console.log(`whole page compressed (with the terminal widget and the font): ${(page_ / 1024).toFixed(0)} KiB`);
} finally {
  await zam.closeBrowser(browser);
  server.close();
}
