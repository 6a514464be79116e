// A phone held upright (412 x 915), and the same page on a phone sideways and a tablet both
// ways, played by touch: the start-up text readable, the picture centred and as large as the
// width allows with every game pixel the same number of device pixels, the buttons at the
// bottom under the thumbs, nothing over the picture, "Watch a replay" on one line beside a
// tablet's picture. On the options screen a tap that lands just beside a speed box or Done
// (within 12 CSS px) presses it, and one farther off presses nothing. On the menu Esc asks once
// more in the bar before it quits, asks again once a few seconds have passed, and the second tap
// quits: the ended game says so over the picture and offers Play again there, which starts
// anew. A replay watched by touch: the watcher's buttons beside the picture, upright and
// sideways, big enough for a finger and off the picture; a tap on the picture pauses, Level »
// goes to the next level's start, a tap on the timeline goes to that point; Kept runs covers
// the picture and is put away; Esc stops the replay at once.
'use strict';
const fs = require('fs');
const path = require('path');
const { devices } = require('playwright-core');
const { browserTest, check, until } = require('./lib/harness');
const { gameBox, gameScreen, readText } = require('./lib/screen');
const { untilPrompt, untilGameStarted, view, font, menuAreas, speedArea, centre, tapAt,
        menuTap, answerPicture, untilWaiting, untilLooking, untilScreenLooking } = require('./lib/game');
const { untilEnded } = require('./lib/replays');
const { watchState, untilWatching, untilStandingAt } = require('./lib/watch');

const REPLAY = path.resolve(__dirname, '..', 'replays', 'bot-speed-4.hfr');

const UPRIGHT = { width: 412, height: 915 };
const SIZES = [['a phone sideways', { width: 915, height: 412 }],
               ['a tablet upright', { width: 768, height: 1024 }],
               ['a tablet sideways', { width: 1024, height: 768 }]];
const BUTTONS = ['Keyboard', 'Esc', 'Enter', 'Crosshair'];
const NEAR = 10;  // CSS px beside a button: pressed
const FAR = 30;   // CSS px away: nothing

const overlap = (a, b) => a.x < b.x + b.width && a.x + a.width > b.x &&
                          a.y < b.y + b.height && a.y + a.height > b.y;
const asRect = box => ({ x: box.left, y: box.top, width: box.width, height: box.height });

// Until the page is laid out for the viewport it has now (a turn of the phone is a resize the
// page answers a moment later): its parts reach its right and bottom edges, and the picture
// sits in the middle of its part. Gives the viewport.
async function untilLaidOut(page, what) {
  const viewport = page.viewportSize();
  await until(`${what}: laid out`, async () => page.evaluate(([width, height]) => {
    const parts = ['stage', 'bar', 'controls'].map(id =>
      document.getElementById(id).getBoundingClientRect());
    const stage = parts[0], picture = document.getElementById('game').getBoundingClientRect();
    const near = (a, b) => Math.abs(a - b) <= 1;
    return innerWidth === width && innerHeight === height &&
           near(Math.max(...parts.map(p => p.right)), innerWidth) &&
           near(Math.max(...parts.map(p => p.bottom)), innerHeight) &&
           near(stage.left * 2 + stage.width, picture.left * 2 + picture.width);
  }, [viewport.width, viewport.height]));
  return viewport;
}

