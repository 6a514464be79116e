// A whole game by touch alone, on an emulated phone held sideways (839 x 412): the start-up
// prompt tapped, the intro tapped through, the crosshair changed with the Crosshair button,
// New Game, a deer shot with a tap, the level given up with Esc (the page asking before it is
// left while the level runs, and not on the menu), the new high score's name typed on the
// device's keyboard through the Keyboard button, the table showing it, and a level code typed
// the same way starting level 5. On the way: the buttons large enough for fingers and never
// over the picture, the picture filling the height sideways and the width upright.
'use strict';
const { devices } = require('playwright-core');
const { browserTest, check, until } = require('./lib/harness');
const { gameBox, gameScreen, readText } = require('./lib/screen');
const { untilPrompt, untilGameStarted, view, font, menuAreas, centre, tapAt, menuTap,
        shootUntilHit, untilWaiting, untilLooking, untilLookingAgain } = require('./lib/game');

const PHONE = devices['Pixel 7'];
const LANDSCAPE = { width: 839, height: 412 };
const PORTRAIT = { width: 412, height: 839 };
// Score 0 at level 5, the random part 0: each value plus its position plus 'A'.
const LEVEL_5_CODE = 'AGCIEFJHIJKPMNO';
const NAME = 'Tapper';

const boxOf = (page, selector) => page.$eval(selector, element => {
  const box = element.getBoundingClientRect();
  return { left: box.left, top: box.top, right: box.right, bottom: box.bottom,
           width: box.width, height: box.height };
});

// The picture filling the side it should, and each button at least 44 px and off the picture.
async function checkLayout(page, what, fills) {
  const picture = await boxOf(page, '#game');
  const viewport = page.viewportSize();
  check(Math.abs(picture[fills] - viewport[fills]) <= 1,
        `${what}: the picture is ${picture.width} x ${picture.height}, not the page's whole ` +
        `${fills} (${viewport.width} x ${viewport.height})`);
  for (const name of ['Keyboard', 'Esc', 'Enter', 'Crosshair']) {
    const button = page.getByRole('button', { name, exact: true });
    check(await button.isVisible(), `${what}: no ${name} button to be seen`);
    const box = await button.boundingBox();
    check(box.width >= 44 && box.height >= 44,
          `${what}: the ${name} button is ${box.width} x ${box.height}, too small for a finger`);
    const over = box.x < picture.right && box.x + box.width > picture.left &&
                 box.y < picture.bottom && box.y + box.height > picture.top;
    check(!over, `${what}: the ${name} button lies over the picture`);
    check(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width &&
          box.y + box.height <= viewport.height, `${what}: the ${name} button is off the page`);
  }
  return picture;
}

const tapButton = (page, name) => page.getByRole('button', { name, exact: true }).tap();

async function tapMiddle(page) { await tapAt(page, 320, 100); }

// The page asks before it is left while `asks`: a reload is started and the question, if it
// comes, is answered with "stay".
async function leavingAsks(page) {
  let asked = false;
  const answer = dialog => {
    asked = dialog.type() === 'beforeunload';
    return dialog.dismiss();
  };
  page.once('dialog', answer);
  const before = (await view(page)).tick;
  const reload = page.reload({ timeout: 1500 }).catch(() => null);
  await reload;
  page.off('dialog', answer);
  if (asked) {
    // Stayed: the same game goes on.
    await until('the game going on after staying', async () => (await view(page)).tick > before);
  } else {
    await untilGameStarted(page);
  }
  return asked;
}

