// The page's bar for what the player must know of that went wrong outside the game's own
// screens (a speed or a high score that could not be saved, a run that could not be kept,
// saves that could not be read): the game's few words there (the whole line it said is in the
// browser's console already, as all it says on standard error). The words stay until the page
// has something else to say; a notice that has only just come is not covered by the page's
// word that the program has ended.
'use strict';
window.hoofstormNotices = (function () {
  const RECENT_MS = 4000;  // as long as the window shows a notice
  let tellPage = () => {};
  let toldAt = -Infinity;

  return {
    setUp(tell) { tellPage = tell; },
    show(words) {
      tellPage(words, true);
      toldAt = performance.now();
    },
    // Whether a notice was told a moment ago, so the page's own words should not cover it.
    recent: () => performance.now() - toldAt < RECENT_MS,
  };
})();
