// A whole game by touch alone, on an emulated phone held sideways (839 x 412): the start-up
// prompt tapped, the intro tapped through, the crosshair changed with the Crosshair button,
// New Game, a deer shot with a tap, the level given up with Esc (the page asking before it is
// left while the level runs, and not on the menu). The new high score's name is typed on the
// device's keyboard as a predictive keyboard gives it: a word composed letter by letter, then
// replaced by a correction, more letters, a deletion, and a last word still being composed when
// the page's Enter is tapped; the game shows each step as the player sees it in the field, the
// table shows the whole name, and the keyboard goes away once the name is in. A level code
// composed as one word starts level 5, and the keyboard goes away again. On the way: the
// buttons large enough for fingers, never over the picture, and at the foot of their column.
'use strict';
const { devices } = require('playwright-core');
const { browserTest, check, until } = require('./lib/harness');
const { gameBox, gameScreen, readText } = require('./lib/screen');
const { untilPrompt, untilGameStarted, view, font, menuAreas, centre, tapAt, menuTap,
        shootUntilHit, untilWaiting, untilLooking, untilLookingAgain } = require('./lib/game');

const PHONE = devices['Pixel 7'];
const LANDSCAPE = { width: 839, height: 412 };
// Score 0 at level 5, the random part 0: each value plus its position plus 'A'.
const LEVEL_5_CODE = 'AGCIEFJHIJKPMNO';
const NAME = 'Tapper Joe';
const BUTTONS = ['Keyboard', 'Esc', 'Enter', 'Crosshair'];

const boxOf = (page, selector) => page.$eval(selector, element => {
  const box = element.getBoundingClientRect();
  return { left: box.left, top: box.top, right: box.right, bottom: box.bottom,
           width: box.width, height: box.height };
});

