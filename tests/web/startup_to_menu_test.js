// From opening the page to the main menu, as a player first meets it: the start-up text screen,
// a key, the two intro pictures clicked through, and the menu, each the frame the headless
// runner shows for the same input. On the way: the picture at 4:3 in the dark border, a whole
// multiple of 320 x 240 when one fits, and sharp at every size (no colour on the page that the
// game's frame does not have); the browser's pointer hidden over the picture, and no touch
// buttons where there is no touch screen.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { gameBox, screenshot } = require('./lib/screen');
const { openGame, pagePoint, untilWaiting, untilShows } = require('./lib/game');

const BORDER = [0x12, 0x12, 0x12];  // the page's dark background

function colourKey(rgba, at) { return (rgba[at] << 16) | (rgba[at + 1] << 8) | rgba[at + 2]; }

// The picture's box on the page and the screenshot agree with a sharp 4:3 letterbox.
async function checkLayout(page, frame, wholeMultiple) {
  // The page lays the stage and the picture out again when it sees the new size.
  const stageNow = () => page.$eval('#stage', s => ({ width: s.clientWidth, height: s.clientHeight }));
  const viewport = page.viewportSize();
  let stage = await stageNow();
  const centred = box => Math.abs(box.left * 2 + box.width - stage.width) <= 1 &&
                         Math.abs(box.top * 2 + box.height - stage.height) <= 1;
  await until('the picture laid out for the new size', async () => {
    stage = await stageNow();
    return stage.width === viewport.width && centred(await gameBox(page));
  }).catch(() => {});
  const box = await gameBox(page);
  check(Math.abs(box.width * 3 - box.height * 4) <= 4,
        `the picture is not 4:3: ${box.width} x ${box.height}`);
  check(centred(box),
        `the picture is not centred: ${JSON.stringify(box)} in ${JSON.stringify(stage)}`);
  if (wholeMultiple) {
    check(box.width === 320 * wholeMultiple && box.height === 240 * wholeMultiple,
          `the picture is ${box.width} x ${box.height}, not ${wholeMultiple} times 320 x 240`);
  } else {
    check(box.width === stage.width || box.height === stage.height,
          `the picture does not fill the page's narrower side: ${JSON.stringify(box)}`);
  }
  const shot = await screenshot(page);
  const colours = new Set();
  for (let at = 0; at < frame.rgba.length; at += 4) colours.add(colourKey(frame.rgba, at));
  let blended = 0;
  let border = 0;
  let borderWrong = 0;
  for (let y = 0; y < Math.floor(stage.height); ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const at = (y * shot.width + x) * 4;
      const inside = x >= box.left && x < box.left + box.width && y >= box.top &&
                     y < box.top + box.height;
      if (inside && !colours.has(colourKey(shot.rgba, at))) ++blended;
      if (!inside) {
        ++border;
        if (BORDER.some((c, i) => shot.rgba[at + i] !== c)) ++borderWrong;
      }
    }
  }
  check(blended === 0, `${blended} pixels of the picture on the page have colours the frame has ` +
                       'not: the picture is blurred');
  check(borderWrong === 0, `${borderWrong} of ${border} pixels around the picture are not the ` +
                           'dark border');
}

browserTest('startup_to_menu', async t => {
  const reference = runnerShots(t.scratch, [
    'wait 1000', 'shot startup', 'key 13',
    'until picture 0', 'wait 1500', 'shot title', 'click left',
    'until picture 1', 'wait 1500', 'click left',
    'until picture 2', 'wait 2000', 'shot menu',
  ]);
  const page = await openGame(t);

  await untilShows(page, reference.startup, 'the start-up text with its prompt');
  // The text screen at whole factors across and down (here 1 and 1: two, across, would want 2
  // down, 800 pixels, more than the stage's 760), so every stroke has the same width.
  const text = await gameBox(page);
  check(text.width === 640 && text.height === 400,
        `the text screen is ${text.width} x ${text.height}, not whole multiples of 640 x 400`);
  await page.setViewportSize({ width: 1400, height: 1000 });
  await until('the text screen twice across and down', async () => {
    const box = await gameBox(page);
    return box.width === 1280 && box.height === 800;
  });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.keyboard.press('Enter');

  // The runner's mouse stays where the driver starts it, (320, 100); so does the page's.
  const middle = await pagePoint(page, 320, 100);
  await untilWaiting(page, 0);
  await untilShows(page, reference.title, 'the title picture');
  await checkLayout(page, reference.title, 3);  // 1280 x 760 for the game: three times 320 x 240
  await page.mouse.click(middle.x, middle.y);
  await untilWaiting(page, 1);
  await page.mouse.click(middle.x, middle.y);
  await untilShows(page, reference.menu, 'the main menu');
  // The game draws its own crosshair: the browser's pointer is hidden over the picture only.
  const pointers = await page.evaluate(() => ['#game', '#stage', '#bar'].map(
    selector => getComputedStyle(document.querySelector(selector)).cursor));
  check(pointers[0] === 'none' && pointers[1] !== 'none' && pointers[2] !== 'none',
        `the pointer over the picture, the border and the bar: ${pointers.join(', ')}`);
  // Without a touch screen there are no on-screen buttons for fingers.
  check(!await page.isVisible('#controls'), 'the touch buttons are shown on a page without touch');

  // Taller than wide, and smaller than 320 x 240: still 4:3, centred and sharp.
  await page.setViewportSize({ width: 1000, height: 1100 });
  await checkLayout(page, reference.menu, 3);
  await page.setViewportSize({ width: 300, height: 300 });
  await checkLayout(page, reference.menu, 0);
});
