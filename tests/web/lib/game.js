// The game in the page, driven as a player does (keys, the pointer over the picture) and watched
// on the screen; the test build's hooks say what a player would see anyway (which picture waits
// for a click, where a running deer is) and give the game's geometry and font.
'use strict';
const { check, until } = require('./harness');
const { gameBox, gameScreen, differingShare, readText, MOST_DIFFERING } =
  require('./screen');

// The fields of the test view, in the order tests/web/hooks/test_hooks.cpp keeps them.
const VIEW_FIELDS = ['speed', 'picture', 'waitingForInput', 'levelInPlay', 'level', 'hits',
                     'zoviLeft', 'score', 'deerRunning', 'deerCentreX', 'deerCentreY',
                     'deerStepX', 'deerStepY', 'tick', 'crosshair', 'mouseX', 'mouseY',
                     'mouseButtons', 'mouseWatched', 'waitsBegun'];

async function untilGameStarted(page) {
  await until('the game to start', () => page.evaluate(() => !!(window.Module &&
      window.Module._hoofstormTestView && window.Module.calledRun)));
}

async function openGame(t, options) {
  const page = await t.open(options);
  await page.goto(t.server.url);
  await untilGameStarted(page);
  return page;
}

async function view(page) {
  const values = await page.evaluate(count => {
    const at = window.Module._hoofstormTestView() >> 2;
    return Array.from(window.Module.HEAP32.subarray(at, at + count));
  }, VIEW_FIELDS.length);
  return Object.fromEntries(VIEW_FIELDS.map((name, i) => [name, values[i]]));
}

async function font(page) {
  return page.evaluate(() => {
    const at = window.Module._hoofstormTestFont();
    return Array.from(window.Module.HEAPU8.subarray(at, at + 128 * 8));
  });
}

// Click areas as { left, top, right, bottom }, hit when strictly inside.
async function areas(page, pointerName, count) {
  return page.evaluate(([name, n]) => {
    const at = window.Module[name]() >> 1;
    const result = [];
    for (let i = 0; i < n; ++i) {
      const [left, top, right, bottom] = window.Module.HEAP16.subarray(at + 4 * i, at + 4 * i + 4);
      result.push({ left, top, right, bottom });
    }
    return result;
  }, [pointerName, count]);
}

const MENU_ACTIONS = ['quit', 'instructions', 'options', 'highScores', 'levelCode', 'newGame'];

async function menuAreas(page) {
  const list = await areas(page, '_hoofstormTestMenuAreas', MENU_ACTIONS.length);
  return Object.fromEntries(MENU_ACTIONS.map((name, i) => [name, list[i]]));
}

async function speedArea(page, speed) {
  return page.evaluate(s => {
    const at = window.Module._hoofstormTestSpeedArea(s) >> 1;
    const [left, top, right, bottom] = window.Module.HEAP16.subarray(at, at + 4);
    return { left, top, right, bottom };
  }, speed);
}

function centre(area) {
  return { x: Math.floor((area.left + area.right) / 2),
           y: Math.floor((area.top + area.bottom) / 2) };
}

// The page position of driver units (mx, my): the middle of what they cover on the picture.
async function pagePoint(page, mx, my) {
  const box = await gameBox(page);
  return { x: box.left + (mx + 0.5) * box.width / 640, y: box.top + (my + 0.5) * box.height / 200 };
}

// Moves the pointer so a menu screen's click point, (mouseX / 2 + 1, mouseY + 1), is (px, py);
// then clicks.
async function menuClick(page, px, py) {
  await untilLooking(page);
  const point = await pagePoint(page, 2 * (px - 1), py - 1);
  await page.mouse.click(point.x, point.y);
}

// A finger's tap on driver units (mx, my), and on a menu screen's click point (px, py).
// Until the game looks at the mouse (it reads it every tick): a click it is not looking for,
// while a screen is still being revealed, is passed over as the game's mouse passes it over.
async function untilLooking(page) {
  await until('the game to look at the mouse', async () => (await view(page)).mouseWatched === 1,
              { everyMs: 20 });
}

// Until a screen that has just come has begun to look at the mouse: the game's looks of the
// screen before stay counted for two ticks, so the look must be of three ticks on or later.
async function untilLookingAgain(page) {
  const since = (await view(page)).tick;
  await until('the next screen to look at the mouse', async () => {
    const now = await view(page);
    return now.tick - since >= 3 && now.mouseWatched === 1;
  }, { everyMs: 20 });
}

// Until `picture` is up and the screen's own loop reads the mouse: a few ticks after the
// picture came (the reads of the screen before it count for two ticks), so a transition that
// brings the picture in and reads nothing is over.
async function untilScreenLooking(page, picture) {
  let cameAt = null;
  await until(`picture ${picture} looking at the mouse`, async () => {
    const now = await view(page);
    if (now.picture !== picture) return false;
    if (cameAt === null) cameAt = now.tick;
    return now.mouseWatched === 1 && now.tick >= cameAt + 3;
  }, { everyMs: 20 });
}

