// The browser page's budget, measured in Debian's Chromium on this machine:
//  - everything the page loads (the server counts the bytes of every answer), against 2 MB;
//  - the time from opening the page to the start-up text on screen (the first frame with text
//    put into the canvas, and the display frame after it), over fresh browser profiles,
//    against 1 s;
//  - the CPU the page takes on the still main menu and in a level at speeds 2 and 4, from
//    Chromium's own performance metrics (TaskDuration: main-thread busy time), beside a blank
//    page measured the same way;
//  - how smoothly a running deer reaches the display at speed 4: the frames put into the canvas
//    a second, the display refreshes that show a new one, and the share that show none.
//  - the CPU of the whole browser (every process of it, from the kernel's counts) in a level at
//    speed 4, side by side in one run with a bare page that draws a 320 x 200 canvas at the same
//    size at every display refresh, taking turns, and the refreshes of each that show no new
//    frame.
//  - watching a replay: how long the page takes to play a whole run in virtual time before it
//    shows it (to learn its levels and length), and each seek: to the end, back to the start,
//    and one tick back from the middle (the run played again from its start to there).
// With HOOFSTORM_WEB_BASELINE_PAGE (an older test build of the page) the level figures are
// measured for it too, in the same run, side by side (and the watching figures, when it watches
// replays).
// Run by `make bench`; prints figures, asserts nothing. `--levels` measures the levels only,
// `--bare` the level at speed 4 beside the bare page only, `--watch` the watching only.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launchBrowser } = require('../../tests/web/lib/harness');
const { view, menuAreas, speedArea, centre, menuClick, untilWaiting } =
  require('../../tests/web/lib/game');

// The page as it ships, and the test build (the same page with the hooks that give the
// geometry to choose speed 4 by).
const RELEASE_PAGE = path.resolve(process.env.HOOFSTORM_WEB_RELEASE_PAGE);
const TEST_PAGE = path.resolve(process.env.HOOFSTORM_WEB_PAGE);
const BASELINE_PAGE = process.env.HOOFSTORM_WEB_BASELINE_PAGE &&
                      path.resolve(process.env.HOOFSTORM_WEB_BASELINE_PAGE);
const LEVEL_SECONDS = 5;
// --levels: the level figures alone; --bare: the level beside the bare page alone.
const LEVELS_ONLY = process.argv.includes('--levels');
const BARE_ONLY = process.argv.includes('--bare');
const WATCH_ONLY = process.argv.includes('--watch');
const WATCH_TURNS = 5;
const REPLAYS = path.resolve(__dirname, '..', '..', 'tests', 'replays');
const BARE_ROUNDS = Number(process.env.HOOFSTORM_BENCH_TURNS || 4);
const LOADS = 10;
const CPU_SECONDS = 10;

// Notes when the first frame with anything lit goes into the canvas, and the display frame
// that shows it.
const WATCH_FIRST_TEXT = () => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    if (window.firstTextOnScreen === undefined && image.data.some((v, i) => i % 4 !== 3 && v)) {
      window.firstTextOnScreen = null;
      const drawn = performance.now();
      requestAnimationFrame(() => {
        window.firstTextDrawn = drawn;
        window.firstTextOnScreen = performance.now();
      });
    }
  };
};

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function withBrowser(scratch, body) {
  const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
  const browser = await launchBrowser(profile);
  try {
    return await body(browser, browser.pages()[0] || await browser.newPage(), profile);
  } finally {
    await browser.close();
  }
}

async function measureLoads(server, scratch) {
  const onScreen = [];
  const drawn = [];
  let bytes = null;
  for (let i = 0; i < LOADS; ++i) {
    await withBrowser(scratch, async (browser, page) => {
      await browser.addInitScript(WATCH_FIRST_TEXT);
      server.served.length = 0;
      await page.goto(server.url);
      await page.waitForFunction(() => typeof window.firstTextOnScreen === 'number');
      onScreen.push(await page.evaluate(() => window.firstTextOnScreen));
      drawn.push(await page.evaluate(() => window.firstTextDrawn));
      await page.waitForTimeout(1500);  // the rest of the start-up text; nothing more loads
      if (bytes === null) bytes = server.served.map(entry => ({ ...entry }));
    });
  }
  return { onScreen, drawn, bytes };
}

