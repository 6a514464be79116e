// Replays the page will not play, each refused in the bar in words a player understands, and a
// replay that plays saying so and how to stop it. Picked with Watch a replay: an empty file
// (refused as empty), a 20 MB file of random bytes (no replay at all, before any limit of
// size); the game the player was at goes on. Given by ?replay=: a replay cut short, one
// recorded with other pictures than the page's. The page over the picture says the replay could
// not be played, and never a desktop option or a pointer to the console. A whole replay: the
// bar says it is being watched and that Esc stops it, and Esc does.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { browserTest, check, until } = require('./lib/harness');
const { openGame, untilGameStarted, untilPrompt, untilWaiting } = require('./lib/game');

const DESKTOP_REPLAY = path.resolve(__dirname, '..', 'replays', 'window-game.hfr');

// zlib's CRC-32, which ends every replay file.
function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; ++bit) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// The replay as if recorded with other pictures: one byte of its images.dat digest changed, its
// checksum made whole again (magic 8, format 2, version length 1, version, images flag 1).
function withOtherPictures(bytes) {
  const changed = Buffer.from(bytes);
  const digestAt = 8 + 2 + 1 + changed[10] + 1;
  changed[digestAt] ^= 0xff;
  changed.writeUInt32LE(crc32(changed.subarray(0, changed.length - 4)), changed.length - 4);
  return changed;
}

const said = page => page.textContent('#message');

async function untilSaid(page, wanted, what) {
  let last = '';
  await until(what, async () => (last = await said(page)) === wanted, { timeoutMs: 20000 })
    .catch(() => check(false, `${what}: the bar says "${last}", not "${wanted}"`));
}

browserTest('replay_refusals', async t => {
  const page = await openGame(t);
  await untilPrompt(page);
  await page.evaluate(() => { window.stillThisPage = true; });

  // Picked with Watch a replay.
  const empty = path.join(t.scratch, 'empty.hfr');
  fs.writeFileSync(empty, '');
  await page.setInputFiles('#replay-file', empty);
  await untilSaid(page, 'The replay cannot be played: the file is empty.', 'an empty file');
  const noise = path.join(t.scratch, 'noise.hfr');
  fs.writeFileSync(noise, crypto.randomBytes(20 * 1024 * 1024));
  await page.setInputFiles('#replay-file', noise);
  await untilSaid(page, 'The replay cannot be played: this file is not a Hoofstorm replay.',
                  '20 MB of random bytes');
  check(await page.evaluate(() => window.stillThisPage === true),
        'a refused replay took the player away from the game');
  await page.keyboard.press('Enter');
  await untilWaiting(page, 0);  // the game goes on from its prompt

  // Given by ?replay=, from the page's own site.
  const whole = fs.readFileSync(DESKTOP_REPLAY);
  const served = name => path.join(process.env.HOOFSTORM_WEB_PAGE, `${name}-${process.pid}.hfr`);
  const files = { cut: whole.subarray(0, whole.length - 40), other: withOtherPictures(whole),
                  whole };
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(served(name), bytes);
  t.complaints.length = 0;
  try {
    const refusals = [
      ['cut', 'The replay cannot be played: the file is cut short (it may not have been ' +
              'downloaded whole).'],
      ['other', 'The replay cannot be played: it was recorded with other pictures than this ' +
                'page has, so it would not play the same here.'],
    ];
    for (const [name, words] of refusals) {
      await page.goto(`${t.server.url}?replay=${path.basename(served(name))}`);
      await untilSaid(page, words, `a replay ${name}`);
      await until('the page over the picture', () => page.isVisible('#again'));
      check((await page.textContent('#ended-words')) === 'The replay could not be played.',
            `over the picture: "${await page.textContent('#ended-words')}"`);
    }
    // The program's own report of each refusal goes to the console as on the desktop; nothing
    // else may.
    const others = t.complaints.filter(line => !/hoofstorm: cannot play/.test(line));
    t.complaints.length = 0;
    t.complaints.push(...others);

    await page.goto(`${t.server.url}?replay=${path.basename(served('whole'))}`);
    await untilGameStarted(page);
    await untilSaid(page, 'Watching a replay: Esc stops it.', 'a replay playing');
    await untilWaiting(page, 0);  // the recorded key has been given: the first intro picture
    await page.keyboard.press('Escape');
    await untilSaid(page, 'The replay has ended.', 'the replay stopped with Esc');
  } finally {
    for (const name of Object.keys(files)) fs.rmSync(served(name), { force: true });
  }
});