// The laid-out page at its size: the picture centred across, not smaller than 7/8 of what
// fills its part of the page, each game pixel a whole number of device pixels unless the
// picture fills it; buttons and bar off the picture; every button big enough for a finger.
async function checkLayout(page, what) {
  const viewport = await untilLaidOut(page, what);
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const stage = await page.$eval('#stage', s => s.getBoundingClientRect().toJSON());
  const box = await gameBox(page);
  const fills = Math.min(stage.width, stage.height * 4 / 3);
  check(box.width >= fills * 7 / 8 - 1, `${what}: the picture is ${box.width} CSS px wide where ` +
                                        `${fills} would fill its part of the page`);
  const times = box.width * ratio / 320;
  check(Math.abs(times - Math.round(times)) < 0.01 || Math.abs(box.width - fills) <= 1,
        `${what}: game pixels ${times.toFixed(2)} device pixels wide, uneven though smaller ` +
        'than the page allows');
  const picture = asRect(box);
  const bar = await page.locator('#bar').boundingBox();
  check(!overlap(bar, picture), `${what}: the bar lies over the picture`);
  const buttons = [];
  for (const name of BUTTONS) {
    const button = await page.getByRole('button', { name, exact: true }).boundingBox();
    check(button && button.width >= 44 && button.height >= 44,
          `${what}: the ${name} button is ${button && button.width} x ${button && button.height}`);
    check(!overlap(button, picture), `${what}: the ${name} button lies over the picture`);
    check(button.x >= 0 && button.y >= 0 && button.x + button.width <= viewport.width + 0.5 &&
          button.y + button.height <= viewport.height + 0.5, `${what}: the ${name} button is off the page`);
    buttons.push(button);
  }
  return { box, buttons, viewport };
}

// While a replay is watched: the watcher's seven buttons and Esc beside the picture, each big
// enough for a finger, none over the picture or the bar, and the timeline (when shown) over the
// picture's bottom. Gives the buttons' boxes.
async function checkWatchLayout(page, what) {
  const viewport = await untilLaidOut(page, what);
  const picture = asRect(await gameBox(page));
  const bar = await page.locator('#bar').boundingBox();
  const buttons = page.locator('#controls button:visible');
  const names = (await buttons.allInnerTexts()).map(name => name.trim());
  check(names.length === 8 && names[7] === 'Esc' && names[0] === '« Level',
        `${what}: beside the picture ${JSON.stringify(names)}`);
  const boxes = [];
  for (let i = 0; i < names.length; ++i) {
    const box = await buttons.nth(i).boundingBox();
    check(box.width >= 44 && box.height >= 44, `${what}: ${names[i]} is ${box.width} x ${box.height}`);
    check(!overlap(box, picture) && !overlap(box, bar), `${what}: ${names[i]} lies over the ` +
                                                        'picture or the bar');
    check(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
          box.y + box.height <= viewport.height + 0.5, `${what}: ${names[i]} is off the page`);
    boxes.push(box);
  }
  return boxes;
}

// Where a tap `shift` CSS px outside an area's hit range lands, the range being the mouse
// positions whose menu click point (mouseX / 2 + 1, mouseY + 1) lies strictly inside.
function beside(box, area, side, shift) {
  const across = box.width / 640, down = box.height / 200;
  const left = box.left + 2 * area.left * across, right = box.left + (2 * area.right - 2) * across;
  const top = box.top + area.top * down, bottom = box.top + (area.bottom - 1) * down;
  const middle = { x: (left + right) / 2, y: (top + bottom) / 2 };
  if (side === 'left') return { x: left - shift, y: middle.y };
  if (side === 'above') return { x: middle.x, y: top - shift };
  return { x: middle.x, y: bottom + shift };
}

