// The page as an installed game: Chromium's installability check has nothing to say, the
// manifest gives the icons the build drew; after one visit the page starts with no network,
// from its service worker's cache; the files the page loads are the site folder's, no more and
// no fewer; a rebuilt page with one changed file replaces the whole cache once the old page is
// gone. And where the browser has no full screen for a page (an iPhone), the button says how
// to add the game to the home screen, with no error.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { browserTest, check, until, serve } = require('./lib/harness');
const { untilPrompt, untilGameStarted } = require('./lib/game');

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
          manifest.orientation === 'landscape' && manifest.theme_color && manifest.background_color,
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

    // A rebuild with one file changed: a new worker, which takes over once the old page is gone
    // and keeps the new build's files only.
    const oldCache = cacheName(site);
    fs.appendFileSync(path.join(site, 'touch.css'), '/* rebuilt */\n');
    stampServiceWorker(site);
    const newCache = cacheName(site);
    check(newCache !== oldCache, `the rebuilt page's cache has the old name ${oldCache}`);
    await page.reload({ waitUntil: 'networkidle' });
    await until('the rebuilt page\'s worker installed', () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return !!(registration && registration.waiting);
    }));
    // The old page gone (the browser may take a moment to let its worker go: then again).
    await until('the new cache alone', async () => {
      await page.goto('about:blank');
      await page.goto(server.url, { waitUntil: 'networkidle' });
      return page.evaluate(async wanted => {
        await navigator.serviceWorker.ready;
        return JSON.stringify(await caches.keys()) === JSON.stringify([wanted]);
      }, newCache);
    }, { everyMs: 200 });
    await untilGameStarted(page);
    const kept = await page.evaluate(name => caches.open(name)
      .then(cache => cache.match('touch.css')).then(response => response.text()), newCache);
    check(kept.endsWith('/* rebuilt */\n'), 'the new cache holds the old touch.css');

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