// Main-thread busy time over wall time, from Chromium's Performance domain.
async function cpuShare(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const read = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const get = name => metrics.find(m => m.name === name).value;
    return { task: get('TaskDuration'), script: get('ScriptDuration'), at: Date.now() };
  };
  const before = await read();
  await page.waitForTimeout(seconds * 1000);
  const after = await read();
  const wall = (after.at - before.at) / 1000;
  return { task: (after.task - before.task) / wall, script: (after.script - before.script) / wall };
}

async function toTheMenu(page) {
  await page.waitForTimeout(1500);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(3000);
  await page.mouse.click(640, 380);  // the title picture
  await page.waitForTimeout(3000);
  await page.mouse.click(640, 380);  // the story picture
  await page.waitForTimeout(4000);   // the menu comes in; then nothing moves
}

async function stillMenu(server, scratch) {
  return withBrowser(scratch, async (browser, page) => {
    await page.goto(server.url);
    await toTheMenu(page);
    return cpuShare(page, CPU_SECONDS);
  });
}

async function chooseSpeed(page, speed) {
  const options = centre((await menuAreas(page)).options);
  await menuClick(page, options.x, options.y);
  await page.waitForTimeout(3000);
  const box = centre(await speedArea(page, speed));
  await menuClick(page, box.x, box.y);
  await page.waitForTimeout(500);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(3000);
  if ((await view(page)).speed !== speed) throw new Error(`speed ${speed} was not taken`);
}

// The fastest clock: 120 ticks a second, the menu drawn for each.
async function stillMenuAtSpeed4(server, scratch) {
  return withBrowser(scratch, async (browser, page) => {
    await page.goto(server.url);
    await toTheMenu(page);
    await chooseSpeed(page, 4);
    return cpuShare(page, CPU_SECONDS);
  });
}

// Counts, from the page's side, each frame put into the canvas and each display refresh, and
// whether a running deer was wholly in sight then (the test build's view of the game, its 9th
// to 11th fields). Each
// frame put in is tagged with the display frame it belongs to (the animation timeline's time,
// the same for every callback of one refresh and for whatever runs before the next), so the
// order in which the page's and this watch's callbacks run within a refresh does not count.
const WATCH_REFRESHES = () => {
  window.refreshWatch = { drawn: 0, refreshes: 0, fresh: 0, running: false };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  const drawnIn = new Set();
  const counted = [];  // the display frames counted, while running (and a deer ran)
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (!window.refreshWatch.running) return;
    ++window.refreshWatch.drawn;
    drawnIn.add(document.timeline.currentTime);
  };
  const refresh = time => {
    const watch = window.refreshWatch;
    const game = window.Module;
    // On the bare page every refresh counts; in the game those while a running deer is wholly
    // in sight, its 37 x 29 box inside the field below the status line's 16 rows: such a deer
    // changes the picture at every tick (one off an edge, or under the status line, may not).
    let deerRunning = !game;
    if (game && game.calledRun && game._hoofstormTestView) {
      const at = game._hoofstormTestView() >> 2;
      const [running, x, y] = game.HEAP32.subarray(at + 8, at + 11);
      deerRunning = running === 1 && x - 18 >= 0 && x + 18 < 320 && y - 14 >= 16 && y + 14 < 200;
    }
    if (watch.running && deerRunning) counted.push(time);
    // A refresh showed a new frame when one was put in while it was the current one; told one
    // refresh later, once all its callbacks (and anything after them) have run.
    watch.refreshes = Math.max(0, counted.length - 1);
    watch.fresh = 0;
    for (let i = 1; i < counted.length; ++i) if (drawnIn.has(counted[i - 1])) ++watch.fresh;
    requestAnimationFrame(refresh);
  };
  requestAnimationFrame(refresh);
};