browserTest('touch_game', async t => {
  const page = await t.open({ device: PHONE, viewport: LANDSCAPE });
  await page.goto(t.server.url);
  await untilGameStarted(page);
  const glyphs = await font(page);
  const areas = await menuAreas(page);

  // The prompt, the title picture and the story picture, each tapped.
  await untilPrompt(page);
  await tapMiddle(page);
  await untilWaiting(page, 0);
  const sideways = await checkLayout(page, 'sideways', 'height');
  console.log(`sideways (839 x 412): the picture ${sideways.width} x ${sideways.height}`);
  await tapMiddle(page);
  await untilWaiting(page, 1);
  await tapMiddle(page);
  await until('the main menu', async () => (await view(page)).picture === 2);
  check(!await leavingAsks(page), 'the page asked before it was left on the menu');
  await untilPrompt(page);
  await tapMiddle(page);
  await untilWaiting(page, 0);
  await tapMiddle(page);
  await untilWaiting(page, 1);
  await tapMiddle(page);
  await until('the main menu', async () => (await view(page)).picture === 2);

  const crosshair = (await view(page)).crosshair;
  await untilLooking(page);  // a tap while the menu is still being revealed is passed over
  await tapButton(page, 'Crosshair');
  await until('the next crosshair', async () => (await view(page)).crosshair === (crosshair + 1) % 4);

  const newGame = centre(areas.newGame);
  await menuTap(page, newGame.x, newGame.y);
  await untilWaiting(page, 10);  // the title card
  await tapMiddle(page);
  await until('the level in play', async () => (await view(page)).levelInPlay === 1);

  await shootUntilHit(page, (mx, my) => tapAt(page, mx, my));
  check(await leavingAsks(page), 'the page did not ask before it was left in the level');
  check((await view(page)).levelInPlay === 1, 'the level did not go on after staying');

  await tapButton(page, 'Esc');
  await untilWaiting(page, 11);  // game over
  const { score } = await view(page);
  await tapMiddle(page);
  await until('the name entry', async () => (await view(page)).picture === 14);

  await tapButton(page, 'Keyboard');
  check(await page.evaluate(() => document.activeElement && document.activeElement.id === 'typing'),
        'the Keyboard button did not give the typing field the focus');
  await page.keyboard.insertText(NAME.slice(0, -1) + 'x');  // as a virtual keyboard gives text
  await page.keyboard.press('Backspace');
  await page.keyboard.insertText(NAME.slice(-1));
  await tapButton(page, 'Enter');
  await until('the menu after the name', async () => (await view(page)).picture === 2);

  const highScores = centre(areas.highScores);
  await menuTap(page, highScores.x, highScores.y);
  await untilWaiting(page, 4);
  const [nameX, nameY] = await page.evaluate(() => {
    const at = window.Module._hoofstormTestHighScoreNameAt() >> 2;
    return Array.from(window.Module.HEAP32.subarray(at, at + 2));
  });
  let first = '';
  await until('the table with the name', async () => {
    first = readText(await gameScreen(page), glyphs, nameX, nameY, NAME.length);
    return first === NAME;
  }).catch(() => check(false, `the table's first name reads "${first}", not "${NAME}" ` +
                              `(score ${score})`));
  await tapMiddle(page);
  await until('the table closed', async () => (await view(page)).waitingForInput === 0);
  await untilLookingAgain(page);  // the menu has come back

  const levelCode = centre(areas.levelCode);
  await menuTap(page, levelCode.x, levelCode.y);
  await until('the level code field', async () => (await view(page)).picture === 6);
  if (!await page.evaluate(() => document.activeElement.id === 'typing'))
    await tapButton(page, 'Keyboard');
  await page.keyboard.insertText(LEVEL_5_CODE);
  await until('level 5 begun', async () => {
    const now = await view(page);
    return now.level === 5 && now.picture === 10;
  });

  // Upright: the picture across the whole width, the buttons below it.
  await page.setViewportSize(PORTRAIT);
  await until('the upright layout', async () =>
    Math.abs((await boxOf(page, '#game')).width - PORTRAIT.width) <= 1, { timeoutMs: 3000 });
  const upright = await checkLayout(page, 'upright', 'width');
  console.log(`upright (412 x 839): the picture ${upright.width} x ${upright.height}`);
});
