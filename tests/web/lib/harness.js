// What every browser test needs: the page served on a loopback port by a plain static server,
// Debian's Chromium driven by playwright-core, the browser's console watched, and a test body
// that fails with a message and always cleans up.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

function requiredSetting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (CTest sets it; see cmake/web_build.cmake)`);
  return value;
}

// Chromium as the setting names it, else the first chromium on the PATH.
function chromiumPath() {
  if (process.env.HOOFSTORM_CHROMIUM) return process.env.HOOFSTORM_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on the PATH (make test installs Debian\'s)');
}

// Types a static server says, and the date a file last changed for a browser to check its copy
// against (If-Modified-Since, answered 304 when it has not); nothing else, no special headers.
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
                '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

// Serves `folder` on 127.0.0.1 at a free port; counts the bytes of every answer.
function serve(folder) {
  const served = [];
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (missing, stat) => {
      if (missing || !stat.isFile()) {
        response.writeHead(404).end();
        return;
      }
      const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString();
      if (request.headers['if-modified-since'] === modified) {
        served.push({ name, bytes: 0 });
        response.writeHead(304, { 'Last-Modified': modified }).end();
        return;
      }
      fs.readFile(file, (error, body) => {
        if (error) {
          response.writeHead(404).end();
          return;
        }
        served.push({ name, bytes: body.length });
        response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ||
                                                  'application/octet-stream',
                                  'Last-Modified': modified });
        response.end(body);
      });
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    close: () => new Promise(done => server.close(done)),
  })));
}

// Flags that keep Chromium off the network this machine does not have.
const CHROMIUM_ARGS = ['--disable-background-networking', '--disable-component-update',
                       '--disable-sync', '--no-first-run', '--disable-quic'];
const VIEWPORT = { width: 1280, height: 800 };

// A browser with a profile folder of its own, so its IndexedDB outlives the browser: closing
// and launching again on the same folder is a browser restart. `options.device`: one of
// playwright's devices (a phone, a tablet) to emulate, touch screen and all.
async function launchBrowser(profileFolder, options = {}) {
  const { defaultBrowserType, ...device } = options.device || {};
  return chromium.launchPersistentContext(profileFolder, {
    executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS, ...device,
    viewport: options.viewport || device.viewport || VIEWPORT,
  });
}

// Everything the console says that is not plain logging, and every error thrown in the page.
function watchConsole(page, complaints) {
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warning')
      complaints.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', error => complaints.push(`page error: ${error.message}`));
}

class TestFailure extends Error {}

function check(condition, message) {
  if (!condition) throw new TestFailure(message);
}

async function until(what, probe, { timeoutMs = 15000, everyMs = 50 } = {}) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await probe();
    if (last) return last;
    if (Date.now() > end) throw new TestFailure(`timed out waiting for ${what}`);
    await new Promise(resolve => setTimeout(resolve, everyMs));
  }
}

// Runs `body(t)` with a served page, a scratch folder and a browser profile in it; `t.open()`
// launches (or relaunches) the browser and gives a page with the console watched. The console
// must stay clean in every test. Exit status 0 when it passes, 1 when not.
function browserTest(name, body) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hoofstorm-web-'));
  const complaints = [];
  let server = null;
  let browser = null;
  let lastPage = null;
  const t = {
    scratch,
    complaints,
    get server() { return server; },
    async open(options = {}) {
      if (browser) await browser.close();
      browser = await launchBrowser(path.join(scratch, 'profile'), options);
      if (options.initScript) await browser.addInitScript(options.initScript);
      const page = browser.pages()[0] || await browser.newPage();
      watchConsole(page, complaints);
      lastPage = page;
      return page;
    },
    // Another tab of the same browser (t.open first), with its console watched too.
    async newTab() {
      const page = await browser.newPage();
      watchConsole(page, complaints);
      lastPage = page;
      return page;
    },
    async closeBrowser() {
      if (browser) await browser.close();
      browser = null;
    },
  };
  (async () => {
    server = await serve(path.resolve(requiredSetting('HOOFSTORM_WEB_PAGE')));
    await body(t);
    check(complaints.length === 0, `the console was not clean:\n  ${complaints.join('\n  ')}`);
  })().then(() => {
    console.log(`PASS ${name}`);
    process.exitCode = 0;
  }, async error => {
    console.error(`FAIL ${name}: ${error instanceof TestFailure ? error.message : error.stack}`);
    if (complaints.length) console.error(`console:\n  ${complaints.join('\n  ')}`);
    process.exitCode = 1;
    // The page as it was, beside the build, to look at.
    const shot = path.resolve('web-test-failures', `${name}.png`);
    fs.mkdirSync(path.dirname(shot), { recursive: true });
    if (lastPage && await lastPage.screenshot({ path: shot }).then(() => true, () => false))
      console.error(`the page at the failure: ${shot}`);
  }).finally(async () => {
    if (browser) await browser.close().catch(() => {});
    if (server) await server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  });
}

module.exports = { browserTest, check, until, serve, launchBrowser, chromiumPath, VIEWPORT };