// LEVEL_SECONDS of a page that WATCH_REFRESHES watches: the main thread's CPU and the whole
// browser's, the frames drawn a second and the refreshes, and the share of those that showed no
// new frame.
async function measureFrames(page, profile) {
  await page.evaluate(() => { window.refreshWatch.running = true; });
  const started = Date.now();
  const [cpu, whole] = await Promise.all([cpuShare(page, LEVEL_SECONDS),
                                          browserCpu(profile, LEVEL_SECONDS)]);
  const seconds = (Date.now() - started) / 1000;
  const watch = await page.evaluate(() => ({ ...window.refreshWatch }));
  return { cpu, whole, drawnPerSecond: watch.drawn / seconds, refreshes: watch.refreshes,
           staleShare: watch.refreshes ? 1 - watch.fresh / watch.refreshes : 0 };
}

// A level at `speed`: the main thread's CPU and the whole browser's over LEVEL_SECONDS, and the
// frames and refreshes while a deer runs over the same time, and where the picture is.
async function level(server, scratch, speed) {
  return withBrowser(scratch, async (browser, page, profile) => {
    await browser.addInitScript(WATCH_REFRESHES);
    await page.goto(server.url);
    await toTheMenu(page);
    if (speed !== 2) await chooseSpeed(page, speed);
    const newGame = centre((await menuAreas(page)).newGame);
    await menuClick(page, newGame.x, newGame.y);
    await untilWaiting(page, 10);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.Module._hoofstormTestView &&
      window.Module.HEAP32[(window.Module._hoofstormTestView() >> 2) + 3] === 1);
    await page.waitForTimeout(500);
    const measured = await measureFrames(page, profile);
    if ((await view(page)).levelInPlay !== 1) throw new Error('the level ended while measured');
    const place = await page.$eval('#game', canvas => {
      const box = canvas.getBoundingClientRect();
      return { left: box.left, top: box.top, width: box.width, height: box.height };
    });
    return { ...measured, place };
  });
}

// ---- the whole browser's CPU, and the bare page ----

// The processor time (user and system, in seconds) of Chromium's process for `profile` and of
// every process under it, from /proc.
const TICKS_PER_SECOND = 100;  // the kernel's clock ticks (getconf CLK_TCK on Linux)
function browserProcesses(profile) {
  const parents = new Map();
  const stats = new Map();
  let root = null;
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(name, fields[1]);
      stats.set(name, (Number(fields[11]) + Number(fields[12])) / TICKS_PER_SECOND);
      if (root === null && fs.readFileSync(`/proc/${name}/cmdline`, 'utf8')
            .split('\0').includes(`--user-data-dir=${profile}`)) root = name;
    } catch (gone) { /* a process that ended meanwhile */ }
  }
  if (root === null) throw new Error(`no browser for ${profile}`);
  const inTree = pid => {
    for (let at = pid; at && at !== '0'; at = parents.get(at)) if (at === root) return true;
    return false;
  };
  return [...stats.keys()].filter(inTree).map(pid => [pid, stats.get(pid)]);
}

// The whole browser's share of a core over `seconds`: processes that start meanwhile count from
// nothing, those that end count what they had at the first look.
async function browserCpu(profile, seconds) {
  const first = new Map(browserProcesses(profile));
  const started = Date.now();
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
  const last = new Map(browserProcesses(profile));
  const wall = (Date.now() - started) / 1000;
  let used = 0;
  for (const [pid, time] of last) used += time - (first.get(pid) || 0);
  return used / wall;
}