browserTest('touch_upright', async t => {
  const page = await t.open({ device: devices['Pixel 7'], viewport: UPRIGHT });
  await page.goto(t.server.url);
  await untilGameStarted(page);
  const glyphs = await font(page);

  // The start-up text: 25 rows in the picture, each at least 10 CSS px.
  await untilPrompt(page);
  const text = await gameBox(page);
  check(text.height / 25 >= 10, `the start-up text's rows are ${(text.height / 25).toFixed(1)} ` +
                                'CSS px tall');
  await tapAt(page, 320, 100);
  await untilWaiting(page, 0);

  const upright = await checkLayout(page, 'upright');
  const { box } = upright;
  check(box.width >= UPRIGHT.width * 7 / 8, `upright: the picture is ${box.width} px of the ` +
                                            `${UPRIGHT.width} px width`);
  check(Math.abs(box.left * 2 + box.width - UPRIGHT.width) <= 1, 'upright: the picture is not centred');
  for (const [i, button] of upright.buttons.entries())
    check(button.y >= UPRIGHT.height - 100, `upright: the ${BUTTONS[i]} button is at ` +
                                            `${button.y}, out of the thumbs' reach at the bottom`);
  console.log(`upright (412 x 915): the picture ${box.width} x ${box.height}`);
  for (const [what, size] of SIZES) {
    await page.setViewportSize(size);
    const laid = await checkLayout(page, what);
    console.log(`${what} (${size.width} x ${size.height}): the picture ${laid.box.width} x ` +
                `${laid.box.height}`);
    if (what === 'a tablet sideways') {
      const stage = await page.$eval('#stage', s => s.getBoundingClientRect().toJSON());
      check(stage.width >= size.width - 120 && stage.height >= size.height - 60,
            `a tablet sideways: the picture's part of the page is ${stage.width} x ` +
            `${stage.height}, the buttons and the bar taking the rest`);
      const watch = await page.locator('#watch-replay').boundingBox();
      const single = await page.locator('#fullscreen').boundingBox();
      check(watch.height <= single.height + 1, `a tablet sideways: "Watch a replay" takes ` +
                                               `${watch.height} px where one line takes ${single.height}`);
    }
  }
  await page.setViewportSize(UPRIGHT);
  await checkLayout(page, 'upright again');
  await tapAt(page, 320, 100);
  await untilWaiting(page, 1);
  await tapAt(page, 320, 100);
  await until('the main menu', async () => (await view(page)).picture === 2);

  // The options screen: taps just beside the speed-4 box and Done press them; one farther
  // from the speed-1 box presses nothing.
  const areas = await menuAreas(page);
  const options = centre(areas.options);
  await menuTap(page, options.x, options.y);
  await untilScreenLooking(page, 5);
  const picture = await gameBox(page);
  const before = (await view(page)).speed;
  check(before !== 4, 'the speed is 4 already');
  const far = beside(picture, await speedArea(page, 1), 'below', FAR);
  const untouched = await view(page);
  await page.touchscreen.tap(far.x, far.y);
  // The game has had the tap once it has read the mouse, let go where the finger was, on
  // three ticks since.
  let liftedAt = null;
  await until('the options screen to read the tap', async () => {
    const seen = await view(page);
    const moved = seen.mouseX !== untouched.mouseX || seen.mouseY !== untouched.mouseY;
    if (liftedAt === null && moved && seen.mouseButtons === 0) liftedAt = seen.tick;
    return liftedAt !== null && seen.tick >= liftedAt + 3 && seen.mouseWatched === 1;
  }, { everyMs: 20 });
  let now = await view(page);
  check(now.speed === before && now.picture === 5,
        `a tap ${FAR} px below the speed-1 box changed the speed to ${now.speed}`);
  const near = beside(picture, await speedArea(page, 4), 'left', NEAR);
  await page.touchscreen.tap(near.x, near.y);
  await until(`speed 4 from a tap ${NEAR} px beside its box`, async () => (await view(page)).speed === 4);
  const done = await page.evaluate(() => {
    const at = window.Module._hoofstormTestOptionsExitArea() >> 1;
    const [left, top, right, bottom] = window.Module.HEAP16.subarray(at, at + 4);
    return { left, top, right, bottom };
  });
  const nearDone = beside(picture, done, 'above', NEAR);
  await untilLooking(page);
  await page.touchscreen.tap(nearDone.x, nearDone.y);
  await until(`the menu from a tap ${NEAR} px above Done`, async () => (await view(page)).picture === 2);
  await untilScreenLooking(page, 2);

  // Esc on the menu: asked once more, and again once the moment has passed.
  const escape = page.getByRole('button', { name: 'Esc', exact: true });
  await escape.tap();
  await until('the bar asking', async () =>
    (await page.textContent('#message')) === 'Tap Esc again to quit');
  const tick = (await view(page)).tick;
  await until('the moment to pass', async () =>
    (await page.textContent('#message')) !== 'Tap Esc again to quit', { timeoutMs: 10000 });
  now = await view(page);
  check(now.picture === 2 && now.tick > tick, 'one tap of Esc left the menu');
  await escape.tap();
  await until('the bar asking again', async () =>
    (await page.textContent('#message')) === 'Tap Esc again to quit');
  await escape.tap();
  for (let picture = 0; picture < 2; ++picture) await answerPicture(page, 9, () => tapAt(page, 320, 100));
  await until('the ended game said over the picture', () => page.isVisible('#again'));
  const card = await page.locator('#ended-panel').boundingBox();
  const shown = await gameBox(page);
  check(overlap(card, asRect(shown)) && card.x >= shown.left && card.x + card.width <= shown.left + shown.width,
        `the ended card ${JSON.stringify(card)} is not over the picture ${JSON.stringify(shown)}`);
  check((await page.textContent('#ended-words')) === 'Hoofstorm has ended.',
        `over the picture: "${await page.textContent('#ended-words')}"`);
  check((await page.textContent('#message')) === 'Hoofstorm has ended.',
        `the bar says "${await page.textContent('#message')}"`);
  await Promise.all([page.waitForNavigation(), page.locator('#again').tap()]);
  await untilGameStarted(page);
  await until('the banner of the start-up text', async () =>
    readText(await gameScreen(page), glyphs, 0, 0, 9) === 'HOOFSTORM');
  check(!await page.isVisible('#again'), 'Play again stays after playing again');

  // ---- a replay watched by touch ----
  const served = path.join(process.env.HOOFSTORM_WEB_PAGE, `touch-watch-${process.pid}.hfr`);
  fs.copyFileSync(REPLAY, served);
  try {
    await page.goto(`${t.server.url}?replay=${path.basename(served)}`);
    await untilWatching(page);
    const buttons = await checkWatchLayout(page, 'watching upright');
    check(buttons.every(box => box.y >= UPRIGHT.height - 130),
          'watching upright: the buttons are not at the bottom, under the thumbs');
    const picture = await gameBox(page);
    await page.touchscreen.tap(picture.left + picture.width / 2, picture.top + picture.height / 3);
    let at = await untilStandingAt(page, 'paused by a tap on the picture');
    await page.getByRole('button', { name: 'Level »' }).tap();
    const next = at.state.marks.find(tick => tick > at.state.tick);
    at = await untilStandingAt(page, 'Level » tapped', state => state.tick === next);
    check(await page.isVisible('#timeline'), 'the timeline is not shown after a button');
    const track = await page.locator('#timeline-track').boundingBox();
    await page.touchscreen.tap(track.x + track.width * 3 / 4, track.y + track.height / 2);
    at = await untilStandingAt(page, 'the timeline tapped three quarters along', state =>
      Math.abs(state.tick - state.lastTick * 3 / 4) <= state.lastTick / track.width + 1);
    check(at.state.paused && (await view(page)).tick === at.state.tick,
          'the timeline tapped: the run does not stand there');
    await page.setViewportSize({ width: 915, height: 412 });
    const sideways = await checkWatchLayout(page, 'watching sideways');
    check(new Set(sideways.map(box => Math.round(box.x))).size === 2,
          'watching sideways: the buttons are not in two columns');
    await page.getByRole('button', { name: 'Kept runs' }).tap();
    await until('the kept runs over the picture', () => page.isVisible('#library'));
    const list = await page.locator('#library').boundingBox();
    const stage = await page.locator('#stage').boundingBox();
    check(JSON.stringify(list) === JSON.stringify(stage), 'the kept runs are not where the picture is');
    await page.getByRole('button', { name: 'Close' }).tap();
    await until('the kept runs put away', async () => !(await page.isVisible('#library')));
    await page.getByRole('button', { name: 'Esc', exact: true }).tap();
    await untilEnded(page, 'The replay has ended.');
    check((await watchState(page)).tick === at.state.tick, 'the run moved while it was paused');
  } finally {
    fs.rmSync(served, { force: true });
  }
});
