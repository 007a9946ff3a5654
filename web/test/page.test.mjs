// The page beyond the keys: the working folder kept in the browser (a save is stored before ZAM
// reports it, so even a crash right after it loses nothing), upload and download, a long run that
// leaves the page alive and stops at a key, and what a browser cannot do.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import * as zam from './support.mjs';

let browser;
let url;
zam.useBrowser((opened) => ({ browser, url } = opened));

function commandExists(name) {
  return spawnSync('sh', ['-c', `command -v ${name}`]).status === 0;
}

async function folderText(page, name) {
  return Buffer.from(await page.evaluate((file) => [...window.zam.readFile(file)], name)).toString('latin1');
}

async function screenText(page) {
  return page.evaluate(() => window.zam.screen());
}

// Kills the page's renderer at once: nothing that the page would still do afterwards happens.
async function crash(page) {
  const session = await page.createCDPSession();
  const crashed = new Promise((resolve) => page.once('error', resolve));
  session.send('Page.crash').catch(() => {});
  await crashed;
}

test('a saved file is stored when ZAM reports it, and the folder is there after a reload', async () => {
  const context = await browser.createBrowserContext();
  try {
    let page = await zam.openPage(browser, url, context);
    await zam.typeKeys(page, 'ED PROG.ZAM<Enter>        MVI A,42H<Enter>HLT<Enter>END<F2>');
    await crash(page);  // F2 has reported the save: ZAM waits for the next key
    page = await zam.openPage(browser, url, context);
    assert.equal(await folderText(page, 'PROG.ZAM'), '        MVI A,42H\r\n        HLT\r\n        END\r\n');

    // The assembler's files, a second save (the first text becomes the backup) and CONFIG.ZAM,
    // which ZAM reads at its next start: after the reload its memory pane starts at 2000.
    await zam.typeKeys(page, 'ASM PROG.ZAM<Enter>ED PROG.ZAM<Enter><C-PgDn><Enter>NOP<F2><Esc>' +
                             'ED CONFIG.ZAM<Enter>MEM: 2000H<Enter><F2><Esc>');
    await page.reload();
    await page.evaluate(() => window.zam.ready);
    await page.evaluate(() => window.zam.idle());
    const files = await page.evaluate(() => window.zam.files());
    for (const name of ['CONFIG.ZAM', 'PROG.BAK', 'PROG.HEX', 'PROG.LST', 'PROG.ZAM'])
      assert.ok(files.includes(name), `${name} in ${files}`);
    assert.equal(await folderText(page, 'PROG.BAK'), '        MVI A,42H\r\n        HLT\r\n        END\r\n');
    assert.match(await folderText(page, 'PROG.ZAM'), /END\r\n        NOP\r\n$/);
    // MVI A,42H and HLT at 0000: 3E 42 76, checksum 07 (by hand).
    assert.match(await folderText(page, 'PROG.HEX'), /^:030000003E427607\r\n/);
    assert.match(await screenText(page), /║2000 0{32}  ║/);
    assert.ok(!files.some((name) => name.startsWith('.zam-new-')), 'no temporary file is left');
  } finally {
    await context.close();
  }
});

test('a save that the browser cannot store is reported as not written, and the old file stays', async () => {
  const context = await browser.createBrowserContext();
  try {
    let page = await zam.openPage(browser, url, context);
    await zam.typeKeys(page, 'ED X.ZAM<Enter>NOP<F2>');
    // Now the browser's storage is full: every write of a record fails as IndexedDB reports it.
    await page.evaluate(() => {
      window.realPut = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = () => {
        throw new DOMException('full', 'QuotaExceededError');
      };
    });
    // As on a full disk: the critical-error box's write fault, then the failed save on row 1, and
    // the folder as it was (the old file, no backup).
    await zam.typeKeys(page, '<Enter>HLT<F2>');
    assert.match(await screenText(page), /║Schreibfehler \(z\.B\. Drucker nicht eingeschaltet\) ║/);
    await zam.typeKeys(page, '<Space>');
    assert.match(await screenText(page), /^ Datei kann nicht geschrieben werden: X\.ZAM\n/);
    assert.equal(await folderText(page, 'X.ZAM'), 'NOP\r\n');
    assert.ok(!(await page.evaluate(() => window.zam.files())).includes('X.BAK'));
    await zam.typeKeys(page, '<Esc>');
    assert.match(await screenText(page), /^ Text noch nicht gespeichert! Speichern\? \(J\/N\/ESC\)/);
    // With room again the answer J stores it.
    await page.evaluate(() => (IDBObjectStore.prototype.put = window.realPut));
    await zam.typeKeys(page, 'J');
    await crash(page);
    page = await zam.openPage(browser, url, context);
    assert.equal(await folderText(page, 'X.ZAM'), 'NOP\r\nHLT\r\n');
    assert.equal(await folderText(page, 'X.BAK'), 'NOP\r\n');
  } finally {
    await context.close();
  }
});

