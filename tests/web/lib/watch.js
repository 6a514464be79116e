// A replay watched in the page as a player takes it in hand: what the page's timeline shows
// (its state as the watching core told it), the game's own tick beside it, and the game's
// picture as it was drawn into the canvas, without anything the page lays over it.
'use strict';
const { until } = require('./harness');
const { view } = require('./game');
const { decodePng } = require('./png');

// The watcher's state; null while none is told, and while the page is starting again to play
// a replay (a replay picked or chosen while a game runs reloads the page, and a look at the
// page in that moment meets the old page going or the new one not there yet).
async function watchState(page) {
  try {
    return await page.evaluate(() => (window.hoofstormWatch ? window.hoofstormWatch.state() : null));
  } catch (error) {
    if (/Execution context was destroyed|navigation|Cannot find context/.test(error.message))
      return null;
    throw error;
  }
}

// Until the page shows a replay being watched: its run has been played once to learn its
// levels and length, and the watcher's view has come.
async function untilWatching(page) {
  await until('the replay to be watched', async () => (await watchState(page)) !== null,
              { timeoutMs: 30000 });
}

// The canvas's own pixels, at the machine's size.
async function canvasPicture(page) {
  const address = await page.evaluate(() => document.getElementById('game').toDataURL('image/png'));
  return decodePng(Buffer.from(address.slice(address.indexOf(',') + 1), 'base64'));
}

// Until the watcher stands paused (or held at the end) where `wanted(state)` says, the run
// there and not playing on ahead, the game's clock in that tick, and its picture drawn into the
// canvas (no frame waiting for a refresh). Gives the state and the canvas's picture.
async function untilStandingAt(page, what, wanted = () => true) {
  let state = null;
  await until(what, async () => {
    state = await watchState(page);
    if (!state || !state.settled || !state.paused || !wanted(state)) return false;
    if ((await view(page)).tick !== state.tick) return false;
    return !(await page.evaluate(() => window.Module.gameWaits.framePending()));
  }, { timeoutMs: 30000, everyMs: 20 });
  return { state, picture: await canvasPicture(page) };
}

// Until the run plays on (not paused), at least `ticks` beyond `from`.
async function untilPlayedOn(page, from, ticks, what) {
  await until(what, async () => {
    const state = await watchState(page);
    return state && !state.paused && state.settled && state.tick >= from + ticks;
  }, { timeoutMs: 30000, everyMs: 20 });
}

module.exports = { watchState, untilWatching, canvasPicture, untilStandingAt, untilPlayedOn };
