// The page as a window: while it is hidden the game's clock stands still and it goes on when the
// page is shown again; the button and Alt+Enter take it to full screen and back, the picture
// letterboxed in the whole screen.
//
// Headless Chromium never hides a page, so the test tells the page it is hidden the way the
// browser does: document.hidden and a visibilitychange event.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { gameBox } = require('./lib/screen');
const { TO_THE_MENU, toTheMenu, openGame, view } = require('./lib/game');

async function setHidden(page, hidden) {
  await page.evaluate(state => {
    const visibility = state ? 'hidden' : 'visible';
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => state });
    Object.defineProperty(document, 'visibilityState',
                          { configurable: true, get: () => visibility });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function ticksOver(page, ms) {
  const before = (await view(page)).tick;
  await page.waitForTimeout(ms);
  return (await view(page)).tick - before;
}

const full = page => page.evaluate(() => !!document.fullscreenElement);

browserTest('pause_and_fullscreen', async t => {
  const page = await openGame(t);
  const reference = runnerShots(t.scratch, TO_THE_MENU);
  await toTheMenu(page, reference);

  // Speed 2: about 31 ticks a second.
  const running = await ticksOver(page, 1000);
  check(running >= 20 && running <= 40, `${running} ticks in a second at speed 2`);
  await setHidden(page, true);
  const hidden = await ticksOver(page, 1500);
  check(hidden <= 1, `the clock ran on while the page was hidden: ${hidden} ticks in 1.5 s`);
  await setHidden(page, false);
  const again = await ticksOver(page, 1000);
  check(again >= 20 && again <= 40, `${again} ticks in the second after the page came back`);

  await page.click('#fullscreen');
  await until('full screen without the bar', async () =>
    await full(page) && !(await page.isVisible('#bar')));
  const box = await gameBox(page);
  const viewport = page.viewportSize();
  check(box.top * 2 + box.height === viewport.height && box.left * 2 + box.width === viewport.width,
        `the picture is not centred in the whole screen: ${JSON.stringify(box)}`);
  await page.keyboard.press('Alt+Enter');
  await until('the window again with its bar', async () =>
    !(await full(page)) && await page.isVisible('#bar'));
  await page.keyboard.press('Alt+Enter');
  await until('full screen by Alt+Enter', () => full(page));
  await page.keyboard.press('Alt+Enter');
  await until('the window again', async () => !(await full(page)));
  const ticking = await ticksOver(page, 500);
  check(ticking > 5, 'the game stopped in full screen');
});