test('upload into the folder, assemble, download the HEX file', async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zam-web-files-'));
  const context = await browser.createBrowserContext();
  try {
    const source = '        ORG 2000H\r\nSTART:  MVI B,3\r\nLOOP:   DCR B\r\n        JNZ LOOP\r\n        HLT\r\n        END\r\n';
    fs.writeFileSync(path.join(scratch, 'up.zam'), source, 'latin1');
    const page = await zam.openPage(browser, url, context);
    const input = await page.$('#upload');
    await input.uploadFile(path.join(scratch, 'up.zam'));
    await page.waitForFunction(() => window.zam.files().includes('up.zam'));
    await page.waitForSelector('#files a[data-name="up.zam"]');
    assert.equal(await folderText(page, 'up.zam'), source);

    // ZAM finds the file whatever the letter case, as on a PC.
    await zam.typeKeys(page, 'ASM UP.ZAM<Enter>');
    await page.waitForSelector('#files a[data-name="UP.HEX"]');

    const downloads = path.join(scratch, 'downloads');
    fs.mkdirSync(downloads);
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {
      behavior: 'allow', downloadPath: downloads, browserContextId: context.id,
    });
    await page.click('#files a[data-name="UP.HEX"]');
    const downloaded = path.join(downloads, 'UP.HEX');
    for (let i = 0; i < 100 && !fs.existsSync(downloaded); ++i) await new Promise((r) => setTimeout(r, 50));

    // The same source assembled by the terminal program gives the same HEX file.
    const native = path.join(scratch, 'native');
    fs.mkdirSync(native);
    fs.writeFileSync(path.join(native, 'UP.ZAM'), source, 'latin1');
    spawnSync(zam.nativeProgram, ['--script', '-'], { cwd: native, input: 'ASM UP.ZAM<Enter>' });
    assert.deepEqual(fs.readFileSync(downloaded), fs.readFileSync(path.join(native, 'UP.HEX')));

    // A name that cannot be typed at ZAM's prompt is refused, saying why.
    fs.writeFileSync(path.join(scratch, 'mein prog.zam'), source, 'latin1');
    await input.uploadFile(path.join(scratch, 'mein prog.zam'));
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('mein prog.zam: nicht'));
    assert.ok(!(await page.evaluate(() => window.zam.files())).includes('mein prog.zam'));

    // An upload over a file of the folder replaces it safely: the older one is its backup.
    fs.writeFileSync(path.join(scratch, 'up.zam'), '        END\r\n', 'latin1');
    await input.uploadFile(path.join(scratch, 'up.zam'));
    await page.waitForSelector('#files a[data-name="up.BAK"]');
    assert.equal(await folderText(page, 'up.zam'), '        END\r\n');
    assert.equal(await folderText(page, 'up.BAK'), source);
  } finally {
    await context.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});

// An endless JMP 1000H, free and at a set pace (which sleeps between its slices): while it runs
// the browser keeps drawing frames and answering, and a key stops it.
for (const [name, pace] of [['an endless G', ''], ['an endless G at a set pace', 'SIMTAKT 100<Enter>']]) {
  test(`${name} leaves the page alive and stops at a key`, async () => {
    const page = await zam.openPage(browser, url);
    try {
      await zam.typeKeys(page, `${pace}E 1000H<Enter>C3 00 10<Enter><Enter>G 1000H`);
      await page.keyboard.press('Enter');
      const frames = await page.evaluate(() => new Promise((resolve) => {
        let count = 0;
        const start = performance.now();
        const frame = () => (++count, performance.now() - start < 500 ? requestAnimationFrame(frame) : resolve(count));
        requestAnimationFrame(frame);
      }));
      assert.ok(frames >= 10, `${frames} frames in 500 ms`);
      assert.doesNotMatch(await screenText(page), /Unterbrechung/);
      await page.keyboard.press('KeyX');
      await page.evaluate(() => window.zam.idle());
      assert.match(await screenText(page), /Unterbrechung durch Anwender/);
    } finally {
      await page.browserContext().close();
    }
  });
}

