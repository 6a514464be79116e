// The one fatal end: ZOVI.DAT gone when the high-score table is wanted. The message stays on the
// text screen to be read, the page says the game has stopped and offers to play again.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { gameScreen, readText } = require('./lib/screen');
const { TO_THE_MENU, toTheMenu, openGame, font, menuAreas, centre, menuClick } =
  require('./lib/game');

const FATAL = 'Error Loading ZOVI.DAT!';

browserTest('fatal_message', async t => {
  const page = await openGame(t);
  const reference = runnerShots(t.scratch, TO_THE_MENU);
  const glyphs = await font(page);
  const scores = centre((await menuAreas(page)).highScores);
  await toTheMenu(page, reference);

  // Gone from the browser's storage too, as when the site's data is cleared: the page reads
  // the browser's copy again before it shows the table.
  check(await page.evaluate(() => window.Module._hoofstormTestRemoveSave()) === 1,
        'ZOVI.DAT could not be deleted');
  await page.evaluate(() => new Promise((resolve, reject) =>
    FS.syncfs(false, error => (error ? reject(error) : resolve()))));
  await menuClick(page, scores.x, scores.y);
  await until('the page to say the game has stopped', async () =>
    (await page.textContent('#message')) === 'Hoofstorm has stopped (status 1).' &&
    await page.isVisible('#again'));
  let said = '';
  await until('the message on the text screen', async () => {
    said = readText(await gameScreen(page), glyphs, 0, 0, FATAL.length);
    return said === FATAL;
  }).catch(() => check(false, `the text screen says "${said}", not "${FATAL}"`));
});
