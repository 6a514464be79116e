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
const { untilPrompt, openGame, view, menuAreas, centre, untilWaiting } = require('./lib/game');

// The stand-in: gamepads of the standard mapping in a list the page reads through
// navigator.getGamepads(), as a browser keeps them.
function gamepadStandIn() {
  const pads = [];
  window.testGamepads = {
    polls: 0,  // how often the page has looked at the gamepads
    plug() {
      const pad = {
        id: 'Test gamepad (STANDARD GAMEPAD)', index: pads.length, connected: true,
        mapping: 'standard', timestamp: performance.now(), axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      pads.push(pad);
      const event = new Event('gamepadconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
      return pad.index;
    },
    unplug(index) {
      pads[index].connected = false;
      pads[index] = null;
    },
    button(index, button, down) {
      Object.assign(pads[index].buttons[button], { pressed: down, touched: down, value: down ? 1 : 0 });
      pads[index].timestamp = performance.now();
    },
    stick(index, x, y) {
      pads[index].axes[0] = x;
      pads[index].axes[1] = y;
      pads[index].timestamp = performance.now();
    },
  };
  navigator.getGamepads = () => {
    ++window.testGamepads.polls;
    return pads.slice();
  };
}

// The standard mapping's buttons.
const A = 0, B = 1, X = 2, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

browserTest('controller', async t => {
  const page = await openGame(t, { initScript: gamepadStandIn });
  const pad = {
    plug: () => page.evaluate(() => window.testGamepads.plug()),
    unplug: index => page.evaluate(i => window.testGamepads.unplug(i), index),
    button: (index, button, down) =>
      page.evaluate(([i, b, d]) => window.testGamepads.button(i, b, d), [index, button, down]),
    stick: (index, x, y) => page.evaluate(([i, sx, sy]) => window.testGamepads.stick(i, sx, sy), [index, x, y]),
    // Until the page has looked at the gamepads twice more: it has then taken what the hands
    // did, however busy the machine (a press let go before the page looked would be lost, as
    // a real one would).
    async seen() {
      const since = await page.evaluate(() => window.testGamepads.polls);
      await until('the page to look at the gamepads', () =>
        page.evaluate(count => window.testGamepads.polls >= count + 2, since), { everyMs: 10 });
    },
    // pressed, held until the page has seen it, and let go
    async tap(index, button) {
      await this.button(index, button, true);
      await this.seen();
      await this.button(index, button, false);
      await this.seen();
    },
  };
  // Pushes the stick towards the point `where()` gives (picture pixels) until the crosshair is
  // within `near` pixels; with `keepOn` the stick stays pushed after it (a moving target).
  async function steer(index, where, near, keepOn) {
    const end = Date.now() + 6000;
    while (Date.now() < end) {
      const now = await view(page);
      const target = where(now);
      if (target) {
        const dx = target.x - now.mouseX / 2, dy = target.y - now.mouseY;
        const distance = Math.hypot(dx, dy);
        if (distance <= near) {
          if (!keepOn) await pad.stick(index, 0, 0);
          return true;
        }
        // a thumb closing in: all the way when far, just past the dead zone when near
        const push = Math.min(1, 0.2 + distance / 120);
        await pad.stick(index, dx / distance * push, dy / distance * push);
      }
      await pause(10);
    }
    await pad.stick(index, 0, 0);
    return false;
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
  check(await steer(0, () => ({ x: newGame.x - 1, y: newGame.y - 1 }), 1.5, false),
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
    const onDeer = await steer(1, v => v.deerRunning ? { x: v.deerCentreX, y: v.deerCentreY } : null, 6, true);
    if (!onDeer) return false;
    await pad.button(1, A, true);
    await pad.seen();
    await pad.button(1, A, false);
    await pad.stick(1, 0, 0);
    ++shots;
    await pause(200);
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