// The bare page: a 320 x 200 canvas shown at `width` x `height` CSS px as the game's is (at
// (`left`, `top`) on the same dark page), a small block moving across it, put into the canvas at
// every display refresh.
const BARE_PAGE = ({ left, top, width, height }) => `<!doctype html><title>bare</title>
<body style="margin:0;background:#121212">
<canvas id="c" width="320" height="200" style="position:absolute;left:${left}px;top:${top}px;
  width:${width}px;height:${height}px;image-rendering:pixelated;background:#000"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', { alpha: false });
const image = new ImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
let step = 0;
function refresh() {
  pixels.fill(0xff204010);
  const x = step++ % 283, y = 100 + Math.round(40 * Math.sin(step / 20));
  for (let row = y; row < y + 29; ++row) pixels.fill(0xff3060c0, row * 320 + x, row * 320 + x + 37);
  context.putImageData(image, 0, 0);
  requestAnimationFrame(refresh);
}
requestAnimationFrame(refresh);
</script>`;

async function barePage(scratch, place) {
  const folder = fs.mkdtempSync(path.join(scratch, 'bare-'));
  fs.writeFileSync(path.join(folder, 'index.html'), BARE_PAGE(place));
  const server = await serve(folder);
  return withBrowser(scratch, async (browser, page, profile) => {
    await browser.addInitScript(WATCH_REFRESHES);
    await page.goto(server.url);
    await page.waitForTimeout(1000);
    return measureFrames(page, profile);
  }).finally(() => server.close());
}

async function blankPage(scratch) {
  return withBrowser(scratch, async (browser, page) => {
    await page.setContent('<!doctype html><title>blank</title><body style="background:#121212">');
    await page.waitForTimeout(1000);
    return cpuShare(page, CPU_SECONDS);
  });
}

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hoofstorm-web-bench-'));
  const server = await serve(RELEASE_PAGE);
  try {
    if (WATCH_ONLY) {
      await watching(scratch);
      return;
    }
    if (!LEVELS_ONLY && !BARE_ONLY) await loadsAndMenu(server, scratch);
    if (!BARE_ONLY) await levels(scratch);
    await besideTheBarePage(scratch);
    if (!LEVELS_ONLY && !BARE_ONLY) await watching(scratch);
  } finally {
    await server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
})().catch(error => {
  console.error(error);
  process.exitCode = 1;
});

async function loadsAndMenu(server, scratch) {
  const loads = await measureLoads(server, scratch);
  const total = loads.bytes.reduce((sum, entry) => sum + entry.bytes, 0);
  console.log('== page_bench: what the page loads (budget 2 MB = 2,000,000 bytes)');
  for (const entry of loads.bytes) console.log(`  ${entry.name.padEnd(18)} ${entry.bytes} bytes`);
  console.log(`  all                ${total} bytes (${(total / 1e6).toFixed(2)} MB)`);
  console.log(`== page_bench: opening the page to the start-up text on screen, ${LOADS} fresh ` +
              'profiles (budget 1 s)');
  console.log(`  in the canvas: median ${median(loads.drawn).toFixed(0)} ms, ` +
              `slowest ${Math.max(...loads.drawn).toFixed(0)} ms`);
  console.log(`  on screen:     median ${median(loads.onScreen).toFixed(0)} ms, ` +
              `slowest ${Math.max(...loads.onScreen).toFixed(0)} ms`);
  const menu = await stillMenu(server, scratch);
  const testServer = await serve(TEST_PAGE);
  const fast = await stillMenuAtSpeed4(testServer, scratch).finally(() => testServer.close());
  const blank = await blankPage(scratch);
  console.log(`== page_bench: CPU of the page's main thread, ${CPU_SECONDS} s (budget 5 % of ` +
              'a core on the still menu)');
  const line = (what, cpu) => console.log(`  ${what.padEnd(26)} tasks ` +
    `${(cpu.task * 100).toFixed(2)} %, script ${(cpu.script * 100).toFixed(2)} %`);
  line('still main menu, speed 2:', menu);
  line('still main menu, speed 4:', fast);
  line('blank page:', blank);
}

