// Watching a replay in the page as a player takes it in hand, every picture the page's canvas
// holds compared, to the last pixel, with the headless runner's shot of the same tick of the
// same replay: paused with Space, the next level's start with Page Down, one tick on and one
// back (back plays the run again from its start), each speed (1/2, 2, 4 and 16 times) played
// and paused, a click on the timeline shown over the picture (the canvas without it: the
// timeline is the page's, not the game's), the timeline put away with T and the page then
// showing the runner's picture, a controller's bumpers going by level and A playing and pausing,
// the start, the end, and Esc stopping.
'use strict';
const fs = require('fs');
const path = require('path');
const { browserTest, check, until } = require('./lib/harness');
const { gameScreen, gameBox, differingShare, MOST_DIFFERING } = require('./lib/screen');
const { runnerPlaysWhole, untilEnded } = require('./lib/replays');
const { gamepadStandIn, gamepadHands } = require('./lib/gamepads');
const { watchState, untilWatching, untilStandingAt, untilPlayedOn } = require('./lib/watch');

const REPLAY = path.resolve(__dirname, '..', 'replays', 'bot-speed-4.hfr');
// The standard mapping's buttons.
const A = 0, LEFT_BUMPER = 4, RIGHT_BUMPER = 5;

// How many pixels of `shown` are not those of the runner's `shot`. The runner's shot of the text
// screen leaves out the cursor, which the page shows as the window does (the underline in the
// last two rows of a cell): that much of one cell is passed over.
function pixelsOff(shown, shot) {
  if (!shot || shown.width !== shot.width || shown.height !== shot.height) return Infinity;
  const off = [];
  for (let p = 0; p < shown.width * shown.height; ++p)
    for (let c = 0; c < 3; ++c)
      if (shown.rgba[p * 4 + c] !== shot.rgba[p * 4 + c]) {
        off.push({ x: p % shown.width, y: Math.floor(p / shown.width) });
        break;
      }
  if (shown.width === 640 && off.length <= 16) {
    const cell = one => `${one.x >> 3},${one.y >> 4}`;
    if (off.every(one => one.y % 16 >= 14 && cell(one) === cell(off[0]))) return 0;
  }
  return off.length;
}

