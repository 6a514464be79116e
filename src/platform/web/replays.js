// The page's replays: the bar's Download replay (the run just ended, as the desktop game's
// file) and Watch a replay (a .hfr picked, or dropped anywhere on the page), and ?replay=URL
// in the page's address, which plays a replay from this page's own site. ?replay=last and
// ?replay=best play the newest kept run and the one with the highest score, as the desktop
// game's --replay last and best do (a file of the site named so is ./last), and ?kept=NAME
// the kept run of that name (the list of kept runs, library.js, goes there). A replay picked
// or dropped while a game runs is kept in the tab's session storage and the page starts again
// to play it; the program reads it before it starts (Module.replayToWatch).
'use strict';
window.hoofstormReplays = (function () {
  const SESSION_KEY = 'hoofstorm-replay-to-watch';
  const WATCH_PARAMETER = 'watch';
  const KEPT_PARAMETER = 'kept';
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
    address.searchParams.delete(KEPT_PARAMETER);
    return address.toString();
  }

  // Why a replay cannot be played, in the player's words: the program's reasons (web_replays.cpp)
  // and the page's own.
  const REFUSALS = {
    empty: 'the file is empty',
    foreign: 'this file is not a Hoofstorm replay',
    unreadable: 'the file could not be read',
    tooLarge: 'the file is far too large to be a replay',
    newerFormat: 'it was recorded by a newer version of Hoofstorm than this page',
    truncated: 'the file is cut short (it may not have been downloaded whole)',
    damaged: 'the file is damaged',
    otherImages: 'it was recorded with other pictures than this page has, so it would not ' +
                 'play the same here',
    noSaveFolder: 'the browser gave the page no room to play it in',
    noKeptRun: 'this browser keeps no run of that kind yet',
    keptRunGone: 'that run is no longer kept in this browser',
  };
  function refusal(kind, words) {
    const problem = new Error(words || REFUSALS[kind]);
    problem.kind = kind;
    return problem;
  }

  // The first bytes of every replay file.
  const MAGIC = 'HOOFRPLY';
  function startsAsReplay(bytes) {
    for (let i = 0; i < Math.min(bytes.length, MAGIC.length); ++i)
      if (bytes[i] !== MAGIC.charCodeAt(i)) return false;
    return true;
  }
  // Refused before anything else: an empty file, and one that does not begin as a replay, so
  // that no limit of size is ever the reason given for a file that is no replay at all.
  function checkStart(bytes, size) {
    if (size === 0) throw refusal('empty');
    if (!startsAsReplay(bytes)) throw refusal('foreign');
  }

  // What the program plays back, if anything: bytes, { kept: NAME } for a run the browser
  // keeps (a file's name, or "last" or "best"), or null.
  async function toWatch() {
    const parameters = new URLSearchParams(location.search);
    if (parameters.has(WATCH_PARAMETER)) {
      const kept = sessionStorage.getItem(SESSION_KEY);
      sessionStorage.removeItem(SESSION_KEY);
      if (kept) return fromBase64(kept);
    }
    if (parameters.get(KEPT_PARAMETER)) return { kept: parameters.get(KEPT_PARAMETER) };
    const asked = parameters.get('replay');
    if (!asked) return null;
    if (asked === 'last' || asked === 'best') return { kept: asked };
    const address = new URL(asked, location.href);
    // Only from this page's own site: a link cannot make the page fetch from elsewhere.
    if (address.origin !== location.origin)
      throw refusal('elsewhere', 'a replay is played only from this page\'s own site, not ' +
                                 'from ' + address.origin);
    const response = await fetch(address.toString());
    if (!response.ok)
      throw refusal('missing', 'there is no replay at ' + address.pathname + ' (the server ' +
                               'answered ' + response.status + ')');
    const bytes = new Uint8Array(await response.arrayBuffer());
    checkStart(bytes, bytes.length);
    return bytes;
  }

  // A file the player chose: read, kept for the tab, and the page started again to play it.
  async function watchFile(file) {
    if (!file) return;
    let bytes;
    try {
      checkStart(new Uint8Array(await file.slice(0, MAGIC.length).arrayBuffer()), file.size);
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (problem) {
      tellRefusal(problem.kind ? problem : refusal('unreadable'));
      return;
    }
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

  function tellRefusal(problem) {
    const words = REFUSALS[problem && problem.kind] ||
                  String(problem && problem.message || problem);
    tellPage('The replay cannot be played: ' + words + '.', true);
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
    watching: () => ['replay', WATCH_PARAMETER, KEPT_PARAMETER].some(name =>
      new URLSearchParams(location.search).has(name)),
    // The program has ended and handed over its run.
    kept(bytes, name) {
      download = { bytes: new Uint8Array(bytes), name };
      document.getElementById('download-replay').hidden = false;
    },
    // `problem`: { kind } from the program, or an Error of the page's.
    problem(problem) {
      problemTold = true;
      tellRefusal(problem);
    },
    // A replay plays: how to stop it.
    playing() {
      tellPage('Watching a replay: Esc stops it.');
    },
    problemTold: () => problemTold,
  };
})();
