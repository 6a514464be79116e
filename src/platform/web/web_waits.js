// The game's sleeps and the display's refreshes (web_clock.cpp, web_screen.cpp), put into
// hoofstorm.js ahead of the program. The game sleeps for a time, or until the next refresh, or
// until input comes; whichever ends the sleep first wakes it, and it goes on inside that call.
// At a refresh the game first steps through what is due by then, and then the newest frame is
// drawn, in the same callback: every refresh shows the frame of its moment, and one wake a
// refresh does it, however fast the game's clock runs.
Module.gameWaits = (function () {
  'use strict';
  // Should a refresh not come (a browser that holds them back), a timer wakes the game this
  // much after its moment.
  const REFRESH_LATE_MS = 34;
  let wakeUp = null;        // Asyncify's, while the game sleeps
  let timer = 0;
  let untilRefresh = false;
  let refreshAsked = false;
  let frameWaiting = false;  // a frame has been finished that no refresh has drawn yet
  let wakeQueued = false;
  let stopped = false;
  // A moment for the page and no more: a message to itself comes back in the next task, with
  // no timer's least delay.
  const moment = new MessageChannel();
  moment.port1.onmessage = () => wake();

  function wake() {
    wakeQueued = false;
    if (!wakeUp) return;
    const resume = wakeUp;
    wakeUp = null;
    untilRefresh = false;
    if (timer) clearTimeout(timer);
    timer = 0;
    resume();
  }

  function refresh() {
    refreshAsked = false;
    if (stopped) return;
    if (wakeUp && untilRefresh) wake();
    if (frameWaiting && !stopped) {
      frameWaiting = false;
      Module._hoofstormDrawFrame();
    }
    if (wakeUp && untilRefresh) askRefresh();
  }

  function askRefresh() {
    if (refreshAsked) return;
    refreshAsked = true;
    requestAnimationFrame(refresh);
  }

  return {
    // ms < 0: no time limit; 0: a moment for the page's own tasks (input) and on.
    sleep(ms, atRefresh, resume) {
      wakeUp = resume;
      untilRefresh = atRefresh;
      if (ms === 0 && !atRefresh) {
        moment.port2.postMessage(0);
      } else if (atRefresh) {
        askRefresh();
        timer = setTimeout(wake, Math.max(ms, 0) + REFRESH_LATE_MS);
      } else if (ms >= 0) {
        timer = setTimeout(wake, ms);
      }
    },
    // Called from inside the program (an input handler): the game wakes once it has returned.
    wakeSoon() {
      if (wakeQueued || !wakeUp) return;
      wakeQueued = true;
      queueMicrotask(wake);
    },
    frameReady() {
      frameWaiting = true;
      askRefresh();
    },
    // Whether a finished frame waits for the next refresh to be drawn.
    framePending: () => frameWaiting,
    // The program has ended: nothing more is drawn or woken.
    stop() {
      stopped = true;
      if (timer) clearTimeout(timer);
      wakeUp = null;
    },
  };
})();