async function tapAt(page, mx, my) {
  const point = await pagePoint(page, mx, my);
  await page.touchscreen.tap(point.x, point.y);
}
async function menuTap(page, px, py) {
  await untilLooking(page);
  await tapAt(page, 2 * (px - 1), py - 1);
}

// Clicks where the pointer is.
async function clickHere(page) {
  await page.mouse.down();
  await page.mouse.up();
}

// Shoots at running deer until one is hit: `fire(mx, my)` clicks or taps driver units (mx, my)
// a frame ahead of the deer, at its middle (a level's click point is (mouseX / 2, mouseY)).
// Returns how many shots it took.
async function shootUntilHit(page, fire) {
  let shots = 0;
  await until('a hit', async () => {
    const now = await view(page);
    check(now.levelInPlay === 1, `the level ended before a hit, after ${shots} shots`);
    if (now.hits > 0) return true;
    if (!now.deerRunning) return false;
    const x = now.deerCentreX + now.deerStepX;
    const y = now.deerCentreY + now.deerStepY;
    if (x < 0 || x >= 320 || y < 16 || y >= 200) return false;
    await fire(2 * x, y);
    ++shots;
    await new Promise(resolve => setTimeout(resolve, 120));
    return (await view(page)).hits > 0;
  }, { timeoutMs: 60000, everyMs: 20 });
  return shots;
}

async function untilWaiting(page, picture) {
  await until(`picture ${picture} waiting for a click`, async () => {
    const now = await view(page);
    return now.waitingForInput === 1 && now.picture === picture;
  });
}

// Answers `picture` waiting for a click (`answer()`, a click or a tap) once it waits, and
// returns once the game has taken the answer: that wait is over, so a second call meets the
// next picture's wait, never this one's again.
async function answerPicture(page, picture, answer) {
  await untilWaiting(page, picture);
  const wait = (await view(page)).waitsBegun;
  await answer();
  await until(`picture ${picture} to take the answer`, async () => {
    const now = await view(page);
    return now.waitsBegun !== wait || now.waitingForInput === 0;
  });
}

// The pause between two looks at the page while waiting for a picture. A look (Chromium's
// screenshot, encoded and read back) costs the processor about 70 ms; a screen being waited for
// stays a good while, so a few looks a second find it as soon as more would.
const LOOK_EVERY_MS = 250;

// Waits until the page shows `reference` (at most 0.5 % of the pixels differ); on a time-out the
// message says how far the last look was off.
async function untilShows(page, reference, what, timeoutMs = 15000) {
  check(reference, `the headless runner made no frame of ${what}`);
  let share = 1;
  try {
    await until(what, async () => {
      share = differingShare(await gameScreen(page), reference);
      return share <= MOST_DIFFERING;
    }, { timeoutMs, everyMs: LOOK_EVERY_MS });
  } catch (error) {
    check(false, `the page never showed ${what}: ${(share * 100).toFixed(2)} % of the pixels ` +
                 `differ at the last look (at most ${MOST_DIFFERING * 100} % may)`);
  }
}

// From the start-up prompt to the main menu: the runner's lines (its last shot is `menu`) and
// the page's steps for the same. The runner's mouse stays where the driver starts it, (320,
// 100), so the page clicks there too.
const TO_THE_MENU = ['wait 1000', 'key 13', 'until picture 0', 'wait 1500', 'click left',
                     'until picture 1', 'wait 1500', 'click left', 'until picture 2', 'wait 3000',
                     'shot menu'];

const PROMPT = 'press any key to begin HOOFSTORM!';

// Until the start-up text ends with its prompt: the game reads keys from then on.
async function untilPrompt(page) {
  const glyphs = await font(page);
  await until('the start-up prompt', async () => {
    const screen = await gameScreen(page);
    if (screen.width !== 640) return false;
    for (let row = 0; row < 25; ++row)
      if (readText(screen, glyphs, 0, row * 16, PROMPT.length) === PROMPT) return true;
    return false;
  }, { everyMs: LOOK_EVERY_MS });
}

async function toTheMenu(page, reference) {
  await untilPrompt(page);
  await page.keyboard.press('Enter');
  await untilWaiting(page, 0);
  const middle = await pagePoint(page, 320, 100);
  await page.mouse.move(middle.x, middle.y);
  await clickHere(page);
  await untilWaiting(page, 1);
  await clickHere(page);
  await untilShows(page, reference.menu, 'the main menu');
}

module.exports = { TO_THE_MENU, answerPicture, VIEW_FIELDS, untilPrompt, toTheMenu, untilGameStarted, openGame, view, font,
                   menuAreas, speedArea, centre, pagePoint, menuClick, clickHere, tapAt, menuTap,
                   shootUntilHit, untilWaiting, untilShows, untilLooking, untilLookingAgain,
                   untilScreenLooking };
