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
// With HOOFSTORM_WEB_BASELINE_PAGE (an older test build of the page) the level figures are
// measured for it too, in the same run, side by side.
// Run by `make bench`; prints figures, asserts nothing. `--levels` measures the levels only.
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
// --levels: the level figures alone.
const LEVELS_ONLY = process.argv.includes('--levels');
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
    return await body(browser, browser.pages()[0] || await browser.newPage());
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
// whether a deer was running then (the test build's view of the game, its 9th field).
const WATCH_REFRESHES = () => {
  window.refreshWatch = { drawn: 0, refreshes: 0, fresh: 0, running: false };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  let drawnSinceRefresh = 0;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (window.refreshWatch.running) ++window.refreshWatch.drawn;
    ++drawnSinceRefresh;
  };
  const refresh = () => {
    const watch = window.refreshWatch;
    const game = window.Module;
    const deerRunning = !!(game && game.calledRun && game._hoofstormTestView &&
                           game.HEAP32[(game._hoofstormTestView() >> 2) + 8] === 1);
    if (watch.running && deerRunning) {
      ++watch.refreshes;
      if (drawnSinceRefresh > 0) ++watch.fresh;
    }
    drawnSinceRefresh = 0;
    requestAnimationFrame(refresh);
  };
  requestAnimationFrame(refresh);
};

// A level at `speed`: the main thread's CPU over LEVEL_SECONDS, and the frames and refreshes
// while a deer runs over the same time.
async function level(server, scratch, speed) {
  return withBrowser(scratch, async (browser, page) => {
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
    await page.evaluate(() => { window.refreshWatch.running = true; });
    const started = Date.now();
    const cpu = await cpuShare(page, LEVEL_SECONDS);
    const seconds = (Date.now() - started) / 1000;
    const watch = await page.evaluate(() => ({ ...window.refreshWatch }));
    if ((await view(page)).levelInPlay !== 1) throw new Error('the level ended while measured');
    return { cpu, drawnPerSecond: watch.drawn / seconds, refreshes: watch.refreshes,
             freshPerSecond: watch.fresh / seconds,
             staleShare: watch.refreshes ? 1 - watch.fresh / watch.refreshes : 0 };
  });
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
    if (!LEVELS_ONLY) await loadsAndMenu(server, scratch);
    await levels(scratch);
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
  console.log(`== page_bench: a level, ${LEVEL_SECONDS} s, frames while a deer runs (display ` +
              'refreshes as headless Chromium paces them, 60 a second)');
  for (const [name, folder] of pages) {
    const levelServer = await serve(folder);
    try {
      for (const speed of [2, 4]) {
        const measured = await level(levelServer, scratch, speed);
        console.log(`  ${name.padEnd(10)} speed ${speed}: CPU tasks ` +
          `${(measured.cpu.task * 100).toFixed(2)} %, script ` +
          `${(measured.cpu.script * 100).toFixed(2)} %; ` +
          `${measured.drawnPerSecond.toFixed(1)} frames drawn a second, ` +
          `${measured.freshPerSecond.toFixed(1)} reach the display, ` +
          `${(measured.staleShare * 100).toFixed(1)} % of ${measured.refreshes} refreshes ` +
          'show no new frame');
      }
    } finally {
      await levelServer.close();
    }
  }
}