// Sideways: the picture the whole height, or a whole multiple of the game's pixels nearly as
// tall; each button at least 44 px, off the picture, in the lower half where the thumb is.
async function checkLayout(page) {
  const picture = await boxOf(page, '#game');
  const viewport = page.viewportSize();
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  const times = picture.height * ratio / 240;
  const wholeMultiple = Math.abs(times - Math.round(times)) < 0.01;
  check(Math.abs(picture.height - viewport.height) <= 1 ||
        (wholeMultiple && picture.height >= viewport.height * 7 / 8),
        `sideways: the picture is ${picture.width} x ${picture.height} in ${viewport.width} x ` +
        `${viewport.height}: neither the whole height nor a whole multiple nearly as tall`);
  for (const name of BUTTONS) {
    const button = page.getByRole('button', { name, exact: true });
    check(await button.isVisible(), `sideways: no ${name} button to be seen`);
    const box = await button.boundingBox();
    check(box.width >= 44 && box.height >= 44,
          `sideways: the ${name} button is ${box.width} x ${box.height}, too small for a finger`);
    check(box.x >= picture.right, `sideways: the ${name} button is not beside the picture`);
    check(box.y >= viewport.height / 2 && box.y + box.height <= viewport.height &&
          box.x + box.width <= viewport.width,
          `sideways: the ${name} button at ${JSON.stringify(box)} is not at the foot of its column`);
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

async function throughTheIntro(page) {
  await untilPrompt(page);
  await tapMiddle(page);
  await untilWaiting(page, 0);
  await tapMiddle(page);
  await untilWaiting(page, 1);
  await tapMiddle(page);
  await until('the main menu', async () => (await view(page)).picture === 2);
}

const typingFocused = page => page.evaluate(() => document.activeElement.id === 'typing');

browserTest('touch_game', async t => {
  const page = await t.open({ device: PHONE, viewport: LANDSCAPE });
  await page.goto(t.server.url);
  await untilGameStarted(page);
  const glyphs = await font(page);
  const areas = await menuAreas(page);
  const [nameX, nameY, codeX, codeY] = await page.evaluate(() => {
    const at = window.Module._hoofstormTestTextFieldsAt() >> 2;
    return Array.from(window.Module.HEAP32.subarray(at, at + 4));
  });
  const cdp = await page.context().newCDPSession(page);
  // What the game's field shows from (x, y), `length` characters, once it shows `wanted`.
  async function untilFieldReads(x, y, wanted, what) {
    let read = '';
    await until(what, async () => {
      read = readText(await gameScreen(page), glyphs, x, y, wanted.length);
      return read === wanted;
    }).catch(() =>
      check(false, `${what}: the field reads "${read}", not "${wanted}"`));
  }
  // A predictive keyboard's word as it grows, each letter an update of the composition.
  async function compose(word, from = 1) {
    for (let end = from; end <= word.length; ++end) {
      const text = word.slice(0, end);
      await cdp.send('Input.imeSetComposition', { text, selectionStart: end, selectionEnd: end });
    }
  }

  // The prompt, the title picture and the story picture, each tapped; the first time round
  // the page is reloaded from the menu, which it does without asking.
  await untilPrompt(page);
  await tapMiddle(page);
  await untilWaiting(page, 0);
  const sideways = await checkLayout(page);
  console.log(`sideways (839 x 412): the picture ${sideways.width} x ${sideways.height}`);
  await tapMiddle(page);
  await untilWaiting(page, 1);
  await tapMiddle(page);
  await until('the main menu', async () => (await view(page)).picture === 2);
  check(!await leavingAsks(page), 'the page asked before it was left on the menu');
  await throughTheIntro(page);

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

  await tapButton(page, 'Esc');  // in a level Esc gives up at once
  await untilWaiting(page, 11);  // game over
  const { score } = await view(page);
  await tapMiddle(page);
  await until('the name entry', async () => (await view(page)).picture === 14);

  // The name, as a phone's own keyboard gives it.
  await tapButton(page, 'Keyboard');
  check(await typingFocused(page), 'the Keyboard button did not give the typing field the focus');
  await compose('Tappr');
  await untilFieldReads(nameX, nameY, 'Tappr', 'a word being composed');
  await cdp.send('Input.insertText', { text: 'Tappr' });  // the word taken as it is
  // The keyboard's correction puts a word in place of the one typed (the field holds a space
  // of the page's own before the player's text).
  await page.evaluate(() => {
    const field = document.getElementById('typing');
    const replacement = new DataTransfer();
    replacement.setData('text/plain', 'Tapper');
    const init = { inputType: 'insertReplacementText', dataTransfer: replacement, bubbles: true };
    if (field.dispatchEvent(new InputEvent('beforeinput', { ...init, cancelable: true }))) {
      field.setRangeText('Tapper', 1, 6, 'end');
      field.dispatchEvent(new InputEvent('input', init));
    }
  });
  await untilFieldReads(nameX, nameY, 'Tapper', 'the word the correction put in');
  await page.keyboard.insertText(' Jox');
  await page.evaluate(() => document.execCommand('delete'));  // deleteContentBackward
  await untilFieldReads(nameX, nameY, 'Tapper Jo ', 'after a deletion');
  await compose('e');  // still being composed when Enter comes
  await untilFieldReads(nameX, nameY, NAME, 'the last letter being composed');
  await tapButton(page, 'Enter');
  await until('the menu after the name', async () => (await view(page)).picture === 2);
  await until('the keyboard put away once the name is in', async () => !await typingFocused(page));
  check(!await page.$eval('#keyboard', b => b.classList.contains('wanted')),
        'the Keyboard button still asks for typing on the menu');

  const highScores = centre(areas.highScores);
  await menuTap(page, highScores.x, highScores.y);
  await untilWaiting(page, 4);
  const [tableX, tableY] = await page.evaluate(() => {
    const at = window.Module._hoofstormTestHighScoreNameAt() >> 2;
    return Array.from(window.Module.HEAP32.subarray(at, at + 2));
  });
  let first = '';
  await until('the table with the name', async () => {
    first = readText(await gameScreen(page), glyphs, tableX, tableY, NAME.length);
    return first === NAME;
  }).catch(() => check(false, `the table's first name reads "${first}", not "${NAME}" ` +
                              `(score ${score})`));
  await tapMiddle(page);
  await until('the table closed', async () => (await view(page)).waitingForInput === 0);
  await untilLookingAgain(page);  // the menu has come back

  // A level code composed as one word: the game has each character as it comes, and starts
  // level 5 with the fifteenth.
  const levelCode = centre(areas.levelCode);
  await menuTap(page, levelCode.x, levelCode.y);
  await until('the level code field', async () => (await view(page)).picture === 6);
  await until('the field waiting for the code', () => page.$eval('#keyboard',
    button => button.classList.contains('wanted')));
  await tapMiddle(page);  // a tap on the picture brings the keyboard up too
  check(await typingFocused(page), 'a tap on the picture did not bring up the keyboard');
  await compose(LEVEL_5_CODE.slice(0, 8));
  await untilFieldReads(codeX, codeY, LEVEL_5_CODE.slice(0, 8), 'the code being composed');
  await compose(LEVEL_5_CODE, 9);
  await until('level 5 begun', async () => {
    const now = await view(page);
    return now.level === 5 && now.picture === 10;
  });
  await until('the keyboard put away after the code', async () => !await typingFocused(page));
});
