// The crosshair under the mouse pointer, as a desktop player moves it: after the pointer has
// left the picture in every direction (the dark border on each side, the bar, its Full screen
// button) and come back; a click on Options and on the speed-4 box after such trips; after full
// screen and back, a resize and a turn to upright, with the pointer standing still while the
// picture moves under it; after the tab was hidden. And after a gamepad's stick has moved the
// crosshair away from the pointer, the mouse moves it on from there until an edge of the
// picture brings the two together again.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { gameBox } = require('./lib/screen');
const { openGame, view, untilPrompt, untilWaiting, untilLooking, menuAreas, speedArea, centre,
        pagePoint } = require('./lib/game');
const { gamepadStandIn, gamepadHands } = require('./lib/gamepads');

async function setHidden(page, hidden) {
  await page.evaluate(state => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => state });
    Object.defineProperty(document, 'visibilityState',
                          { configurable: true, get: () => (state ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Driver units under page point (x, y), held to the picture as the mouse driver holds them.
async function driverAt(page, x, y) {
  const box = await gameBox(page);
  const clamp = (v, high) => Math.max(0, Math.min(high, v));
  return { x: clamp(Math.floor((x - box.left) * 640 / box.width), 639),
           y: clamp(Math.floor((y - box.top) * 200 / box.height), 199) };
}

// To whole CSS pixels, as a mouse moves.
let pointer = { x: 0, y: 0 };
async function moveTo(page, x, y) {
  pointer = { x: Math.round(x), y: Math.round(y) };
  await page.mouse.move(pointer.x, pointer.y, { steps: 6 });
}

// The game's mouse where the pointer is (as the picture now lies under it).
async function untilUnderPointer(page, what) {
  let wanted, now;
  await until(what, async () => {
    wanted = await driverAt(page, pointer.x, pointer.y);
    now = await view(page);
    return now.mouseX === wanted.x && now.mouseY === wanted.y;
  }).catch(() => check(false, `${what}: the crosshair is at (${now.mouseX}, ` +
    `${now.mouseY}) in driver units, the pointer over (${wanted.x}, ${wanted.y})`));
}

browserTest('pointer', async t => {
  const page = await openGame(t, { initScript: gamepadStandIn });
  await untilPrompt(page);
  await page.keyboard.press('Enter');
  for (const picture of [0, 1]) {
    await untilWaiting(page, picture);
    const middle = await pagePoint(page, 320, 100);
    await page.mouse.click(middle.x, middle.y);
  }
  await until('the main menu', async () => (await view(page)).picture === 2);
  await untilLooking(page);

  // Out of the picture in each direction and back to a different point.
  const box = await gameBox(page);
  const fullscreen = await page.locator('#fullscreen').boundingBox();
  const watch = await page.locator('#watch-replay').boundingBox();
  const inside = [[0.3, 0.4], [0.7, 0.6], [0.5, 0.2], [0.2, 0.8], [0.8, 0.3], [0.6, 0.7]];
  const outside = [
    ['the left border', box.left / 2, box.top + box.height / 2],
    ['the right border', (box.left + box.width + 1280) / 2, box.top + box.height * 0.3],
    ['the border above', box.left + box.width / 2, box.top / 2],
    ['the border below', box.left + box.width * 0.4, box.top + box.height + 8],
    ['the Full screen button', fullscreen.x + fullscreen.width / 2, fullscreen.y + fullscreen.height / 2],
    ['the Watch a replay button', watch.x + watch.width / 2, watch.y + watch.height / 2],
  ];
  for (let i = 0; i < outside.length; ++i) {
    const [name, ox, oy] = outside[i];
    const [fx, fy] = inside[i];
    await moveTo(page, box.left + box.width * fx, box.top + box.height * fy);
    await moveTo(page, ox, oy);
    await untilUnderPointer(page, `over ${name}`);
    const [bx, by] = inside[(i + 1) % inside.length];
    await moveTo(page, box.left + box.width * bx, box.top + box.height * by);
    await untilUnderPointer(page, `back from ${name}`);
  }

  // A click after such a trip lands where it is aimed: Options, then its speed-4 box.
  const options = centre((await menuAreas(page)).options);
  const optionsAt = await pagePoint(page, 2 * (options.x - 1), options.y - 1);
  await moveTo(page, fullscreen.x + 10, fullscreen.y + 10);
  await moveTo(page, optionsAt.x, optionsAt.y);
  await page.mouse.down();
  await page.mouse.up();
  await until('the options screen', async () => (await view(page)).picture === 5);
  await untilLooking(page);
  const four = centre(await speedArea(page, 4));
  const fourAt = await pagePoint(page, 2 * (four.x - 1), four.y - 1);
  await moveTo(page, 1275, fourAt.y);
  await moveTo(page, fourAt.x, fourAt.y);
  await page.mouse.down();
  await page.mouse.up();
  await until('speed 4 taken', async () => (await view(page)).speed === 4);
  await page.keyboard.press('Enter');
  await until('the menu again', async () => (await view(page)).picture === 2);

  // Full screen from the bar's button: the pointer stays over where the button was.
  await moveTo(page, fullscreen.x + fullscreen.width / 2, fullscreen.y + fullscreen.height / 2);
  await page.mouse.click(pointer.x, pointer.y);
  await until('full screen', () => page.evaluate(() => !!document.fullscreenElement));
  await untilUnderPointer(page, 'in full screen, the pointer still');
  await moveTo(page, 500, 300);
  await untilUnderPointer(page, 'in full screen');
  await page.keyboard.press('Alt+Enter');
  await until('out of full screen', () => page.evaluate(() => !document.fullscreenElement));
  await untilUnderPointer(page, 'out of full screen, the pointer still');

  // The window resized, then turned upright, under a pointer that does not move.
  await page.setViewportSize({ width: 1000, height: 700 });
  await untilUnderPointer(page, 'after a resize');
  await page.setViewportSize({ width: 700, height: 1000 });
  await untilUnderPointer(page, 'turned upright');
  await page.setViewportSize({ width: 1280, height: 800 });
  await untilUnderPointer(page, 'back to the first size');

  // Another tab in front for a while; the pointer comes back from elsewhere.
  await setHidden(page, true);
  await moveTo(page, 1270, 790);
  await setHidden(page, false);
  await moveTo(page, 400, 500);
  await untilUnderPointer(page, 'after the tab was hidden');

  // A gamepad's stick takes the crosshair right of the pointer; the mouse then moves it by as
  // much as it moves; past the picture's right edge the two come together, and stay so.
  const pad = gamepadHands(page);
  const index = await pad.plug();
  const before = await view(page);
  await pad.stick(index, 1, 0);
  await until('the stick moving the crosshair', async () => (await view(page)).mouseX >=
              before.mouseX + 100, { everyMs: 10 });
  await pad.stick(index, 0, 0);
  await pad.seen();  // the stick let go: the crosshair stands still from here
  const away = await view(page);
  const under = await driverAt(page, pointer.x, pointer.y);
  check(away.mouseX - under.x >= 100, `the stick left the crosshair ${away.mouseX - under.x} ` +
                                      'driver units right of the pointer');
  await moveTo(page, pointer.x - 60, pointer.y);
  const moved = await view(page);
  const underNow = await driverAt(page, pointer.x, pointer.y);
  check(Math.abs((moved.mouseX - away.mouseX) - (underNow.x - under.x)) <= 2,
        `the mouse moved ${underNow.x - under.x} driver units, the crosshair ` +
        `${moved.mouseX - away.mouseX}`);
  const picture = await gameBox(page);
  await moveTo(page, picture.left + picture.width + 40, pointer.y);
  await moveTo(page, picture.left + picture.width * 0.4, pointer.y);
  await untilUnderPointer(page, 'after the right edge brought them together');
});
