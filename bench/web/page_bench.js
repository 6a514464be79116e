// The browser page's budget, measured in Debian's Chromium on this machine:
//  - everything the page loads (the server counts the bytes of every answer), against 2 MB;
//  - the time from opening the page to the start-up text on screen (the first frame with text
//    put into the canvas, and the display frame after it), over fresh browser profiles,
//    against 1 s;
//  - the CPU the page takes on the still main menu, from Chromium's own performance metrics
//    (TaskDuration: main-thread busy time), beside a blank page measured the same way.
// Run by `make bench`; prints figures, asserts nothing.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launchBrowser } = require('../../tests/web/lib/harness');
const { view, menuAreas, speedArea, centre, menuClick } = require('../../tests/web/lib/game');

// The page as it ships, and the test build (the same page with the hooks that give the
// geometry to choose speed 4 by).
const RELEASE_PAGE = path.resolve(process.env.HOOFSTORM_WEB_RELEASE_PAGE);
const TEST_PAGE = path.resolve(process.env.HOOFSTORM_WEB_PAGE);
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

// The fastest clock: 120 ticks a second, the menu drawn for each.
async function stillMenuAtSpeed4(server, scratch) {
  return withBrowser(scratch, async (browser, page) => {
    await page.goto(server.url);
    await toTheMenu(page);
    const options = centre((await menuAreas(page)).options);
    await menuClick(page, options.x, options.y);
    await page.waitForTimeout(3000);
    const fourth = centre(await speedArea(page, 4));
    await menuClick(page, fourth.x, fourth.y);
    await page.waitForTimeout(500);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(3000);
    if ((await view(page)).speed !== 4) throw new Error('speed 4 was not taken');
    return cpuShare(page, CPU_SECONDS);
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
  } finally {
    await server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
})().catch(error => {
  console.error(error);
  process.exitCode = 1;
});
