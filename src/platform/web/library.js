// The runs the page keeps, as the browser keeps them: the replays folder of the save folder in
// IndexedDB (the program's IDBFS, mounted at /save: web_storage.cpp). Two jobs:
//
// - While a run is played, what its recording holds is stored into the run's file there after
//   each of the recording's flushes (every two seconds of play: web_replays.cpp), with the run's
//   line of the index and a small picture of its last level's field, in the background: the
//   game never waits for it. A tab closed in the middle of a run so leaves the run so far,
//   which plays back to where it was cut. Every write is one IndexedDB transaction (a file is
//   there whole, or as it was before), made under the lock the program's own changes to the
//   saves take (hoofstorm-saves), in the order asked for, so no tab's change is lost to
//   another's and a copy of an earlier moment never lands over the run kept whole at its end.
// - The list of kept runs, newest first: date, score, level, speed, length and the picture,
//   high scores marked; each run to watch (the page starts again to play it), download or
//   delete. The game stands still while the list covers it.
'use strict';
window.hoofstormLibrary = (function () {
  const SAVES = '/save';                 // where the program mounts the browser's copy
  const FOLDER = SAVES + '/replays';
  const INDEX = FOLDER + '/index.txt';
  const LOCK = 'hoofstorm-saves';
  const PICTURE = { width: 160, height: 120 };  // 4:3, as the game is shown
  const DELETE_ASKS_MS = 3000;
  const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov',
                  'Dec'];

  let tellPage = () => {};
  let touch = false;
  let canvas = null;
  let thisRun = null;      // this tab's run in the replays folder, while it is played
  let runOver = false;     // its recording has been closed whole
  let pending = null;      // { file, bytes, mode, line }: the newest copy not yet stored
  let pendingPicture = null;
  let writing = null;      // the writes under way, a promise
  let stored = 0;          // copies stored, for the tests' waits
  let open = false;
  let listed = 0;          // times the list has been filled, for the tests' waits
  let pictureAddresses = [];

  // ---- IndexedDB, through the program's IDBFS ----

  function database() {
    return new Promise((resolve, reject) => {
      if (typeof IDBFS === 'undefined') return reject(new Error('the game has not started'));
      IDBFS.getDB(SAVES, (error, db) => (error ? reject(error) : resolve(db)));
    });
  }

  function request(req) {
    return new Promise((resolve, reject) => {
      req.onsuccess = () => resolve(req.result);
      req.onerror = event => {
        event.preventDefault();
        reject(req.error);
      };
    });
  }

  function transaction(db, mode, work) {
    return new Promise((resolve, reject) => {
      const tx = db.transaction([IDBFS.DB_STORE_NAME], mode);
      const store = tx.objectStore(IDBFS.DB_STORE_NAME);
      let result;
      tx.oncomplete = () => resolve(result);
      tx.onerror = event => {
        event.preventDefault();
        reject(tx.error);
      };
      tx.onabort = () => reject(tx.error || new Error('the change was not stored'));
      Promise.resolve(work(store)).then(value => { result = value; }, error => {
        try { tx.abort(); } catch (finished) { /* it has ended already */ }
        reject(error);
      });
    });
  }

  // What the other tabs' changes to the saves wait for, and this one waits for theirs.
  function locked(work) {
    if (!navigator.locks) return work();
    return navigator.locks.request(LOCK, { mode: 'exclusive' }, work);
  }

  const isFolder = entry => !!entry && FS.isDir(entry.mode);
  const isFile = entry => !!entry && FS.isFile(entry.mode);
  const text = bytes => new TextDecoder().decode(bytes);

  // The index's text with `file`'s line put in (replacing one of the same file) or taken out.
  function withLine(indexText, file, line) {
    const lines = indexText.split('\n').filter(one => one !== '');
    const kept = lines.filter(one => one.startsWith('#') || one.split('\t')[6] !== file);
    if (line) kept.push(line);
    return kept.join('\n') + '\n';
  }

  function pictureName(file) {
    return file.replace(/\.hfr$/, '') + '.png';
  }

  // ---- the run being played, stored as it goes ----

  async function storePending(db) {
    const copy = pending;
    const picture = pendingPicture;
    pending = null;
    pendingPicture = null;
    await transaction(db, 'readwrite', async store => {
      // Only into a replays folder that is one: a file in its place keeps the run out (the
      // program says so when the run ends).
      if (!isFolder(await request(store.get(FOLDER)))) return;
      const now = new Date();
      if (copy) {
        store.put({ timestamp: now, mode: copy.mode, contents: copy.bytes }, copy.file);
        const index = await request(store.get(INDEX));
        if (!index || isFile(index)) {
          const before = index ? text(index.contents) : '';
          const contents = new TextEncoder().encode(withLine(before, copy.name, copy.line));
          store.put({ timestamp: now, mode: index ? index.mode : copy.mode, contents }, INDEX);
        }
      }
      if (picture) store.put({ timestamp: now, mode: picture.mode, contents: picture.bytes },
                             picture.file);
    });
    ++stored;
  }

  // Writes what is pending, one write after another, each under the saves' lock.
  function write() {
    if (writing) return writing;
    writing = (async () => {
      try {
        const db = await database();
        while (pending || pendingPicture) await locked(() => storePending(db));
      } catch (problem) {
        // The storage the browser refuses or that is full is told in the bar already (the
        // program's own saves find it so); the run goes on in the page's memory.
        console.info('The run so far is not stored in this browser: ' +
                     (problem && (problem.message || problem.name) || problem));
        pending = pendingPicture = null;
      } finally {
        writing = null;
      }
    })();
    return writing;
  }

  // The program's flush: the recording so far, for the run's file kept at `kept`.
  function keepRunCopy(recording, kept, line) {
    if (runOver) return;
    let bytes;
    try {
      bytes = FS.readFile(recording);
    } catch (gone) {
      return;
    }
    const name = kept.substring(kept.lastIndexOf('/') + 1);
    pending = { file: kept, name, bytes, mode: FS.stat(recording).mode, line: line.trimEnd() };
    const game = window.Module;
    if (game && game._hoofstormPlayInProgress && game._hoofstormPlayInProgress()) takePicture();
    write();
  }

  // The picture of the run: the game's picture as it stands in the canvas (a level's field),
  // made small.
  function takePicture() {
    if (!thisRun || !canvas || canvas.width !== 320 || canvas.height !== 200) return;
    const small = document.createElement('canvas');
    small.width = PICTURE.width;
    small.height = PICTURE.height;
    const context = small.getContext('2d');
    context.imageSmoothingQuality = 'high';
    context.drawImage(canvas, 0, 0, PICTURE.width, PICTURE.height);
    const file = FOLDER + '/' + pictureName(thisRun);
    small.toBlob(blob => {
      if (!blob) return;
      blob.arrayBuffer().then(buffer => {
        pendingPicture = { file, bytes: new Uint8Array(buffer), mode: 0o100666 };
        write();
      });
    }, 'image/png');
  }

  // ---- the list ----

  // The kept runs, newest first: { started, score, level, speed, seconds, placed, file,
  // picture (bytes or null) }. Lines whose file is gone are left out.
  async function keptRuns() {
    const db = await database();
    return transaction(db, 'readonly', async store => {
      const keys = new Set(await request(store.getAllKeys()));
      const index = keys.has(INDEX) ? await request(store.get(INDEX)) : null;
      if (!isFile(index)) return [];
      const runs = [];
      for (const line of text(index.contents).split('\n')) {
        const fields = line.split('\t');
        if (line.startsWith('#') || fields.length !== 7 ||
            !/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/.test(fields[0]) ||
            !keys.has(FOLDER + '/' + fields[6]))
          continue;
        const [started, score, level, speed, seconds, placed, file] = fields;
        const picture = keys.has(FOLDER + '/' + pictureName(file))
          ? (await request(store.get(FOLDER + '/' + pictureName(file)))).contents : null;
        runs.push({ started, score: Number(score), level: Number(level), speed: Number(speed),
                    seconds: Number(seconds), placed: placed === '1', file, picture });
      }
      return runs.reverse();
    });
  }

  async function runBytes(file) {
    const db = await database();
    const entry = await transaction(db, 'readonly', store =>
      request(store.get(FOLDER + '/' + file)));
    if (!isFile(entry)) throw new Error('that run is no longer kept');
    return entry.contents;
  }

  async function removeRun(file) {
    const db = await database();
    await locked(() => transaction(db, 'readwrite', async store => {
      store.delete(FOLDER + '/' + file);
      store.delete(FOLDER + '/' + pictureName(file));
      const index = await request(store.get(INDEX));
      if (isFile(index)) {
        const contents = new TextEncoder().encode(withLine(text(index.contents), file, null));
        store.put({ timestamp: new Date(), mode: index.mode, contents }, INDEX);
      }
    }));
  }

  // ---- the panel ----

  function lengthText(seconds) {
    const two = n => String(n).padStart(2, '0');
    if (seconds >= 3600)
      return `${Math.floor(seconds / 3600)}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
    return `${Math.floor(seconds / 60)}:${two(seconds % 60)}`;
  }

  function levelText(level) {
    if (level >= 21) return 'all levels won';
    if (level <= 0) return 'no level played';
    return 'level ' + level;
  }

  // "4 Jan 2027, 06:30".
  function dateText(started) {
    const [day, time] = started.split(' ');
    const [year, month, date] = day.split('-').map(Number);
    return `${date} ${MONTHS[month - 1]} ${year}, ${time.substring(0, 5)}`;
  }

  function button(label, title, act) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = label;
    element.title = title;
    element.addEventListener('click', () => act(element));
    return element;
  }

  function download(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // Leaves the page for the kept run: this tab's own run, if it is being played, is stored as
  // far as it has come first.
  async function watch(file) {
    const game = window.Module;
    if (thisRun && !runOver && game && game.calledRun && !game.ended) {
      game._hoofstormKeepRunNow();
      await write();
    }
    const address = new URL(window.hoofstormReplays.plainAddress());
    address.searchParams.set('kept', file);
    location.assign(address.toString());
  }

  function runItem(run) {
    const item = document.createElement('li');
    item.className = 'run' + (run.placed ? ' high' : '');
    item.dataset.file = run.file;
    let picture;
    if (run.picture) {
      picture = document.createElement('img');
      const address = URL.createObjectURL(new Blob([run.picture], { type: 'image/png' }));
      pictureAddresses.push(address);
      picture.src = address;
      picture.alt = 'The run\'s last level';
    } else {
      picture = document.createElement('div');
      picture.textContent = 'no level played';
    }
    picture.classList.add('run-picture');
    const words = document.createElement('div');
    words.className = 'run-words';
    const when = document.createElement('div');
    when.className = 'run-when';
    when.textContent = dateText(run.started);
    const playing = run.file === thisRun && !runOver;
    if (run.placed || playing) {
      const mark = document.createElement('span');
      mark.className = 'run-mark';
      mark.textContent = playing ? 'Playing now' : 'High score';
      when.appendChild(mark);
    }
    const what = document.createElement('div');
    what.className = 'run-what';
    // (A run cut off before the game had read its settings has no speed yet.)
    what.textContent = [`Score ${run.score.toLocaleString('en')}`, levelText(run.level),
                        run.speed > 0 ? `speed ${run.speed}` : null, lengthText(run.seconds)]
      .filter(part => part).join(' · ');
    const buttons = document.createElement('div');
    buttons.className = 'run-buttons';
    buttons.append(
      button('Watch', 'Watch this run: pause, step, seek and change the speed as it plays',
             () => watch(run.file).catch(problem => tellPage(String(problem.message), true))),
      button('Download', 'This run\'s .hfr, to watch in the desktop game or keep',
             () => runBytes(run.file).then(bytes => download(bytes, run.file),
                                           problem => tellPage(String(problem.message), true))));
    if (!playing) {
      let askedAt = -Infinity;
      buttons.append(button('Delete', 'Delete this run for good', element => {
        const now = performance.now();
        if (now - askedAt > DELETE_ASKS_MS) {
          askedAt = now;
          element.textContent = touch ? 'Tap again to delete' : 'Click again to delete';
          setTimeout(() => {
            if (element.isConnected) element.textContent = 'Delete';
          }, DELETE_ASKS_MS);
          return;
        }
        element.disabled = true;
        removeRun(run.file).then(() => {
          item.remove();
          if (!document.querySelector('#runs .run')) showNone();
        }, problem => {
          element.disabled = false;
          tellPage('The run could not be deleted: ' + (problem.message || problem.name), true);
        });
      }));
    }
    words.append(when, what, buttons);
    item.append(picture, words);
    return item;
  }

  function showNone(words) {
    const note = document.getElementById('library-note');
    note.textContent = words || 'No runs are kept in this browser yet: every game played ' +
                                'here is kept, the newest 20 and every high score.';
    note.hidden = false;
  }

  function forgetPictures() {
    for (const address of pictureAddresses) URL.revokeObjectURL(address);
    pictureAddresses = [];
  }

  async function fill() {
    const list = document.getElementById('runs');
    const note = document.getElementById('library-note');
    forgetPictures();
    list.textContent = '';
    note.hidden = true;
    let runs;
    try {
      runs = await keptRuns();
    } catch (problem) {
      showNone('This browser keeps no runs for this page (' +
               (problem && (problem.message || problem.name) || problem) + ').');
      return;
    }
    if (!runs.length) showNone();
    for (const run of runs) list.appendChild(runItem(run));
  }

  function setCovered(covered) {
    const game = window.Module;
    if (game && game.calledRun && !game.ended) game._hoofstormSetCovered(covered ? 1 : 0);
  }

  function show(now) {
    if (now === open) return;
    open = now;
    document.getElementById('library').hidden = !now;
    document.getElementById('kept-runs').setAttribute('aria-pressed', now ? 'true' : 'false');
    setCovered(now);
    if (now) {
      fill().then(() => { ++listed; });
      document.getElementById('library-close').focus({ preventScroll: true });
    } else {
      forgetPictures();
      if (document.activeElement && document.activeElement.closest('#library'))
        document.activeElement.blur();
    }
  }

  function setUp(tell, touchScreen, gameCanvas) {
    tellPage = tell;
    touch = touchScreen;
    canvas = gameCanvas;
    const opener = document.getElementById('kept-runs');
    opener.addEventListener('click', () => {
      opener.blur();
      show(!open);
    });
    document.getElementById('library-close').addEventListener('click', () => show(false));
    // While the list is up, the keys are the list's: Escape puts it away, the game has none.
    window.addEventListener('keydown', event => {
      if (!open) return;
      event.stopPropagation();
      if (event.key === 'Escape') {
        event.preventDefault();
        show(false);
      }
    }, true);
    // Stored as far as it has come when the page is left or hidden (a phone may end a hidden
    // page without a word).
    const keepNow = () => {
      const game = window.Module;
      if (thisRun && !runOver && game && game.calledRun && !game.ended) game._hoofstormKeepRunNow();
    };
    window.addEventListener('pagehide', keepNow);
    document.addEventListener('visibilitychange', () => { if (document.hidden) keepNow(); });
  }

  return {
    setUp,
    show,
    keepRunCopy,
    takePicture,
    runKeptAs(kept) { thisRun = kept.substring(kept.lastIndexOf('/') + 1); },
    runClosing() {
      runOver = true;
      pending = null;
    },
    // For the tests' waits: how many copies have been stored, and how often the list was filled.
    stored: () => stored,
    listed: () => listed,
  };
})();