async function levels(scratch) {
  const pages = [['this page', TEST_PAGE]];
  if (BASELINE_PAGE) pages.push(['baseline', BASELINE_PAGE]);
  console.log(`== page_bench: a level, ${LEVEL_SECONDS} s (display refreshes as headless ` +
              'Chromium paces them, 60 a second)');
  for (const [name, folder] of pages) {
    const levelServer = await serve(folder);
    try {
      for (const speed of [2, 4]) {
        const measured = await level(levelServer, scratch, speed);
        console.log(`  ${name.padEnd(10)} speed ${speed}: CPU tasks ` +
          `${(measured.cpu.task * 100).toFixed(2)} %, script ` +
          `${(measured.cpu.script * 100).toFixed(2)} %; ` +
          `${measured.drawnPerSecond.toFixed(1)} frames drawn a second; ` +
          `${(measured.staleShare * 100).toFixed(1)} % of ${measured.refreshes} refreshes with a ` +
          'deer wholly in sight show no new frame');
      }
    } finally {
      await levelServer.close();
    }
  }
}

// The level at speed 4 and the bare page (and the baseline's level, when there is one), taking
// turns in fresh browsers, BARE_ROUNDS of each.
async function besideTheBarePage(scratch) {
  const pages = [['game', TEST_PAGE]];
  if (BASELINE_PAGE) pages.push(['baseline', BASELINE_PAGE]);
  const servers = await Promise.all(pages.map(([, folder]) => serve(folder)));
  const runs = Object.fromEntries([...pages.map(([name]) => [name, []]), ['bare', []]]);
  try {
    for (let round = 0; round < BARE_ROUNDS; ++round) {
      for (const [i, [name]] of pages.entries()) runs[name].push(await level(servers[i], scratch, 4));
      runs.bare.push(await barePage(scratch, runs.game[round].place));
    }
  } finally {
    await Promise.all(servers.map(server => server.close()));
  }
  const percent = share => `${(share * 100).toFixed(1)} %`;
  const mean = (list, key) => list.reduce((sum, run) => sum + key(run), 0) / list.length;
  const place = runs.game[0].place;
  console.log('== page_bench: a level at speed 4 beside a bare page drawing a 320 x 200 canvas ' +
              `at the same size (${place.width} x ${place.height} CSS px) every refresh, ` +
              `${LEVEL_SECONDS} s each, ${BARE_ROUNDS} turns (CPU of the whole browser, every ` +
              'process; in brackets the main thread\'s tasks)');
  for (let round = 0; round < BARE_ROUNDS; ++round) {
    const line = Object.entries(runs).map(([name, list]) => {
      const run = list[round];
      return `${name} ${percent(run.whole)} (${percent(run.cpu.task)}), ` +
             `${(run.staleShare * 100).toFixed(1)} % of ${run.refreshes} refreshes stale`;
    });
    console.log(`  turn ${round + 1}: ${line.join('; ')}`);
  }
  const bareMean = mean(runs.bare, run => run.whole);
  for (const [name, list] of Object.entries(runs)) {
    const whole = mean(list, run => run.whole);
    console.log(`  ${name.padEnd(8)} mean ${percent(whole)} of a core, ${(whole / bareMean).toFixed(2)} ` +
                `x the bare page (goal at most 1.1); main thread ${percent(mean(list, run => run.cpu.task))}; ` +
                `${(mean(list, run => run.staleShare) * 100).toFixed(1)} % of refreshes without a ` +
                `new frame; ${mean(list, run => run.drawnPerSecond).toFixed(1)} frames drawn a second`);
  }
}

// ---- watching a replay ----

