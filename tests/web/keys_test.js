// The keyboard as DOS codes: typed characters as the layout types them (here a French layout's
// Q, where others have A), Backspace, an arrow key as 0 and its scan code, typed into the level
// code field and shown there as the headless runner shows the same codes. The page keeps the
// game's keys from the browser (Backspace does not go back, Space and the arrows do not scroll)
// and leaves the browser's own alone.
'use strict';
const { browserTest, check } = require('./lib/harness');
const { runnerShots, menuClick: runnerMenuClick } = require('./lib/runner');
const { TO_THE_MENU, toTheMenu, untilGameStarted, menuAreas, centre, menuClick,
        untilWaiting, untilShows } = require('./lib/game');

const BROWSER_KEYS = ['F5', 'F11', 'F12', 'Control+KeyA', 'Alt+KeyD', 'Meta+KeyL'];
// Keys the game reads that the browser would act on; the menu ignores them.
const GAME_KEYS = ['Backspace', 'Space', 'ArrowDown', 'PageDown', 'Home'];

browserTest('keys', async t => {
  const page = await t.open();
  // Somewhere Backspace could go back to; left once the browser has fetched all it wants (the
  // manifest's icons), since leaving in the middle of that is warned about in the console.
  await page.goto(t.server.url + 'index.html?before', { waitUntil: 'networkidle' });
  await page.goto(t.server.url);
  await untilGameStarted(page);
  const code = centre((await menuAreas(page)).levelCode);
  const reference = runnerShots(t.scratch, [
    ...TO_THE_MENU, ...runnerMenuClick(code.x, code.y), 'wait 3000', 'shot field',
    'type ab', 'key 8', 'type c', 'type q', 'key 0', 'key 72', 'key 32', 'type Z', 'wait 500',
    'shot typed', 'key 13', 'wait 1000', 'key 13', 'wait 3000', 'shot back',
  ]);
  await page.evaluate(() => {
    window.keysSeen = [];
    // After the page's own handlers: what they made of each key.
    window.addEventListener('keydown', event => window.keysSeen.push({
      key: event.key, modifiers: ['Control', 'Alt', 'Meta'].filter(m => event.getModifierState(m)),
      kept: event.defaultPrevented }));
  });

  await toTheMenu(page, reference);
  await menuClick(page, code.x, code.y);
  await untilShows(page, reference.field, 'the level code field');
  await page.keyboard.type('ab');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('c');
  // The key where others have A, on a French keyboard: it types q.
  const cdp = await page.context().newCDPSession(page);
  for (const type of ['keyDown', 'keyUp'])
    await cdp.send('Input.dispatchKeyEvent', { type, key: 'q', code: 'KeyA', text: 'q',
                                               windowsVirtualKeyCode: 81 });
  await page.keyboard.press('ArrowUp');
  for (const key of BROWSER_KEYS) await page.keyboard.press(key);
  await page.keyboard.press('Space');
  await page.keyboard.press('Shift+KeyZ');
  await untilShows(page, reference.typed, 'the typed code "acq", 0 and H, " Z"');
  check(page.url() === t.server.url, `the page went elsewhere: ${page.url()}`);

  // The keys the game uses, pressed on a screen that ignores them, are kept from the browser.
  await page.keyboard.press('Enter');  // the code is refused; a key goes back to the menu
  await untilWaiting(page, 6);
  await page.keyboard.press('Enter');
  await untilShows(page, reference.back, 'the menu');
  for (const key of GAME_KEYS) await page.keyboard.press(key);
  const seen = await page.evaluate(() => window.keysSeen);
  for (const key of BROWSER_KEYS) {
    const parts = key.split('+');
    const name = parts.pop().replace(/^Key/, '').toLowerCase();
    const event = seen.find(e => e.key.toLowerCase() === name &&
                                 e.modifiers.join('+') === parts.join('+'));
    check(event, `the page saw no ${key}`);
    check(!event.kept, `the page kept ${key} from the browser`);
  }
  for (const key of [...GAME_KEYS, 'ArrowUp', 'a', 'Z', 'q']) {
    const events = seen.filter(e => e.key === (key === 'Space' ? ' ' : key) && !e.modifiers.length);
    check(events.length > 0 && events.every(e => e.kept), `the page let the browser have ${key}`);
  }
});
