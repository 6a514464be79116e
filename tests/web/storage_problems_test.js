// Storage the browser refuses, or that is full, is told on the page, and the game plays on:
// to the menu, a new speed taken at once, the high-score table shown from what the game holds;
// the run that full storage cannot keep is still offered by Download replay, whole.
// Storage kept only for the session, where the browser lets the page tell, is told too.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { TO_THE_MENU, toTheMenu, openGame, view, menuAreas, speedArea, centre, menuClick,
        untilWaiting, untilLookingAgain } = require('./lib/game');
const { QUIT_TO_THE_ENDING, runnerPlays, quitAndDownload } = require('./lib/replays');

// IndexedDB will not open, as in a browser set to keep no site data.
const REFUSED = () => {
  IDBFactory.prototype.open = function () {
    throw new DOMException('access to the database was refused', 'SecurityError');
  };
};
// IndexedDB opens and reads, but takes nothing more.
const FULL = () => {
  IDBObjectStore.prototype.put = function () {
    throw new DOMException('the storage is full', 'QuotaExceededError');
  };
};

// A browser that keeps the storage only for the window's life and lets the page tell (a
// private window of Firefox offers no service workers).
const PRIVATE = () => {
  delete Navigator.prototype.serviceWorker;
};

async function message(page) { return page.textContent('#message'); }

browserTest('storage_problems', async t => {
  let page = await openGame(t, { initScript: REFUSED });
  const areas = await menuAreas(page);
  const fourth = centre(await speedArea(page, 4));
  const reference = runnerShots(t.scratch, TO_THE_MENU);

  await until('the page to tell that no saves are kept', async () =>
    /keeps no saves.*access to the database was refused/.test(await message(page)));
  await toTheMenu(page, reference);
  const options = centre(areas.options);
  await menuClick(page, options.x, options.y);
  await until('the Options screen', async () => (await view(page)).picture === 5);
  await untilLookingAgain(page);  // the screen has come in
  await menuClick(page, fourth.x, fourth.y);
  await until('speed 4 to be chosen', async () => (await view(page)).speed === 4);
  await page.keyboard.press('Enter');
  await until('the menu again', async () => (await view(page)).picture === 2);
  await untilLookingAgain(page);
  const scores = centre(areas.highScores);
  await menuClick(page, scores.x, scores.y);
  await untilWaiting(page, 4);

  await t.closeBrowser();
  page = await openGame(t, { initScript: FULL });
  // Start-up writes a new ZOVI.DAT at once, and that write cannot be stored.
  await until('the page to tell that the save was not stored', async () =>
    /last save could not be stored.*the storage is full/.test(await message(page)));
  await toTheMenu(page, reference);
  check((await view(page)).speed === 2, 'the game does not go on at speed 2');
  const quit = centre(areas.quit);
  const run = await quitAndDownload(page, quit,
                                    runnerShots(t.scratch, [...TO_THE_MENU, ...QUIT_TO_THE_ENDING(quit)]),
                                    t.scratch);
  const end = runnerPlays(t.scratch, run.file);
  check(/^state level=0 score=0 .* picture=9 /.test(end),
        `the run the full storage could not keep does not play back to its ending: ${end}`);

  await t.closeBrowser();
  page = await openGame(t, { initScript: PRIVATE });
  await until('the page to tell that the scores last until it is closed', async () =>
    /private window.*last until the page is closed/.test(await message(page)));
});