// Notes when the page starts to play a replay and each view of the watcher it is told, with
// the moment, and the moment of each key the page is given.
const WATCH_VIEWS = () => {
  window.benchViews = [];
  let module;
  Object.defineProperty(window, 'Module', { configurable: true, get: () => module, set(value) {
    module = value;
    const page = value.page;
    const playing = page.replayPlaying;
    page.replayPlaying = () => { window.benchPlayingAt = performance.now(); return playing(); };
    const told = page.watchView;
    page.watchView = view => {
      window.benchViews.push({ at: performance.now(), ...view });
      return told(view);
    };
  } });
  window.addEventListener('keydown', () => { window.benchAskedAt = performance.now(); }, true);
};

// The time from the player's ask (a key, or `ask` run in the page) to the first view standing
// where `wanted` says (fields the view must have as given; `moved`: a tick other than 0).
async function seekTime(page, ask, wanted) {
  const from = await page.evaluate(() => window.benchViews.length);
  if (typeof ask === 'string') {
    await page.keyboard.press(ask);
  } else {
    await page.evaluate(ask);
  }
  const handle = await page.waitForFunction(([from, wanted]) => {
    const found = window.benchViews.slice(from).find(view => view.settled &&
      Object.entries(wanted).every(([key, value]) =>
        key === 'moved' ? view.tick > 0 : view[key] === value));
    return found ? found.at - window.benchAskedAt : false;
  }, [from, wanted], { timeout: 60000, polling: 20 });
  return handle.jsonValue();
}

async function watchTurn(server, scratch, name) {
  return withBrowser(scratch, async (browser, page) => {
    await browser.addInitScript(WATCH_VIEWS);
    await page.goto(`${server.url}?replay=${name}`);
    await page.waitForFunction(() => window.benchViews.length > 0, null, { timeout: 60000 });
    const firstLook = await page.evaluate(() => window.benchViews[0].at - window.benchPlayingAt);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.benchViews.some(view => view.paused && view.settled));
    const toEnd = await seekTime(page, 'End', { atEnd: true });
    const toStart = await seekTime(page, 'Home', { tick: 0, paused: true });
    await seekTime(page, () => {
      window.benchAskedAt = performance.now();
      window.Module._hoofstormWatch(4, 0.5);
    }, { paused: true, moved: true });
    const middle = await page.evaluate(() => window.benchViews[window.benchViews.length - 1].tick);
    const stepBack = await seekTime(page, ',', { paused: true, tick: middle - 1 });
    const lastTick = await page.evaluate(() => window.benchViews[window.benchViews.length - 1].lastTick);
    return { firstLook, toEnd, toStart, stepBack, lastTick, middle };
  });
}

async function watching(scratch) {
  const pages = [['this page', TEST_PAGE]];
  if (BASELINE_PAGE && fs.existsSync(path.join(BASELINE_PAGE, 'watch.js')))
    pages.push(['baseline', BASELINE_PAGE]);
  console.log(`== page_bench: watching a replay, ${WATCH_TURNS} fresh browsers each, medians ` +
              '(the whole run played once in virtual time before it is shown; seeks from the ' +
              'key to the picture of their tick)');
  for (const replay of ['bot-speed-4.hfr', 'window-game.hfr']) {
    for (const [label, folder] of pages) {
      const name = `bench-${process.pid}-${replay}`;
      const served = path.join(folder, name);
      fs.copyFileSync(path.join(REPLAYS, replay), served);
      const server = await serve(folder);
      const turns = [];
      try {
        for (let turn = 0; turn < WATCH_TURNS; ++turn) turns.push(await watchTurn(server, scratch, name));
      } finally {
        await server.close();
        fs.rmSync(served, { force: true });
      }
      const ms = key => `${median(turns.map(one => one[key])).toFixed(0)} ms`;
      console.log(`  ${replay} (${turns[0].lastTick} ticks), ${label}: first look ${ms('firstLook')}, ` +
                  `to the end ${ms('toEnd')}, back to the start ${ms('toStart')}, one tick back ` +
                  `from tick ${turns[0].middle} ${ms('stepBack')}`);
    }
  }
}
