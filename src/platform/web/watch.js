// Watching a replay in the page: the timeline over the bottom of the picture and the watcher's
// buttons. The program's watching core (web_watch.cpp) tells this what the watcher sees; the
// timeline is the page's own, laid over the picture, never drawn into the game's picture. It
// shows while the player asks for it: for a few seconds after a control is used or the pointer
// moves over the picture, kept up with T, always at the run's end. A click or a tap on it goes
// to that point of the run; the buttons act as the keys written on them.
'use strict';
window.hoofstormWatch = (function () {
  const SHOWN_MS = 3000;
  // The program's actions (web_watch.cpp, hoofstormWatch).
  const ACTIONS = { pause: [0, 0], tickBack: [1, -1], tickOn: [1, 1], levelBack: [2, -1],
                    levelOn: [2, 1], slower: [3, -1], faster: [3, 1] };
  let watching = false;
  let view = null;
  let marks = { ticks: [], levels: [] };
  let shownUntil = 0;
  let pinned = false;
  let hideTimer = 0;
  let tellPage = () => {};
  let touch = false;
  let cutTold = false;
  let timeline, text, track, played, at, markBox, buttons, pauseLabel;

  function game() {
    const module = window.Module;
    return module && module.calledRun && !module.ended ? module : null;
  }

  function act(name) {
    const module = game();
    if (module) module._hoofstormWatch(ACTIONS[name][0], ACTIONS[name][1]);
  }

  function shown() {
    return watching && view !== null && (pinned || view.atEnd || performance.now() < shownUntil);
  }

  function along(tick) {
    return view && view.lastTick > 0 ? Math.min(1, tick / view.lastTick) : 0;
  }

  function draw() {
    const now = shown();
    timeline.hidden = !now;
    if (!now || !view) return;
    text.textContent = view.text;
    const share = along(view.tick) * 100;
    played.style.width = share + '%';
    at.style.left = share + '%';
  }

  function drawMarks() {
    markBox.textContent = '';
    marks.ticks.forEach((tick, i) => {
      const mark = document.createElement('span');
      mark.className = 'mark';
      mark.style.left = along(tick) * 100 + '%';
      mark.title = marks.levels[i] === 900 ? 'The bonus level' : 'Level ' + marks.levels[i];
      markBox.appendChild(mark);
    });
  }

  function showFor(ms) {
    shownUntil = Math.max(shownUntil, performance.now() + ms);
    clearTimeout(hideTimer);
    hideTimer = setTimeout(draw, shownUntil - performance.now() + 10);
    draw();
  }

  // A point of the timeline: the share of its width from its start.
  function seekAt(clientX) {
    const box = track.getBoundingClientRect();
    const module = game();
    if (!module || box.width <= 0) return;
    module._hoofstormWatch(4, Math.min(1, Math.max(0, (clientX - box.left) / box.width)));
  }

  function setUp(tell, touchScreen) {
    tellPage = tell;
    touch = touchScreen;
    timeline = document.getElementById('timeline');
    text = document.getElementById('timeline-text');
    track = document.getElementById('timeline-track');
    played = document.getElementById('timeline-played');
    at = document.getElementById('timeline-at');
    markBox = document.getElementById('timeline-marks');
    buttons = document.getElementById('watch-buttons');
    pauseLabel = buttons.querySelector('[data-watch="pause"] .label');
    for (const button of buttons.querySelectorAll('button[data-watch]')) {
      // Pressed without taking the focus, so keys still go to the game's page.
      button.addEventListener('pointerdown', event => event.preventDefault());
      button.addEventListener('click', () => {
        button.blur();
        if (button.dataset.watch === 'timeline') toggleTimeline();
        else act(button.dataset.watch);
      });
    }
    // The timeline is the page's: a press on it is no click on the picture (nor a finger's
    // tap the game would take as one).
    const seek = event => {
      event.preventDefault();
      event.stopPropagation();
      if (event.button === 0 || event.pointerType !== 'mouse') seekAt(event.clientX);
    };
    timeline.addEventListener('pointerdown', seek);
    timeline.addEventListener('mousedown', event => event.stopPropagation());
    document.getElementById('stage').addEventListener('pointermove', () => {
      if (watching) showFor(SHOWN_MS);
    });
  }

  function toggleTimeline() {
    if (shown() && !pinned) {
      shownUntil = 0;
    } else {
      pinned = !pinned;
      if (pinned) shownUntil = 0;
    }
    draw();
  }

  return {
    setUp,
    // The replay is being watched: the page's controls for it come up.
    begin() {
      watching = true;
      document.body.classList.add('watching');
      // On a touch screen beside the picture, where the game's own buttons were, before Esc.
      if (touch) document.getElementById('escape').before(buttons);
      buttons.hidden = false;
    },
    watching: () => watching,
    // Where the timeline goes: over the bottom of the picture's box (CSS px in the stage).
    place(left, top, width, height) {
      const high = touch ? 48 : 40;
      timeline.style.left = left + 'px';
      timeline.style.width = width + 'px';
      timeline.style.top = top + height - high + 'px';
      timeline.style.height = high + 'px';
    },
    view(now) {
      const marksMoved = view === null || view.lastTick !== now.lastTick;
      view = now;
      pauseLabel.textContent = now.paused || now.atEnd ? 'Play' : 'Pause';
      if (marksMoved) drawMarks();
      if (now.atEnd && now.cut && !cutTold) {
        cutTold = true;
        tellPage('The run was cut off here: its game was closed before the run was over.');
      }
      draw();
    },
    marks(ticks, levels) {
      marks = { ticks, levels };
      drawMarks();
    },
    controlUsed: () => showFor(SHOWN_MS),
    toggleTimeline,
    ended() {
      watching = false;
      clearTimeout(hideTimer);
      timeline.hidden = true;
      buttons.hidden = true;
      document.body.classList.remove('watching');
    },
    timelineShown: shown,
    // What the timeline says: the view as last told, and the levels' marks.
    state: () => (view ? { ...view, marks: marks.ticks.slice(), levels: marks.levels.slice(),
                           timelineShown: shown() } : null),
  };
})();
