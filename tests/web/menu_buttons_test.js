// The pointer mapped right: a click on the centre of each button of the main menu opens its
// screen (the frame the headless runner shows after the same click), and each screen leads
// back to the menu. Quit ends the program: the page says so and plays again on request.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots, menuClick: runnerMenuClick } = require('./lib/runner');
const { gameScreen, readText } = require('./lib/screen');
const { TO_THE_MENU, toTheMenu, openGame, view, font, menuAreas, centre, menuClick, clickHere,
        untilWaiting, untilShows } = require('./lib/game');

// What each button opens, and how the runner and the page get back from it: the runner's
// lines, then the same as the page's steps.
function journeys(c) {
  return [
    { button: 'instructions', picture: 3,
      runner: ['key 13', 'until picture 20', 'wait 3000', 'key 13'],
      async page(page) {
        await untilWaiting(page, 3);
        await page.keyboard.press('Enter');
        await untilWaiting(page, 20);
        await page.keyboard.press('Enter');
      } },
    { button: 'options', picture: 5,
      runner: ['key 13'],
      async page(page) { await page.keyboard.press('Enter'); } },
    { button: 'highScores', picture: 4,
      runner: ['key 13'],
      async page(page) {
        await untilWaiting(page, 4);
        await page.keyboard.press('Enter');
      } },
    { button: 'levelCode', picture: 6,  // an empty code is refused, then back
      runner: ['key 13', 'wait 1000', 'key 13'],
      async page(page) {
        await page.keyboard.press('Enter');
        await untilWaiting(page, 6);
        await page.keyboard.press('Enter');
      } },
    { button: 'newGame', picture: 10,  // the title card; then Escape in the level, game over
      runner: ['key 13', 'until picture 15', 'wait 500', 'key 27', 'until picture 11',
               'wait 3000', 'key 13'],
      async page(page) {
        await untilWaiting(page, 10);
        await page.keyboard.press('Enter');
        await until('the level in play', async () => (await view(page)).levelInPlay === 1);
        await page.keyboard.press('Escape');
        await untilWaiting(page, 11);
        await page.keyboard.press('Enter');
      } },
  ];
}

browserTest('menu_buttons', async t => {
  const page = await openGame(t);
  const areas = await menuAreas(page);
  const centres = Object.fromEntries(Object.entries(areas).map(([name, a]) => [name, centre(a)]));
  const trips = journeys(centres);

  const lines = [...TO_THE_MENU];
  for (const trip of trips) {
    const c = centres[trip.button];
    lines.push(...runnerMenuClick(c.x, c.y), `until picture ${trip.picture}`, 'wait 3000',
               `shot ${trip.button}`, ...trip.runner, 'wait 5000',
               `shot back_${trip.button}`);
  }
  lines.push(...runnerMenuClick(centres.quit.x, centres.quit.y), 'until picture 9', 'wait 3000',
             'shot ending', 'click left', 'wait 3000', 'shot theEnd', 'click left', 'until exit');
  const reference = runnerShots(t.scratch, lines);

  await toTheMenu(page, reference);
  for (const trip of trips) {
    const c = centres[trip.button];
    await menuClick(page, c.x, c.y);
    await untilShows(page, reference[trip.button], `the screen of ${trip.button}`);
    await trip.page(page);
    await untilShows(page, reference[`back_${trip.button}`], `the menu after ${trip.button}`);
  }

  await menuClick(page, centres.quit.x, centres.quit.y);
  await untilShows(page, reference.ending, 'the ending');
  await untilWaiting(page, 9);
  await clickHere(page);
  await untilShows(page, reference.theEnd, 'the second ending picture');
  await untilWaiting(page, 9);
  await clickHere(page);
  await until('the page to say the game has ended', async () =>
    (await page.textContent('#message')) === 'Hoofstorm has ended.' &&
    await page.isVisible('#again'));

  await page.click('#again');
  await until('the game to start again', () => page.evaluate(() =>
    !!(window.Module && window.Module.calledRun)));
  const glyphs = await font(page);
  await until('the banner of the start-up text', async () =>
    readText(await gameScreen(page), glyphs, 0, 0, 9) === 'HOOFSTORM');
  check(!(await page.isVisible('#again')), 'the play-again button stays after playing again');
});
