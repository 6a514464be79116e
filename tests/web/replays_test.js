// Replays in the page, as a player meets them: a run played in the page is kept and offered
// by Download replay once it ends, and that file plays back exactly in the desktop runner; two
// tabs ending their runs at the same moment both keep theirs; a run recorded on the desktop
// plays back in the page, picked with Watch a replay and given by ?replay=URL, to its recorded
// end (the tick the runner ends it at); a replay from another site, or one that is not there,
// is refused with a word. No lock
// file is kept with the runs, and one an older page left goes.
'use strict';
const fs = require('fs');
const path = require('path');
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { TO_THE_MENU, untilPrompt, toTheMenu, untilGameStarted, openGame, menuAreas, centre,
        untilWaiting } = require('./lib/game');
const { QUIT_TO_THE_ENDING, runnerPlays, untilEnded, quitAndDownload } =
  require('./lib/replays');
const { untilWatching, untilStandingAt } = require('./lib/watch');

const DESKTOP_REPLAY = path.resolve(__dirname, '..', 'replays', 'window-game.hfr');

browserTest('replays', async t => {
  // ---- runs in two tabs of the page, ended at the same moment: both kept, downloaded, played
  // back on the desktop ----
  let page = await openGame(t);
  // A lock file an older page left in the browser's copy of the replays folder.
  await untilPrompt(page);
  await page.evaluate(() => new Promise((resolve, reject) => {
    if (!window.FS.analyzePath('/save/replays').exists) window.FS.mkdir('/save/replays');
    window.FS.writeFile('/save/replays/.index.lock', '');
    window.FS.syncfs(false, error => (error ? reject(error) : resolve()));
  }));
  const other = await t.newTab();
  await other.goto(t.server.url);
  await untilGameStarted(other);
  const quit = centre((await menuAreas(page)).quit);
  const reference = runnerShots(t.scratch, [...TO_THE_MENU, ...QUIT_TO_THE_ENDING(quit)]);
  check(!(await page.isVisible('#download-replay')), 'Download replay is offered before a run ends');
  // The page reads the browser's copy of the saves again once the run is being recorded (the
  // game's settings at its start): the run on its way stays.
  await toTheMenu(page, reference);
  await toTheMenu(other, reference);
  const runs = await Promise.all([quitAndDownload(page, quit, reference, t.scratch),
                                  quitAndDownload(other, quit, reference, t.scratch)]);
  check(runs[0].name !== runs[1].name, `both tabs' runs are called ${runs[0].name}`);
  for (const run of runs) {
    const end = runnerPlays(t.scratch, run.file);
    check(/^state level=0 score=0 .* picture=9 /.test(end),
          `the page's run ${run.name} does not play back to its ending on the desktop: ${end}`);
  }
  await other.close();
  // Kept in the browser, both: there after the page is opened again.
  await page.reload();
  await untilGameStarted(page);
  await untilPrompt(page);  // the saves have been read by then
  const kept = await page.evaluate(() => window.FS.readdir('/save/replays'));
  const index = await page.evaluate(() => window.FS.readFile('/save/replays/index.txt',
                                                             { encoding: 'utf8' }));
  check(!kept.includes('.index.lock'), `the browser keeps a lock file: ${kept.join(', ')}`);
  for (const run of runs) {
    check(kept.includes(run.name), `the browser keeps ${kept.join(', ')}, not ${run.name}`);
    check(index.includes('\t' + run.name + '\n'), `the index names no ${run.name}:\n${index}`);
  }

  // ---- a desktop run picked with Watch a replay: played to its end (End, which plays it on in
  // virtual time, as the runner does) and held there, where Esc stops it ----
  await page.setInputFiles('#replay-file', DESKTOP_REPLAY);
  await untilWatching(page);
  await page.keyboard.press('End');
  const end = await untilStandingAt(page, 'the desktop run at its end', state => state.atEnd);
  const desktopEnd = runnerPlays(t.scratch, DESKTOP_REPLAY);
  check(!end.state.cut && desktopEnd.endsWith(` tick=${end.state.tick}`),
        `the page ends the desktop run at tick ${end.state.tick}, the runner: ${desktopEnd}`);
  await page.keyboard.press('Escape');
  await untilEnded(page, 'The replay has ended.');
  check(!(await page.isVisible('#download-replay')), 'watching a replay offers it for download');

  // ---- the same given by ?replay=URL from the page's own site: fetched and played back (its
  // start is enough; the whole was watched above) ----
  const served = path.join(process.env.HOOFSTORM_WEB_PAGE, `replay-test-${process.pid}.hfr`);
  fs.copyFileSync(DESKTOP_REPLAY, served);
  try {
    await page.goto(`${t.server.url}?replay=${path.basename(served)}`);
    await untilGameStarted(page);
    await until('the replay fetched and playing', () => page.evaluate(() =>
      window.FS.analyzePath('/watch.hfr').exists));
    await untilWaiting(page, 0);  // the recorded key has been given: the first intro picture
  } finally {
    fs.rmSync(served, { force: true });
  }
  await page.goto(`${t.server.url}?replay=no-such-run.hfr`);
  await until('a missing replay refused', async () =>
    /cannot be played: .*404/.test(await page.textContent('#message')));
  await page.click('#again');
  await until('Play again to leave the replay', async () => !page.url().includes('replay='));

  // ---- refused: from another site ----
  await page.goto(`${t.server.url}?replay=http://example.invalid/run.hfr`);
  await until('a replay from another site refused', async () =>
    /only from this page's own site/.test(await page.textContent('#message')));
  t.complaints.length = 0;  // the browser reports the missing file in the console itself
});
