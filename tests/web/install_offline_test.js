// The page as an installed game: Chromium's installability check has nothing to say, the
// manifest gives the icons the build drew and lets the game turn either way; after one visit
// the page starts with no network, from its service worker's cache; the files the page loads
// are the site folder's, no more and no fewer. A new build reaches a returning player: told in
// the bar of a page that plays on in its level, started by a new tab, by Reload (which asks
// first in a level) and by the next reload; the old build's cache goes. And where the browser
// has no full screen for a page (an iPhone), the button says how to add the game to the home
// screen, with no error.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { browserTest, check, until, serve } = require('./lib/harness');
const { untilPrompt, untilGameStarted, untilWaiting, untilScreenLooking, view, menuAreas, centre,
        menuClick } = require('./lib/game');

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (CTest sets it; see cmake/web_build.cmake)`);
  return value;
}

// The site folder's files, as a rebuild would stamp them: a new service worker for the files
// as they are now (the build's own step).
function stampServiceWorker(folder) {
  const names = fs.readdirSync(folder).filter(name => name !== 'sw.js');
  // The program first, as the build lists them; the order does not change the version's use.
  execFileSync(setting('HOOFSTORM_CMAKE'), [
    `-DTEMPLATE=${path.join(setting('HOOFSTORM_SOURCE_DIR'), 'src/platform/web/service_worker.js.in')}`,
    `-DOUTPUT=${path.join(folder, 'sw.js')}`, `-DFOLDER=${folder}`, `-DFILES=${names.join(',')}`,
    '-P', path.join(setting('HOOFSTORM_SOURCE_DIR'), 'cmake/web_service_worker.cmake')]);
}

const cacheName = folder =>
  /const CACHE = '([^']+)'/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];

function pngSize(file) {
  const bytes = fs.readFileSync(file);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

async function untilControlled(page) {
  await until('the service worker in charge', () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return !!(registration && registration.active && registration.active.state === 'activated' &&
              (await caches.keys()).length > 0);
  }));
}

// The page asks the server for a new build (as the browser does now and then).
async function lookForNewBuild(page) {
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
}

async function untilNewBuildSaid(page, what) {
  await until(`${what}: the bar telling of the new build`, async () =>
    /^A new version of Hoofstorm is ready/.test(await page.textContent('#message')) &&
    await page.isVisible('#reload'));
}

// Which build's touch.css the page's worker gives: the first, 'rebuilt' or 'again'.
async function touchCss(page) {
  const text = await page.evaluate(() => fetch('touch.css').then(response => response.text()));
  return text.endsWith('/* again */\n') ? 'again' : text.endsWith('/* rebuilt */\n') ? 'rebuilt'
                                                                                    : 'first';
}

// From the start-up text into level 1.
async function toALevel(page) {
  await untilPrompt(page);
  await page.keyboard.press('Enter');
  for (const picture of [0, 1]) {
    await untilWaiting(page, picture);
    await page.mouse.click(640, 380);
  }
  const newGame = centre((await menuAreas(page)).newGame);
  await untilScreenLooking(page, 2);
  await menuClick(page, newGame.x, newGame.y);
  await untilWaiting(page, 10);
  await page.keyboard.press('Enter');
  await until('the level in play', async () => (await view(page)).levelInPlay === 1);
}

async function stillPlaying(page, when) {
  const before = await view(page);
  await until(`the level going on ${when}`, async () => {
    const now = await view(page);
    return now.levelInPlay === 1 && now.tick > before.tick + 5;
  });
}

browserTest('install_offline', async t => {
  const site = path.join(t.scratch, 'site');
  fs.cpSync(path.resolve(setting('HOOFSTORM_WEB_PAGE')), site, { recursive: true });
  const server = await serve(site);
  try {
    const page = await t.open();
    await page.goto(server.url);
    await untilGameStarted(page);
    await untilControlled(page);

    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `Chromium would not install the page: ${JSON.stringify(installabilityErrors)}`);
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
    check(manifest.display === 'fullscreen' && manifest.display_override.includes('standalone') &&
          manifest.orientation === 'any' && manifest.theme_color && manifest.background_color,
          `the manifest lacks what an installed game needs: ${JSON.stringify(manifest)}`);
    const icons = manifest.icons.map(icon => `${icon.sizes} ${icon.purpose} ` +
                                             pngSize(path.join(site, icon.src)));
    check(['192x192 any 192x192', '512x512 any 512x512', '512x512 maskable 512x512']
            .every(wanted => icons.includes(wanted)), `the manifest's icons: ${icons.join(', ')}`);

    // Everything the folder holds is loaded, and nothing that it does not hold.
    const folderFiles = fs.readdirSync(site).sort();
    const loaded = [...new Set(server.served.map(entry => entry.name.slice(1)))].sort();
    check(JSON.stringify(loaded) === JSON.stringify(folderFiles),
          `the page loaded ${loaded.join(' ')}; the site folder holds ${folderFiles.join(' ')}`);

    // No network: the page comes from the cache and the game starts.
    await page.context().setOffline(true);
    await page.reload();
    await untilGameStarted(page);
    await untilPrompt(page);
    await page.context().setOffline(false);

    // A new build while a game is being played: it is told in the bar and the level goes on;
    // a second tab, a returning player, starts the new build; Reload takes the first tab there
    // too, after asking, as it is in a level.
    await toALevel(page);
    const oldCache = cacheName(site);
    fs.appendFileSync(path.join(site, 'touch.css'), '/* rebuilt */\n');
    stampServiceWorker(site);
    const newCache = cacheName(site);
    check(newCache !== oldCache, `the rebuilt page's cache has the old name ${oldCache}`);
    await lookForNewBuild(page);
    await untilNewBuildSaid(page, 'the page in a level');
    await stillPlaying(page, 'once the new build was found');
    const returning = await t.newTab();
    await returning.goto(server.url);
    await untilGameStarted(returning);
    check(await touchCss(returning) === 'rebuilt', 'a returning player\'s new tab has the old build');
    check(JSON.stringify(await returning.evaluate(() => caches.keys())) === JSON.stringify([newCache]),
          'the old build\'s cache is still kept once the new build is in charge');
    await untilNewBuildSaid(page, 'the page in a level, once the other tab took the new build');
    await stillPlaying(page, 'while another tab took the new build');
    let asked = false;
    page.once('dialog', dialog => { asked = dialog.type() === 'beforeunload'; dialog.accept(); });
    await Promise.all([page.waitForNavigation(), page.click('#reload')]);
    check(asked, 'Reload in the middle of a level did not ask first');
    await untilGameStarted(page);
    check(await touchCss(page) === 'rebuilt', 'Reload did not bring the new build');
    await returning.close();

    // Another build, found while the page is open: the next start of the game (a reload) is it.
    fs.appendFileSync(path.join(site, 'touch.css'), '/* again */\n');
    stampServiceWorker(site);
    await untilControlled(page);
    await lookForNewBuild(page);
    await untilNewBuildSaid(page, 'the page at its start');
    await page.reload();
    await untilGameStarted(page);
    check(await touchCss(page) === 'again', 'a reload after a new build was found kept the old one');
    check(await page.isHidden('#reload'), 'the page still offers Reload once it is the new build');

    // Without full screen for a page, as on an iPhone.
    const phone = await page.context().newPage();
    phone.on('pageerror', error => t.complaints.push(`page error: ${error.message}`));
    await phone.addInitScript(() => {
      for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
        Object.defineProperty(Document.prototype, name, { get: () => false });
      delete Element.prototype.requestFullscreen;
      delete Element.prototype.webkitRequestFullscreen;
    });
    await phone.goto(server.url);
    await untilGameStarted(phone);
    await phone.click('#fullscreen');
    await phone.keyboard.press('Alt+Enter');
    const said = await phone.textContent('#message');
    check(/home screen/.test(said), `the page says "${said}" where there is no full screen`);
    await phone.close();
  } finally {
    await server.close();
  }
});