browserTest('watch', async t => {
  const page = await t.open({ initScript: gamepadStandIn });
  const served = path.join(process.env.HOOFSTORM_WEB_PAGE, `watch-test-${process.pid}.hfr`);
  fs.copyFileSync(REPLAY, served);
  const seen = [];  // { what, tick, picture }: each compared with the runner's at the end
  const stand = async (what, wanted) => {
    const { state, picture } = await untilStandingAt(page, what, wanted);
    seen.push({ what, tick: state.tick, picture });
    return state;
  };
  try {
    await page.goto(`${t.server.url}?replay=${path.basename(served)}`);
    await untilWatching(page);
    const first = await watchState(page);
    check(first.marks.length === 21, `the timeline marks ${first.marks.length} level starts, ` +
                                     'where the run plays twenty levels and the bonus level');

    // Space pauses; Page Down goes to the next level's start, paused still.
    await page.keyboard.press('Space');
    let at = await stand('paused with Space');
    await page.keyboard.press('PageDown');
    const next = at.marks.find(tick => tick > at.tick);
    at = await stand('the next level\'s start', state => state.tick === next);
    check(/^Paused 1x  level 1  tick /.test(at.text), `the timeline says "${at.text}"`);
    await page.keyboard.press('.');
    at = await stand('one tick on', state => state.tick === next + 1);
    await page.keyboard.press(',');
    at = await stand('one tick back, the run played again to it', state => state.tick === next);

    // Each speed, played and paused.
    for (const [keys, says, ticks] of [[['-'], '1/2x', 3], [['1', '+'], '2x', 20],
                                       [['+'], '4x', 40], [['+'], '16x', 160]]) {
      for (const key of keys) await page.keyboard.press(key);
      await page.keyboard.press('Space');
      await untilPlayedOn(page, at.tick, ticks, `the run playing on at ${says}`);
      const playing = await watchState(page);
      check(playing.text.startsWith(`Playing ${says} `), `at ${says} the timeline says ` +
                                                         `"${playing.text}"`);
      await page.keyboard.press('Space');
      at = await stand(`paused after playing at ${says}`);
    }
    await page.keyboard.press('1');

    // The timeline, over the bottom of the picture while the pointer moves there; a click on
    // it goes to that point of the run.
    const box = await gameBox(page);
    await page.mouse.move(box.left + box.width / 2, box.top + box.height / 3);
    await until('the timeline shown', () => page.isVisible('#timeline'));
    const track = await page.locator('#timeline-track').boundingBox();
    const strip = await page.locator('#timeline').boundingBox();
    check(Math.abs(strip.x - box.left) <= 1 && Math.abs(strip.width - box.width) <= 1 &&
          Math.abs(strip.y + strip.height - (box.top + box.height)) <= 1,
          'the timeline does not lie along the bottom of the picture');
    await page.mouse.click(track.x + track.width / 2, track.y + track.height / 2);
    const half = at.lastTick / 2;
    at = await stand('the middle of the timeline', state =>
      Math.abs(state.tick - half) <= at.lastTick / track.width + 1);
    check(await page.isVisible('#timeline'), 'the timeline went away at once');
    // Put away, the player sees the game's picture and nothing over it.
    await page.keyboard.press('t');
    await until('the timeline put away', async () => !(await page.isVisible('#timeline')));
    const shown = await gameScreen(page);
    const middle = at.tick;

    // A controller: the right bumper the next level's start, the left one back to the start of
    // the level before (this one has only just begun), A plays on and pauses.
    const pad = gamepadHands(page);
    const index = await pad.plug();
    await pad.tap(index, RIGHT_BUMPER);
    const after = at.marks.find(tick => tick > middle);
    at = await stand('the right bumper: the next level\'s start', state => state.tick === after);
    await pad.tap(index, LEFT_BUMPER);
    const before = at.marks[at.marks.indexOf(after) - 1];
    at = await stand('the left bumper: the level before\'s start', state => state.tick === before);
    await pad.tap(index, A);
    await untilPlayedOn(page, at.tick, 2, 'A playing on');
    await pad.tap(index, A);
    at = await stand('A pausing');

    // The start and the end, and Esc.
    await page.keyboard.press('Home');
    at = await stand('the start', state => state.tick === 0);
    await page.keyboard.press('End');
    at = await stand('the end', state => state.atEnd);
    check(at.tick === at.lastTick && at.text.startsWith('The end '), `the end: "${at.text}"`);

    // A narrow window: the bar's words go above its buttons (here with the controller's Stick
    // among them), the whole of both in sight and the picture above them; a wide one, one row.
    const wide = page.viewportSize();
    const bar = () => page.evaluate(() => {
      const message = document.getElementById('message');
      const rect = element => element.getBoundingClientRect();
      const bar = rect(document.getElementById('bar'));
      const buttons = [...document.querySelectorAll('#bar button')].map(rect)
        .filter(box => box.width > 0);
      return {
        twoRows: document.body.classList.contains('bar-two-rows'), width: innerWidth,
        classes: document.body.className, words: message.textContent,
        buttonsWidth: document.getElementById('bar-buttons').getBoundingClientRect().width,
        wordsWhole: message.scrollWidth <= message.clientWidth && rect(message).right <= bar.right,
        buttonsOut: buttons.filter(box => !(box.left >= 0 && box.right <= innerWidth &&
                                        box.top >= bar.top && box.bottom <= bar.bottom))
          .map(box => [box.left, box.top, box.right, box.bottom].map(Math.round)),
        bar: [bar.top, bar.bottom],
        pictureAbove: rect(document.getElementById('game')).bottom <= bar.top + 0.5,
      };
    });
    for (const [width, twoRows] of [[1024, true], [1800, false]]) {
      // The page lays itself out as the resize is told (a listener of its own, before this
      // one): the width reads new a moment before that.
      await page.evaluate(() => {
        window.testResized = false;
        window.addEventListener('resize', () => { window.testResized = true; });
      });
      await page.setViewportSize({ width, height: wide.height });
      let now = null;
      await until(`the bar laid out ${width} px wide`, async () => {
        if (!await page.evaluate(() => window.testResized)) return false;
        now = await bar();
        return now.width === width;
      });
      check(now.twoRows === twoRows, `the bar ${width} px wide in ${twoRows ? 'one row' : 'two rows'}`);
      check(now.wordsWhole && now.buttonsOut.length === 0 && now.pictureAbove,
            `the bar ${width} px wide: ${JSON.stringify(now)}`);
    }
    await page.setViewportSize(wide);

    await page.keyboard.press('Escape');
    await untilEnded(page, 'The replay has ended.');

    // The runner's shots of the same ticks.
    const runner = runnerPlaysWhole(t.scratch, served, [...seen.map(one => one.tick), middle]);
    check(/ tick=16000$/.test(runner.end) && at.lastTick === 16000,
          `the runner ends at "${runner.end}", the page at tick ${at.lastTick}`);
    for (const { what, tick, picture } of seen) {
      const off = pixelsOff(picture, runner.shots[tick]);
      check(off === 0, `${what} (tick ${tick}): ${off} of the canvas's pixels are not the runner's`);
    }
    const share = differingShare(shown, runner.shots[middle]);
    check(share <= MOST_DIFFERING, `with the timeline put away the page shows ` +
                                   `${(share * 100).toFixed(2)} % of pixels not the runner's`);
    console.log(`${seen.length} pictures as the runner's: ${seen.map(one => one.tick).join(', ')}`);
  } finally {
    fs.rmSync(served, { force: true });
  }
});
