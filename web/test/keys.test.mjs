// The key check: for each sequence of keys, typed into the page as a person types them, the page's
// 25 rows (text and colours, cell for cell, as the terminal widget shows them) equal the scripted
// console's dump of the same keys at every <Dump>. The sequences are in the scripted console's
// notation; a <Poll N> lets a run finish on the scripted console, where the page simply waits
// until ZAM waits for a key again.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as zam from './support.mjs';

let server;
let url;
let browser;

before(async () => {
  ({ server, url } = await zam.startServer());
  browser = await zam.launchBrowser();
});

after(async () => {
  await zam.closeBrowser(browser);
  server.close();
});

const down = (count) => '<Down>'.repeat(count);

// After a run, <End> at the empty prompt is a key that changes nothing on the screen: the
// scripted console then dumps when ZAM waits at the prompt, not during the run.
const cases = [
  { name: 'start screen', keys: '<Dump>' },
  {
    name: 'E and R',
    keys: 'E 1800H<Enter>3E 05 76<Enter><Enter><Dump>R A 42<Enter>R HL 1234H<Enter>r sp 2000h<Enter><Dump>',
  },
  { name: 'ASM and G of an example', keys: 'ASM MULT.ZAM<Enter><Dump>G 1000H<Enter><Poll 1000000><End><Dump>' },
  {
    name: 'T with DIS ON',
    keys: 'ASM MULT.ZAM<Enter>DIS ON<Enter>R PC 1000H<Enter>T<Enter><Dump>T 6<Enter><Poll 100000><End><Dump>' +
          'U 1000H<Enter><Dump>',
  },
  {
    name: 'the editor with a block and a search',
    keys: `ED MULT.ZAM<Enter>${down(4)}<C-K>B${down(3)}<End><C-K>K<Dump><C-Q>FMOV<Enter>U<Enter><Dump>` +
          '<C-L><Dump><C-Q>R<C-K>H<PgDn><End><Dump><Esc>',
  },
  {
    name: 'F1 help at the prompt, after a command word and in the editor',
    keys: '<F1><Dump><Down><Down><Enter><Dump><Esc><Esc>ASM<F1><Dump><Esc><Esc>ED MULT.ZAM<Enter><F1><Dump><Esc><Esc>',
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
];

for (const { name, keys } of cases) {
  test(name, async () => {
    const expected = zam.scriptedDumps(keys);
    const page = await zam.openPage(browser, url);
    try {
      const actual = await zam.typeKeys(page, keys);
      assert.equal(actual.length, expected.length, 'number of dumps');
      for (let i = 0; i < expected.length; ++i)
        assert.ok(actual[i] === expected[i], `dump ${i + 1} differs:\n${zam.describeDifference(expected[i], actual[i])}`);
    } finally {
      await page.zamContext.close();
    }
  });
}
