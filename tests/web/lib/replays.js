// A run of the page ended and taken away as a player does (Quit, the ending clicked through,
// Download replay), and a replay played back by the desktop runner.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { decodePng } = require('./png');
const { check, until } = require('./harness');
const { menuClick: runnerMenuClick } = require('./runner');
const { menuClick, clickHere, untilWaiting, untilShows } = require('./game');

// For the runner's reference: from the menu, Quit at `quit` and the ending shown ('ending').
const QUIT_TO_THE_ENDING = quit => [...runnerMenuClick(quit.x, quit.y), 'until picture 9',
                                    'wait 3000', 'shot ending'];

// The desktop runner plays `file`; its last line is the state at the end.
function runnerPlays(scratch, file) {
  return runnerPlaysWhole(scratch, file).end;
}

// The same, with what it said on standard error and, for a run cut off, the tick of the cut.
function runnerPlaysWhole(scratch, file, ticks = []) {
  const folder = fs.mkdtempSync(path.join(scratch, 'playback-'));
  fs.copyFileSync(process.env.HOOFSTORM_IMAGES_DAT, path.join(folder, 'images.dat'));
  const script = path.join(folder, 'look.txt');
  const sorted = [...new Set(ticks)].sort((a, b) => a - b);
  fs.writeFileSync(script, sorted.map(tick =>
    `at ${tick} shot ${path.join(folder, `tick-${tick}.png`)}`).join('\n') + '\n');
  const run = spawnSync(process.env.HOOFSTORM_HEADLESS_EXE,
                        ['--replay', file, '--dir', folder, '--script', script],
                        { encoding: 'utf8' });
  check(run.status === 0, `the runner did not play ${file} (status ${run.status}): ${run.stderr}`);
  const cut = /the run was cut off here, at tick (\d+)/.exec(run.stderr);
  const shots = {};
  for (const tick of sorted) {
    const shot = path.join(folder, `tick-${tick}.png`);
    if (fs.existsSync(shot)) shots[tick] = decodePng(fs.readFileSync(shot));
  }
  return { end: run.stdout.trim().split('\n').pop(), said: run.stderr,
           cutAt: cut ? Number(cut[1]) : null, shots };
}

async function untilEnded(page, text) {
  await until(`the page to say "${text}"`, async () =>
    (await page.textContent('#message')) === text, { timeoutMs: 60000 });
}

// From the menu: Quit, the ending's two pictures clicked through, and the run's file as the
// page's Download replay gives it, saved into a folder of its own in `scratch`.
async function quitAndDownload(page, quit, reference, scratch) {
  await menuClick(page, quit.x, quit.y);
  await untilShows(page, reference.ending, 'the ending');
  for (let picture = 0; picture < 2; ++picture) {
    await untilWaiting(page, 9);
    await clickHere(page);
  }
  await untilEnded(page, 'Hoofstorm has ended.');
  check(await page.isVisible('#download-replay'), 'no Download replay once the run has ended');
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.click('#download-replay')]);
  const name = download.suggestedFilename();
  check(/^hoofstorm-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.hfr$/.test(name), `the download is called ${name}`);
  const file = path.join(fs.mkdtempSync(path.join(scratch, 'download-')), name);
  await download.saveAs(file);
  return { name, file };
}

module.exports = { QUIT_TO_THE_ENDING, runnerPlays, runnerPlaysWhole, untilEnded, quitAndDownload };