test('the screen is scaled to the window', async () => {
  const page = await zam.openPage(browser, url);
  try {
    const measure = () => page.evaluate(() => {
      const area = document.getElementById('screen-area').getBoundingClientRect();
      const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
      return { areaWidth: area.width, areaHeight: area.height, width: screen.width, height: screen.height };
    });
    const sizes = [];
    for (const [width, height] of [[800, 500], [1600, 1000]]) {
      await page.setViewport({ width, height });
      await page.waitForFunction(() => true);
      await new Promise((resolve) => setTimeout(resolve, 200));
      const size = await measure();
      assert.ok(size.width <= size.areaWidth + 0.5 && size.height <= size.areaHeight + 0.5, JSON.stringify(size));
      // It fills the area in at least one direction, to within a font size step.
      assert.ok(size.width > 0.9 * size.areaWidth || size.height > 0.9 * size.areaHeight, JSON.stringify(size));
      sizes.push(size);
    }
    assert.ok(sizes[1].width > 1.5 * sizes[0].width, 'larger in the larger window');
    assert.match(await screenText(page), /8 0 8 5 - S i m u l a t o r/);
  } finally {
    await page.browserContext().close();
  }
});

test('what a browser cannot do says so', async () => {
  const page = await zam.openPage(browser, url);
  try {
    await zam.typeKeys(page, '!dir<Enter>');
    let screen = await screenText(page);
    assert.match(screen, /Externe Programme sind im Browser nicht verfügbar\./);
    assert.match(screen, /Beliebige Taste drücken zur Rückkehr zu ZAM/);
    await zam.typeKeys(page, '<Space>');
    assert.match(await screenText(page), /║Fehler beim Programm-Aufruf +║/);
    await zam.typeKeys(page, 'TA MULT.ZAM<Enter>');
    assert.match(await screenText(page), /Externe Programme sind im Browser nicht verfügbar\./);
    await zam.typeKeys(page, '<Space>');
    screen = await screenText(page);
    assert.match(screen, /Fehler beim Programm-Aufruf \(TASM\)/);
  } finally {
    await page.browserContext().close();
  }
});

test('python3 -m http.server in the page\'s folder is enough', { skip: !commandExists('python3') && 'no python3' },
  async () => {
    const python = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'], {
      cwd: zam.pageFolder, stdio: ['ignore', 'pipe', 'pipe'],
    });
    try {
      const port = await new Promise((resolve, reject) => {
        python.stdout.on('data', (data) => {
          const match = /port (\d+)/.exec(data.toString());
          if (match) resolve(match[1]);
        });
        python.on('exit', () => reject(new Error('python3 -m http.server ended')));
      });
      const page = await zam.openPage(browser, `http://127.0.0.1:${port}/`);
      assert.match(await screenText(page), /8 0 8 5 - S i m u l a t o r/);
      await page.browserContext().close();
    } finally {
      python.kill();
    }
  });

test('Q ends ZAM, and the page offers a new start', async () => {
  const page = await zam.openPage(browser, url);
  try {
    assert.equal(await page.$eval('#overlay', (overlay) => overlay.hidden), true);
    await zam.typeKeys(page, 'Q<Enter>J<Enter>');
    assert.equal(await page.$eval('#overlay', (overlay) => overlay.hidden), false);
    assert.equal(await page.$eval('#overlay-text', (text) => text.textContent), 'ZAM wurde beendet.');
    assert.equal((await screenText(page)).trim(), '');  // the screen cleared, as on a terminal
    await Promise.all([page.waitForNavigation(), page.click('#restart')]);
    await page.evaluate(() => window.zam.ready.then(() => window.zam.idle()));
    assert.match(await screenText(page), /8 0 8 5 - S i m u l a t o r/);
  } finally {
    await page.browserContext().close();
  }
});

test('the note on the browser\'s chords is shown once', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await zam.openPage(browser, url, context);
    assert.equal(await page.$eval('#chord-notice', (notice) => notice.hidden), false);
    assert.match(await page.$eval('#chord-notice', (notice) => notice.textContent), /Alt-W, Alt-N und Alt-T/);
    // Full screen shows the screen alone, scaled to the whole screen, and keys still reach ZAM.
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen-area');
    await zam.typeKeys(page, 'VER<Enter>');
    assert.match(await screenText(page), />VER/);
    await page.evaluate(() => document.exitFullscreen());
    await page.click('#chord-notice-close');
    await page.reload();
    await page.evaluate(() => window.zam.ready);
    assert.equal(await page.$eval('#chord-notice', (notice) => notice.hidden), true);
    assert.ok(await page.$('#fullscreen'), 'the full-screen button');
  } finally {
    await context.close();
  }
});
