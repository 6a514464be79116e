// A click the game was not looking for is not kept for later: the page clicked at the start-up
// prompt (which waits for a key, not the mouse), then Enter, and the title picture still waits
// for a click of its own; the click made there brings the second intro picture.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { openGame, pagePoint, untilPrompt, untilWaiting, view } = require('./lib/game');

browserTest('stale_click', async t => {
  const page = await openGame(t);
  await untilPrompt(page);
  const middle = await pagePoint(page, 320, 100);
  await page.mouse.click(middle.x, middle.y);
  await page.waitForTimeout(500);
  await page.keyboard.press('Enter');

  await untilWaiting(page, 0);
  // Once the picture looks at the mouse, a click kept from the prompt would have been taken.
  await until('the title picture to look at the mouse', async () =>
    (await view(page)).mouseWatched === 1, { everyMs: 20 });
  const now = await view(page);
  check(now.picture === 0 && now.waitingForInput === 1,
        `the title picture did not wait: picture ${now.picture} is shown, ` +
        `${now.waitingForInput ? '' : 'not '}waiting for a click`);
  await page.mouse.click(middle.x, middle.y);
  await untilWaiting(page, 1);
});
