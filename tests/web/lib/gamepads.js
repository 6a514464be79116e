// Gamepads in the page without a real one: navigator.getGamepads is a stand-in put into the
// page before it loads (the page must not care whether a gamepad is real), whose buttons and
// sticks a test moves as a player's hands would.
'use strict';
const { until } = require('./harness');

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

// The stand-in's gamepads worked from the test.
function gamepadHands(page) {
  return {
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
}

module.exports = { gamepadStandIn, gamepadHands };
