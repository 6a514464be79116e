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
const { TO_THE_MENU, VIEW_FIELDS, toTheMenu, openGame, view } = require('./lib/game');

async function setHidden(page, hidden) {
  await page.evaluate(state => {
    const visibility = state ? 'hidden' : 'visible';
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => state });
    Object.defineProperty(document, 'visibilityState',
                          { configurable: true, get: () => visibility });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The ticks the game's clock counts in about `ms` of the page's time, and the ticks the page's
// own clock says that time holds at `perSecond` (each look at the two clocks is one call into
// the page, so a busy machine's delays between the calls count on both sides).
async function ticksOver(page, ms, perSecond) {
  const look = () => page.evaluate(field =>
    [window.Module.HEAP32[(window.Module._hoofstormTestView() >> 2) + field], performance.now()],
    VIEW_FIELDS.indexOf('tick'));
  const [tickBefore, before] = await look();
  await page.waitForTimeout(ms);
  const [tickAfter, after] = await look();
  return { ticks: tickAfter - tickBefore, expected: (after - before) * perSecond / 1000 };
}

// Speed 2's clock: 1,193,182 / 38,492 ticks a second.
const SPEED_2_TICKS = 1193182 / 38492;
function checkRunning(counted, when) {
  check(Math.abs(counted.ticks - counted.expected) <= 3,
        `${counted.ticks} ticks ${when}, where the page's clock gave ${counted.expected.toFixed(1)}`);
}

const full = page => page.evaluate(() => !!document.fullscreenElement);

browserTest('pause_and_fullscreen', async t => {
  const page = await openGame(t);
  const reference = runnerShots(t.scratch, TO_THE_MENU);
  await toTheMenu(page, reference);

  // Speed 2: about 31 ticks a second.
  checkRunning(await ticksOver(page, 1000, SPEED_2_TICKS), 'in a second at speed 2');
  await setHidden(page, true);
  const hidden = (await ticksOver(page, 1500, SPEED_2_TICKS)).ticks;
  check(hidden <= 1, `the clock ran on while the page was hidden: ${hidden} ticks in 1.5 s`);
  await setHidden(page, false);
  // The clock goes on with the page's next frame; from then on, at its pace.
  const stood = (await view(page)).tick;
  await until('the clock to go on', async () => (await view(page)).tick > stood);
  checkRunning(await ticksOver(page, 1000, SPEED_2_TICKS), 'in the second after the page came back');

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
  checkRunning(await ticksOver(page, 500, SPEED_2_TICKS), 'in half a second after full screen');
});
