// What the player must know of is told in the page's bar, not only in the console: a speed and
// a high score that a read-only ZOVI.DAT would not take, a run that could not be kept as the
// game ended, and, after a reload, a ZOVI.DAT that is a folder. The game plays on as ever.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { TO_THE_MENU, toTheMenu, openGame, untilGameStarted, untilPrompt, view, menuAreas,
        speedArea, centre, menuClick, answerPicture, clickHere, untilWaiting, untilLookingAgain } =
  require('./lib/game');

const LEVEL_0_CODE = 'AGCDEFJHIKKKRNO';  // no level (the game is over at once), a score of 150

async function untilTheBarSays(page, words) {
  let said = '';
  try {
    await until(`the bar to say "${words}"`, async () => {
      said = await page.textContent('#message');
      return said === words;
    });
  } catch (error) {
    check(false, `the bar says "${said}", not "${words}"`);
  }
  check(await page.$eval('#message', bar => bar.classList.contains('problem')),
        `"${words}" is not shown as a problem`);
}

// Changes the save folder as the browser keeps it, which the game reads again before each save.
async function inTheBrowsersSaves(page, change) {
  await page.evaluate(change => new Promise((resolve, reject) => {
    new Function(change)();
    FS.syncfs(false, error => (error ? reject(error) : resolve()));
  }), change);
}

browserTest('notices', async t => {
  let page = await openGame(t);
  const areas = await menuAreas(page);
  const fourth = centre(await speedArea(page, 4));
  const reference = runnerShots(t.scratch, TO_THE_MENU);
  await toTheMenu(page, reference);

  // ZOVI.DAT read-only, and a file where the replays folder goes (the folder and what it holds,
  // this run's file made at its start among it, gone).
  await inTheBrowsersSaves(page, `FS.chmod('/save/ZOVI.DAT', 0o444);
    for (const name of FS.readdir('/save/replays'))
      if (name !== '.' && name !== '..') FS.unlink('/save/replays/' + name);
    FS.rmdir('/save/replays');
    FS.writeFile('/save/replays', 'not a folder');`);

  const options = centre(areas.options);
  await menuClick(page, options.x, options.y);
  await until('the Options screen', async () => (await view(page)).picture === 5);
  await untilLookingAgain(page);
  await menuClick(page, fourth.x, fourth.y);
  await until('speed 4 to be chosen', async () => (await view(page)).speed === 4);
  await page.keyboard.press('Enter');
  await untilTheBarSays(page, 'Speed not saved');

  await until('the menu again', async () => (await view(page)).picture === 2);
  await untilLookingAgain(page);
  const code = centre(areas.levelCode);
  await menuClick(page, code.x, code.y);
  await until('the level code screen', async () => (await view(page)).picture === 6);
  await page.keyboard.type(LEVEL_0_CODE);
  await untilWaiting(page, 11);
  await page.keyboard.press('Space');
  await until('the name entry', async () => (await view(page)).picture === 14);
  await page.keyboard.type('Ann');
  await page.keyboard.press('Enter');
  await untilTheBarSays(page, 'High score not saved');

  // Quit: the run, kept whole in the replays folder as the game ends, cannot be kept there.
  await until('the menu again', async () => (await view(page)).picture === 2);
  await untilLookingAgain(page);
  const quit = centre(areas.quit);
  await menuClick(page, quit.x, quit.y);
  for (let picture = 0; picture < 2; ++picture) await answerPicture(page, 9, () => clickHere(page));
  await untilTheBarSays(page, 'This run is not kept');
  check(await page.isVisible('#again'), 'no Play again once the game has ended');

  // Started again with ZOVI.DAT a folder: said at once, and the game plays at speed 2.
  await page.evaluate(() => new Promise((resolve, reject) => {
    FS.unlink('/save/ZOVI.DAT');
    FS.mkdir('/save/ZOVI.DAT');
    FS.syncfs(false, error => (error ? reject(error) : resolve()));
  }));
  await page.reload();
  await untilGameStarted(page);
  await untilTheBarSays(page, 'ZOVI.DAT is a folder, not a file');
  await untilPrompt(page);
  check((await view(page)).speed === 2, 'the game does not play at speed 2');

  // Each said once in the console too, whole, as the game says it on standard error.
  const said = [
    'hoofstorm: the speed setting was not saved: cannot write /save/ZOVI.DAT: Permission denied',
    'hoofstorm: the high-score table was not saved: cannot write /save/ZOVI.DAT: Permission denied',
    "hoofstorm: cannot make the replays folder '/save/replays': '/save/replays' is a file, not " +
      'a folder; this run is not kept',
    'hoofstorm: /save/ZOVI.DAT is a folder, not a file',
  ].map(line => `console warning: ${line}`);
  check(JSON.stringify(t.complaints) === JSON.stringify(said),
        `the console says:\n  ${t.complaints.join('\n  ')}`);
  t.complaints.length = 0;
});
