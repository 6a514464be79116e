// A game with gamepads in the page: navigator.getGamepads is a stand-in put into the page
// before it loads (the page must not care whether a gamepad is real), whose buttons and sticks
// the test moves as a player's hands would. A answers the prompt and the intro; the left stick
// takes the crosshair to New Game and A opens it; in the level a second gamepad comes, the
// first goes with X held and the button lets go; a deer is shot with the stick and A (where it
// runs, the test build's hook says); B leaves the level; the name entry brings up the
// on-screen keyboard over the picture by itself, and ZEBRA typed on it reaches the table.
'use strict';
const { browserTest, check, until } = require('./lib/harness');
const { gameScreen } = require('./lib/screen');
const { VIEW_FIELDS, untilPrompt, openGame, view, menuAreas, centre, untilWaiting } =
  require('./lib/game');
const { gamepadStandIn, gamepadHands } = require('./lib/gamepads');

// The standard mapping's buttons.
const A = 0, B = 1, X = 2, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

browserTest('controller', async t => {
  const page = await openGame(t, { initScript: gamepadStandIn });
  const pad = gamepadHands(page);
  // Pushes the stick towards `target` (picture pixels, or 'deer': the running deer's middle)
  // until the crosshair is within `near` pixels; with `fire`, then presses A while the stick
  // stays after the target, until the page has looked at the gamepads twice, and lets both go.
  // The thumb works inside the page, looking at the game every 10 ms as a player's eye would,
  // so that the test's own calls into the page, slow on a busy machine, never come between a
  // look and the push it calls for.
  async function steer(index, target, near, fire) {
    const fields = Object.fromEntries(VIEW_FIELDS.map((name, i) => [name, i]));
    return page.evaluate(args => new Promise(resolve => {
      const { index, target, near, fire, A, fields } = args;
      const pad = window.testGamepads;
      const end = performance.now() + 6000;
      let firedAt = -1;  // the page's looks at the gamepads when A went down
      const look = () => {
        const at = window.Module._hoofstormTestView() >> 2;
        const view = name => window.Module.HEAP32[at + fields[name]];
        let aim = target;
        if (target === 'deer')
          aim = view('deerRunning') ? { x: view('deerCentreX'), y: view('deerCentreY') } : null;
        if (aim) {
          const dx = aim.x - view('mouseX') / 2, dy = aim.y - view('mouseY');
          const distance = Math.hypot(dx, dy);
          if (firedAt >= 0 && pad.polls >= firedAt + 2) {
            pad.button(index, A, false);
            pad.stick(index, 0, 0);
            resolve(true);
            return;
          }
          if (distance <= near && firedAt < 0) {
            if (!fire) {
              pad.stick(index, 0, 0);
              resolve(true);
              return;
            }
            pad.button(index, A, true);
            firedAt = pad.polls;
          }
          // a thumb closing in: all the way when far, just past the dead zone when near
          if (distance > 0) {
            const push = Math.min(1, 0.2 + distance / 120);
            pad.stick(index, dx / distance * push, dy / distance * push);
          }
        }
        if (performance.now() > end) {
          if (firedAt >= 0) pad.button(index, A, false);
          pad.stick(index, 0, 0);
          resolve(firedAt >= 0);
          return;
        }
        setTimeout(look, 10);
      };
      look();
    }), { index, target, near, fire, A, fields });
  }

  await untilPrompt(page);
  check(await pad.plug() === 0, 'the first gamepad is not the first');
  await pad.tap(0, A);
  await untilWaiting(page, 0);
  await pad.tap(0, A);
  await untilWaiting(page, 1);
  await pad.tap(0, A);
  await until('the menu', async () => (await view(page)).picture === 2);
  check(await page.evaluate(() => document.getElementById('message').textContent)
          .then(text => text.includes('A shoots, X changes the crosshair, B gives up')),
        'the bar does not say what the buttons do');
  check(await page.isVisible('#stick-speed'), 'no stick speed in the bar');

  const newGame = centre((await menuAreas(page)).newGame);
  check(await steer(0, { x: newGame.x - 1, y: newGame.y - 1 }, 1.5, false),
        'the stick did not bring the crosshair to New Game');
  await pad.tap(0, A);
  await untilWaiting(page, 10);  // the level's title card
  await pad.tap(0, A);
  await until('the level in play', async () => (await view(page)).levelInPlay === 1);

  // Plugging in and out while the level runs.
  check(await pad.plug() === 1, 'the second gamepad is not the second');
  await pad.button(0, X, true);
  await until('X as the right button', async () => (await view(page)).mouseButtons === 2);
  await pad.unplug(0);
  await until('the right button let go with its gamepad', async () => (await view(page)).mouseButtons === 0);

  // A deer shot with the stick and A of the second gamepad.
  let shots = 0;
  await until('a hit', async () => {
    const now = await view(page);
    check(now.levelInPlay === 1, `the level ended before a hit, after ${shots} shots`);
    if (now.hits > 0) return true;
    if (!await steer(1, 'deer', 6, true)) return false;
    ++shots;
    // the hit counts in the frame that takes the press
    await until('the shot taken', async () => (await view(page)).mouseButtons === 0).catch(() => {});
    return (await view(page)).hits > 0;
  }, { timeoutMs: 40000, everyMs: 10 });

  await pad.tap(1, B);
  await untilWaiting(page, 11);  // game over
  await pad.tap(1, A);
  // How much of the keyboard's highlight colour the page shows, as a player sees it.
  const highlight = async () => {
    const screen = await gameScreen(page);
    let count = 0;
    for (let i = 0; i < screen.rgba.length; i += 4) {
      const [r, g, b] = screen.rgba.subarray(i, i + 3);
      if (Math.abs(r - 240) < 8 && Math.abs(g - 200) < 8 && Math.abs(b - 64) < 8) ++count;
    }
    return count;
  };
  await until('the on-screen keyboard at the name entry', async () => (await highlight()) > 50);

  // From A at the top left, in rows of ten.
  let row = 0, column = 0;
  for (const letter of 'ZEBRA') {
    const index = letter.charCodeAt(0) - 65;
    for (; row < Math.floor(index / 10); ++row) await pad.tap(1, DOWN);
    for (; row > Math.floor(index / 10); --row) await pad.tap(1, UP);
    for (; column < index % 10; ++column) await pad.tap(1, RIGHT);
    for (; column > index % 10; --column) await pad.tap(1, LEFT);
    await pad.tap(1, A);
  }
  await pad.tap(1, START);
  await until('the menu after the name', async () => (await view(page)).picture === 2);
  const name = await page.evaluate(() => {
    const at = window.Module._hoofstormTestTopName();
    const bytes = window.Module.HEAPU8;
    let text = '';
    for (let i = at; bytes[i] !== 0; ++i) text += String.fromCharCode(bytes[i]);
    return text;
  });
  check(name === 'ZEBRA', `the table's first name is '${name}', not ZEBRA`);
  await until('the keyboard gone', async () => (await highlight()) === 0);
});
