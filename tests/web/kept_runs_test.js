// The runs the page keeps, as a player meets them. A run that entered the high-score table and
// then had its tab closed in the middle of a level is kept so far: listed in another tab with
// its score, its level, the high-score mark and a picture of its field, downloaded as a run cut
// off that the desktop runner plays to its cut, and watched from the list to the cut, which the
// page says, its picture there the runner's. The other tab's own run, listed as playing while
// it goes on, is listed whole once it has ended; downloaded, it plays to its ending in the
// runner. ?replay=best plays the first (the higher score), ?replay=last the second to its end.
// Deleted from the list (a second click), the run is gone from the browser's storage and its
// index; no kept file is empty, and every one plays in the runner.
'use strict';
const fs = require('fs');
const path = require('path');
const { browserTest, check, until } = require('./lib/harness');
const { runnerShots } = require('./lib/runner');
const { TO_THE_MENU, toTheMenu, openGame, untilGameStarted, view, menuAreas, centre, menuClick,
        answerPicture, clickHere, untilWaiting, untilLookingAgain, untilPrompt } = require('./lib/game');
const { QUIT_TO_THE_ENDING, runnerPlaysWhole, untilEnded } = require('./lib/replays');
const { untilWatching, untilStandingAt } = require('./lib/watch');

const LEVEL_0_CODE = 'AGCDEFJHIKKKRNO';  // no level (the game is over at once), a score of 150

// The list, opened from the bar, once it has been filled: each run as the player reads it.
async function openList(page, opener = '#kept-runs') {
  const filled = await page.evaluate(() => window.hoofstormLibrary.listed());
  await page.click(opener);
  await until('the list of kept runs', () => page.evaluate(count =>
    window.hoofstormLibrary.listed() > count, filled));
  return page.$$eval('#runs .run', items => items.map(item => ({
    file: item.dataset.file,
    when: item.querySelector('.run-when').textContent,
    what: item.querySelector('.run-what').textContent,
    picture: !!item.querySelector('img.run-picture'),
    high: item.classList.contains('high'),
    buttons: [...item.querySelectorAll('button')].map(button => button.textContent),
  })));
}

const row = (page, file) => page.locator(`#runs .run[data-file="${file}"]`);

async function downloadFromList(page, file, scratch) {
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        row(page, file).getByRole('button', { name: 'Download' }).click()]);
  check(download.suggestedFilename() === file, `the download is called ${download.suggestedFilename()}`);
  const saved = path.join(fs.mkdtempSync(path.join(scratch, 'download-')), file);
  await download.saveAs(saved);
  return saved;
}

