// Speed 4 chosen on the Options screen is kept in the browser: after a reload and after the
// browser has been closed and started again, the game starts at speed 4 and the Options screen
// shows the fourth box marked, as the headless runner's Options screen does after the choice.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots, menuClick: runnerMenuClick } = require('./lib/runner');
const { TO_THE_MENU, untilPrompt, toTheMenu, untilGameStarted, openGame, view, menuAreas,
        speedArea, centre, menuClick, untilShows } = require('./lib/game');

browserTest('speed_survives', async t => {
  let page = await openGame(t);
  const options = centre((await menuAreas(page)).options);
  const fourth = centre(await speedArea(page, 4));
  const reference = runnerShots(t.scratch, [
    ...TO_THE_MENU,
    ...runnerMenuClick(options.x, options.y), 'wait 3000', 'shot optionsAtTwo',
    ...runnerMenuClick(fourth.x, fourth.y), 'wait 500', 'key 13', 'wait 3000',
    ...runnerMenuClick(options.x, options.y), 'wait 3000', 'shot optionsAtFour',
  ]);

  await toTheMenu(page, reference);
  check((await view(page)).speed === 2, 'a new browser does not start at speed 2');
  await menuClick(page, options.x, options.y);
  await untilShows(page, reference.optionsAtTwo, 'the Options screen at speed 2');
  await menuClick(page, fourth.x, fourth.y);
  await until('speed 4 to be chosen', async () => (await view(page)).speed === 4);
  await page.keyboard.press('Enter');  // leaving the screen writes the speed
  await until('the menu again', async () => (await view(page)).picture === 2);

  const checkKept = async (after) => {
    await untilGameStarted(page);
    await untilPrompt(page);  // the settings have been read by then
    check((await view(page)).speed === 4, `the speed is not 4 after ${after}`);
    await toTheMenu(page, reference);
    await menuClick(page, options.x, options.y);
    await untilShows(page, reference.optionsAtFour, `the Options screen at speed 4 after ${after}`);
  };
  // The write is in IndexedDB by the time the game goes on, so the page may go at once.
  await page.reload();
  await checkKept('a reload');

  await t.closeBrowser();
  page = await openGame(t);
  await checkKept('a browser restart');
});
