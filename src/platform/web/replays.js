// The page's replays: the bar's Download replay (the run just ended, as the desktop game's
// file) and Watch a replay (a .hfr picked, or dropped anywhere on the page), and ?replay=URL
// in the page's address, which plays a replay from this page's own site. A replay picked or
// dropped while a game runs is kept in the tab's session storage and the page starts again to
// play it; the program reads it before it starts (Module.replayToWatch).
'use strict';
window.hoofstormReplays = (function () {
  const SESSION_KEY = 'hoofstorm-replay-to-watch';
  const WATCH_PARAMETER = 'watch';
  let tellPage = () => {};
  let download = null;  // { bytes, name } of the run that has just ended
  let problemTold = false;

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The page's address without what asked for a replay: where Play again goes.
  function plainAddress() {
    const address = new URL(location.href);
    address.searchParams.delete('replay');
    address.searchParams.delete(WATCH_PARAMETER);
    return address.toString();
  }

  // What the program plays back, if anything: bytes, or null.
  async function toWatch() {
    const parameters = new URLSearchParams(location.search);
    if (parameters.has(WATCH_PARAMETER)) {
      const kept = sessionStorage.getItem(SESSION_KEY);
      sessionStorage.removeItem(SESSION_KEY);
      if (kept) return fromBase64(kept);
    }
    const asked = parameters.get('replay');
    if (!asked) return null;
    const address = new URL(asked, location.href);
    // Only from this page's own site: a link cannot make the page fetch from elsewhere.
    if (address.origin !== location.origin)
      throw new Error('a replay is played only from this page\'s own site, not from ' +
                      address.origin);
    const response = await fetch(address.toString());
    if (!response.ok) throw new Error(address.pathname + ': ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  // A file the player chose: read, kept for the tab, and the page started again to play it.
  async function watchFile(file) {
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      sessionStorage.setItem(SESSION_KEY, toBase64(bytes));
    } catch (problem) {
      tellPage('That replay is too large for this browser to hand on (' + problem.name + ').', true);
      return;
    }
    const address = new URL(plainAddress());
    address.searchParams.set(WATCH_PARAMETER, '1');
    location.assign(address.toString());
  }

  function setUp(tell) {
    tellPage = tell;
    const downloadButton = document.getElementById('download-replay');
    const watchButton = document.getElementById('watch-replay');
    const picker = document.getElementById('replay-file');
    downloadButton.addEventListener('click', () => {
      downloadButton.blur();
      if (!download) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([download.bytes], { type: 'application/octet-stream' }));
      link.download = download.name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    });
    watchButton.addEventListener('click', () => {
      watchButton.blur();
      picker.click();
    });
    picker.addEventListener('change', () => watchFile(picker.files[0]));
    // A .hfr dropped anywhere on the page.
    document.addEventListener('dragover', event => {
      if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
      }
    });
    document.addEventListener('drop', event => {
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (!file) return;
      event.preventDefault();
      watchFile(file);
    });
  }

  return {
    setUp,
    toWatch,
    plainAddress,
    watching: () => new URLSearchParams(location.search).has('replay') ||
                    new URLSearchParams(location.search).has(WATCH_PARAMETER),
    // The program has ended and handed over its run.
    kept(bytes, name) {
      download = { bytes: new Uint8Array(bytes), name };
      document.getElementById('download-replay').hidden = false;
    },
    problem(text) {
      problemTold = true;
      tellPage('The replay cannot be played: ' + text + '.', true);
    },
    problemTold: () => problemTold,
  };
})();