browserTest('kept_runs', async t => {
  // ---- a run into the high-score table, then its tab closed in the middle of a level ----
  const first = await openGame(t);
  const areas = await menuAreas(first);
  const quit = centre(areas.quit);
  const reference = runnerShots(t.scratch, [...TO_THE_MENU, ...QUIT_TO_THE_ENDING(quit)]);
  await toTheMenu(first, reference);
  const code = centre(areas.levelCode);
  await menuClick(first, code.x, code.y);
  await until('the level code screen', async () => (await view(first)).picture === 6);
  await first.keyboard.type(LEVEL_0_CODE);
  await untilWaiting(first, 11);
  await first.keyboard.press('Space');
  await until('the name entry', async () => (await view(first)).picture === 14);
  await first.keyboard.type('Cut');
  await first.keyboard.press('Enter');
  await until('the menu again', async () => (await view(first)).picture === 2);
  await untilLookingAgain(first);
  const newGame = centre(areas.newGame);
  await menuClick(first, newGame.x, newGame.y);
  await untilWaiting(first, 10);
  await first.keyboard.press('Enter');
  await until('the level in play', async () => (await view(first)).levelInPlay === 1);
  const storedBefore = await first.evaluate(() => window.hoofstormLibrary.stored());
  await until('the run so far stored in the level', async () =>
    (await first.evaluate(() => window.hoofstormLibrary.stored())) > storedBefore &&
    (await view(first)).levelInPlay === 1);
  const second = await t.newTab();
  await first.close();

  // ---- listed in another tab, beside that tab's own run ----
  await second.goto(t.server.url);
  await untilGameStarted(second);
  await untilPrompt(second);  // the saves have been read by then
  let runs = await openList(second);
  check(runs.length === 2, `the list holds ${runs.length} runs: ${JSON.stringify(runs)}`);
  const [playing, cut] = runs;
  check(/Playing now/.test(playing.when) && !playing.buttons.includes('Delete'),
        `the new tab's own run, first, is not listed as playing: ${JSON.stringify(playing)}`);
  check(cut.high && /High score/.test(cut.when) && cut.picture &&
        /^Score 150 · level 1 · speed 2 · /.test(cut.what) &&
        JSON.stringify(cut.buttons) === '["Watch","Download","Delete"]',
        `the run cut off is listed as ${JSON.stringify(cut)}`);
  const cutFile = await downloadFromList(second, cut.file, t.scratch);
  const cutPlay = runnerPlaysWhole(t.scratch, cutFile);
  check(cutPlay.cutAt !== null && / level=1 /.test(cutPlay.end),
        `the runner does not play the run cut off to a cut in level 1: ${cutPlay.said} ${cutPlay.end}`);
  await second.keyboard.press('Escape');
  await until('the list put away', async () => !(await second.isVisible('#library')));

  // ---- the new tab's run to its end: listed whole, downloaded ----
  await toTheMenu(second, reference);
  await menuClick(second, quit.x, quit.y);
  for (let picture = 0; picture < 2; ++picture) await answerPicture(second, 9, () => clickHere(second));
  await untilEnded(second, 'Hoofstorm has ended.');
  runs = await openList(second, '#ended-runs');
  check(runs.length === 2 && runs[0].file === playing.file && !/Playing now/.test(runs[0].when) &&
        /^Score 0 · no level played · speed 2 · /.test(runs[0].what) && !runs[0].picture &&
        runs[0].buttons.includes('Delete'), `the ended run is listed as ${JSON.stringify(runs[0])}`);
  const wholePlay = runnerPlaysWhole(t.scratch, await downloadFromList(second, playing.file, t.scratch));
  check(wholePlay.cutAt === null && /^state level=0 score=0 .* picture=9 /.test(wholePlay.end),
        `the ended run does not play back whole to its ending: ${wholePlay.end}`);
  const wholeEnd = Number(/ tick=(\d+)$/.exec(wholePlay.end)[1]);

  // ---- watched from the list: to the cut, said, its picture the runner's there ----
  await Promise.all([second.waitForNavigation(),
                     row(second, cut.file).getByRole('button', { name: 'Watch' }).click()]);
  await untilGameStarted(second);
  await untilWatching(second);
  await second.keyboard.press('End');  // to the cut at once, not at the run's own pace
  const atCut = await untilStandingAt(second, 'the run held at its cut', state => state.atEnd);
  check(atCut.state.cut && atCut.state.tick === cutPlay.cutAt && /^Cut off here /.test(atCut.state.text),
        `the page holds the run at tick ${atCut.state.tick} ("${atCut.state.text}"), the runner ` +
        `cut it at ${cutPlay.cutAt}`);
  await until('the bar to say the run was cut off', async () =>
    /^The run was cut off here/.test(await second.textContent('#message')));
  const shot = runnerPlaysWhole(t.scratch, cutFile, [cutPlay.cutAt]).shots[cutPlay.cutAt];
  check(JSON.stringify([shot.width, shot.height]) === JSON.stringify([atCut.picture.width, atCut.picture.height]) &&
        Buffer.compare(Buffer.from(shot.rgba), Buffer.from(atCut.picture.rgba)) === 0,
        'the picture at the cut is not the runner\'s');

  // ---- ?replay=best and ?replay=last ----
  await second.goto(`${t.server.url}?replay=best`);
  await untilWatching(second);
  await second.keyboard.press('End');
  const best = await untilStandingAt(second, 'the best run held at its cut', state => state.atEnd);
  check(best.state.cut && best.state.tick === cutPlay.cutAt, '?replay=best is not the run cut off');
  await second.goto(`${t.server.url}?replay=last`);
  await untilWatching(second);
  await second.keyboard.press('End');
  const last = await untilStandingAt(second, 'the last run at its end', state => state.atEnd);
  check(!last.state.cut && last.state.tick === wholeEnd,
        `?replay=last ends at tick ${last.state.tick}, the last run at ${wholeEnd}`);
  await second.keyboard.press('Escape');
  await untilEnded(second, 'The replay has ended.');

  // ---- deleted, with a second click ----
  runs = await openList(second, '#ended-runs');
  const remove = row(second, playing.file).getByRole('button', { name: 'Delete' });
  await remove.click();
  check(await remove.textContent() === 'Click again to delete', 'Delete does not ask again');
  await remove.click();
  await until('the run gone from the list', async () => (await row(second, playing.file).count()) === 0);
  await second.goto(t.server.url);
  await untilGameStarted(second);
  await untilPrompt(second);
  const kept = await second.evaluate(() => window.FS.readdir('/save/replays')
    .filter(name => name.endsWith('.hfr'))
    .map(name => ({ name, bytes: Array.from(window.FS.readFile('/save/replays/' + name)) })));
  const index = await second.evaluate(() => window.FS.readFile('/save/replays/index.txt',
                                                               { encoding: 'utf8' }));
  const names = kept.map(file => file.name);
  check(!names.includes(playing.file) && !index.includes(playing.file) && names.includes(cut.file),
        `after the delete the browser keeps ${names.join(', ')}; the index:\n${index}`);
  // This third run's own file, made at its start, and the run cut off: none empty, each plays.
  for (const file of kept) {
    check(file.bytes.length > 0, `${file.name} is empty`);
    const saved = path.join(t.scratch, 'check-' + file.name);
    fs.writeFileSync(saved, Buffer.from(file.bytes));
    runnerPlaysWhole(t.scratch, saved);
  }
  // The runs cut off are said so in the console as the program says it on standard error.
  const others = t.complaints.filter(line => !/replay: the run was cut off here/.test(line));
  t.complaints.length = 0;
  t.complaints.push(...others);
});
