// The key check: for each sequence of keys, typed into the page as a person types them, the page's
// 25 rows (text and colours, cell for cell, as the terminal widget shows them) equal the scripted
// console's dump of the same keys at every <Dump>. The sequences are in the scripted console's
// notation; a <Poll N> lets a run finish on the scripted console, where the page simply waits
// until ZAM waits for a key again.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as zam from './support.mjs';

let browser;
let url;
zam.useBrowser((opened) => ({ browser, url } = opened));

const down = (count) => '<Down>'.repeat(count);

const cases = [
  { name: 'start screen', keys: '<Dump>' },
  {
    name: 'E and R',
    keys: 'E 1800H<Enter>3E 05 76<Enter><Enter><Dump>R A 42<Enter>R HL 1234H<Enter>r sp 2000h<Enter><Dump>',
  },
  { name: 'ASM and G of an example', keys: 'ASM MULT.ZAM<Enter><Dump>G 1000H<Enter><Poll 1000000><Dump>' },
  {
    name: 'T with DIS ON',
    keys: 'ASM MULT.ZAM<Enter>DIS ON<Enter>R PC 1000H<Enter>T<Enter><Dump>T 6<Enter><Poll 100000><Dump>' +
          'U 1000H<Enter><Dump>',
  },
  {
    name: 'the editor with a block and a search',
    keys: `ED MULT.ZAM<Enter>${down(4)}<C-K>B${down(3)}<End><C-K>K<Dump><C-Q>FMOV<Enter>U<Enter><Dump>` +
          '<C-L><Dump><C-Q>R<C-K>H<PgDn><Dump><Esc>',
  },
  {
    name: 'F1 help at the prompt, after a command word and in the editor',
    keys: '<F1><Dump><Down><Down><Enter><Dump><Esc><Esc>ASM<F1><Dump><Esc><Esc>ED MULT.ZAM<Enter><F1><Dump><Esc><Esc>',
  },
  {
    // F5 to F8 and F10 have no task in the editor; F3 opens another file. The cursor and editing
    // keys with Ctrl and Shift come as the widget's escape sequences.
    name: 'every function key and the editing keys',
    keys: 'ED MULT.ZAM<Enter><F5><F6><F7><F8><F10><Dump><F3>INTR75.ZAM<Enter><Dump><C-PgDn><C-PgUp><Down>' +
          '<Down><C-End><Up><C-Home><Tab><S-Tab><Ins>x<Ins>y<Del><C-Right><C-Right><C-Left><End><Home><BS>' +
          '<PgDn><Left><PgUp><Right><Dump><Esc>N',
  },
  {
    name: 'F9 and F4 in the editor',
    keys: 'ED BAD.ZAM<Enter>        ORG 1000H<Enter>MVI A,5<Enter>XYZ B<Enter>JMP WEITER<Enter>END<Enter>' +
          '<F9>J<Dump><Esc><F4><Dump><F4><Dump><Esc>L BAD.HEX /H<Enter><Dump>',
  },
  {
    name: 'umlauts and code page 437 bytes',
    keys: 'ED NEU.ZAM<Enter>; Größe ändern: ÄÖÜ äöü ß é ½ ± °<Enter>; ░▒▓█ ┌─┐ ╔═╗ αß∑σ<Enter><F2>[Größe]<Dump><Esc>',
  },
  {
    // The question for each find blinks while it waits for its answer, and takes the answer.
    name: 'the replace question',
    keys: 'ED MULT.ZAM<Enter><C-Q>AMOV<Enter>MUV<Enter>G<Enter>JNJ<Dump><Esc>N',
  },
  {
    // Each of the 40000 steps redraws the panes: the page is given back dozens of times on the way,
    // and every step still runs (A counts them).
    name: 'a long T n runs every step while the page is given back',
    keys: 'E 1000H<Enter>3C C3 00 10<Enter><Enter>R PC 1000H<Enter>T 40000<Enter><Poll 100000><Dump>',
  },
  {
    // Without a print spooler (as in a browser) P to the printer is the printer's write fault.
    name: 'P to the printer and to a file',
    keys: 'ASM MULT.ZAM<Enter>P 1000H 20H PRN<Enter><Dump><Esc><Dump>P 1000H 20H MULT.PRN<Enter><Dump>',
    environment: { PATH: '/nonexistent' },
  },
  {
    // The browser keeps Ctrl-W, Ctrl-N and Ctrl-T for itself; Alt-W, Alt-N and Alt-T do the same
    // in the page (scrolling, splitting the line, deleting a word).
    name: 'the alternatives of the chords the browser keeps',
    // The editor's help leads to them: F1, then Cursor, then Web.
    keys: 'ED MULT.ZAM<Enter><C-PgDn><C-W><C-W><Dump><C-Q>R<Down><Down><Down><Right><C-N><Dump><C-T><Dump>' +
          '<F1>CW<Dump><Esc><Esc><Esc><Esc>N',
    webKeys: 'ED MULT.ZAM<Enter><C-PgDn><A-W><A-W><Dump><C-Q>R<Down><Down><Down><Right><A-N><Dump><A-T><Dump>' +
             '<F1>CW<Dump><Esc><Esc><Esc><Esc>N',
  },
];

for (const { name, keys, webKeys, environment } of cases) {
  test(name, async () => {
    const expected = zam.scriptedDumps(keys, environment);
    const page = await zam.openPage(browser, url);
    try {
      const actual = await zam.typeKeys(page, webKeys || keys);
      assert.equal(actual.length, expected.length, 'number of dumps');
      for (let i = 0; i < expected.length; ++i)
        assert.ok(actual[i] === expected[i], `dump ${i + 1} differs:\n${zam.describeDifference(expected[i], actual[i])}`);
    } finally {
      await page.zamContext.close();
    }
  });
}
