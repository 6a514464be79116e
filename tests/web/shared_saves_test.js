// Two tabs of the page in one browser, each ending a game with a level code and typing a name
// into the high-score table: one after the other, then both at the same moment. Every name
// typed is in the table that a third tab reads afterwards, and in the table each tab shows.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { TO_THE_MENU, toTheMenu, untilGameStarted, untilPrompt, view, menuAreas, centre,
        menuClick, untilWaiting, untilLookingAgain } = require('./lib/game');

// Codes for level 0 (no level: straight to the game-over picture) with these scores, as the
// screen between levels would show them.
const CODES = { 150: 'AGCDEFJHIKKKRNO', 60: 'AKCHEFJHMJKOSNO', 90: 'AHCEEFJHJJKLVNO' };

async function openTab(t, page) {
  await page.goto(t.server.url);
  await untilGameStarted(page);
  await untilPrompt(page);  // the saves have been read by then
  return page;
}

async function untilPicture(page, picture) {
  await until(`picture ${picture}`, async () => (await view(page)).picture === picture,
              { timeoutMs: 30000 });
}

// From the menu: the code, the game over, the name, back at the menu.
async function enterScore(page, areas, name, score) {
  const codes = centre(areas.levelCode);
  await menuClick(page, codes.x, codes.y);
  // Keys wait for the game to read them, as the PC's did: typed as soon as the screen comes.
  await untilPicture(page, 6);
  await page.keyboard.type(CODES[score]);
  await untilWaiting(page, 11);
  await page.keyboard.press('Space');
  await untilPicture(page, 14);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await untilPicture(page, 2);
  await untilLookingAgain(page);
}

// The table as the page's own copy of ZOVI.DAT holds it, rows as "name score".
async function table(page) {
  return page.evaluate(() => {
    const bytes = FS.readFile('/save/ZOVI.DAT');
    const rows = [];
    for (let row = 0; row < 8; ++row) {
      const at = 46 + 20 * row;
      let name = '';
      for (let i = at; i < at + 20 && bytes[i] !== 0; ++i) name += String.fromCharCode(bytes[i]);
      if (!name) break;
      const score = new DataView(bytes.buffer, bytes.byteOffset).getUint32(218 + 4 * row, true);
      rows.push(`${name} ${score}`);
    }
    return rows;
  });
}

browserTest('shared_saves', async t => {
  const first = await openTab(t, await t.open());
  const second = await openTab(t, await t.newTab());
  const reference = runnerShots(t.scratch, TO_THE_MENU);
  const areas = await menuAreas(first);
  await toTheMenu(first, reference);
  await toTheMenu(second, reference);

  // One after the other: the second tab read the table before the first wrote to it.
  await enterScore(first, areas, 'TabA', 150);
  await enterScore(second, areas, 'TabB', 60);
  let third = await openTab(t, await t.newTab());
  let rows = await table(third);
  check(JSON.stringify(rows) === JSON.stringify(['TabA 150', 'TabB 60']),
        `a third tab reads ${JSON.stringify(rows)} after one entry and then another`);
  await third.close();

  // At the same moment.
  await Promise.all([enterScore(first, areas, 'TabC', 90), enterScore(second, areas, 'TabD', 60)]);
  third = await openTab(t, await t.newTab());
  rows = await table(third);
  const expected = ['TabA 150', 'TabC 90', 'TabB 60', 'TabD 60'];
  check(JSON.stringify(rows) === JSON.stringify(expected),
        `a third tab reads ${JSON.stringify(rows)} after two entries at once, not ${expected}`);
  // The tabs that wrote see the same table the next time they read it.
  const scores = centre(areas.highScores);
  await menuClick(first, scores.x, scores.y);
  // Waiting on the table screen: the picture is loaded before the table is read again.
  await untilWaiting(first, 4);
  rows = await table(first);
  check(JSON.stringify(rows) === JSON.stringify(expected),
        `the first tab's table screen reads ${JSON.stringify(rows)}`);
});
