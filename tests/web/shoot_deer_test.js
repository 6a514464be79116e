// A game as a player plays it: New Game, the title card answered, then a shot at a running deer
// (where it runs, the test build's hook says) with the pointer over the picture, and the
// level's status line on the page reading the hit.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { gameScreen, readText } = require('./lib/screen');
const { TO_THE_MENU, toTheMenu, openGame, view, font, menuAreas, centre, pagePoint, menuClick,
        shootUntilHit, untilWaiting } = require('./lib/game');

function statusLine(zoviLeft, hits, score) {
  const pad = (value, width) => String(value).padStart(width);
  return `Zovi: ${pad(zoviLeft, 2)} Hits: ${pad(hits, 2)} Score: ${pad(score, 10)}`;
}

browserTest('shoot_deer', async t => {
  const page = await openGame(t);
  const reference = runnerShots(t.scratch, TO_THE_MENU);
  const newGame = centre((await menuAreas(page)).newGame);
  const glyphs = await font(page);

  await toTheMenu(page, reference);
  await menuClick(page, newGame.x, newGame.y);
  await untilWaiting(page, 10);  // the title card
  await page.keyboard.press('Enter');
  await until('the level in play', async () => (await view(page)).levelInPlay === 1);

  const shots = await shootUntilHit(page, async (mx, my) => {
    const point = await pagePoint(page, mx, my);
    await page.mouse.click(point.x, point.y);
  });

  // What the status line says, read off the page while the game's counts stand still.
  let said = '';
  let counts = null;
  await until('the status line with the hit', async () => {
    const before = await view(page);
    said = readText(await gameScreen(page), glyphs, 0, 0, 35);
    const after = await view(page);
    if (before.hits !== after.hits || before.zoviLeft !== after.zoviLeft) return false;
    counts = after;
    return said === statusLine(after.zoviLeft, after.hits, after.score);
  }).catch(() => {
    const wanted = counts && statusLine(counts.zoviLeft, counts.hits, counts.score);
    check(false, `the status line says "${said}", not "${wanted}"`);
  });
  check(/Hits: +[1-9]/.test(said), `the status line does not show the hit: "${said}"`);
  console.log(`hit after ${shots} shots: "${said}"`);
});
