// New builds of the page reaching players who come back. The service worker (sw.js) keeps one
// build's files; a new build's worker fills a cache of its own and takes over at once. A page
// that is still getting its files then loads again, from the new build; a page whose game is
// running is never cut off: the bar says a new version is ready and offers Reload, and the next
// start of the game (Reload, Play again, opening the page again) is the new build. Should a
// new worker be left waiting all the same, a page that starts asks it to take over first.
'use strict';
window.hoofstormUpdates = (function () {
  const workers = 'serviceWorker' in navigator && window.isSecureContext;
  // Should the waiting worker not take over, the page starts as it is after this long.
  const TAKE_OVER_MS = 3000;
  // How often a page that stays open asks the server whether there is a new build, at most.
  const LOOK_EVERY_MS = 10 * 60 * 1000;
  let started = false;     // the game has its files: from here on the page is not reloaded
  let tellReady = () => {};
  let told = false;
  let lookedAt = 0;

  function takeOver(worker) {
    worker.postMessage('take over');
  }

  // Once the page has the game's files it stays as it is; before, it loads again from the new
  // worker rather than mix files of two builds.
  function watchTakeOver() {
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (!started) location.reload();
      else say();
    });
  }

  function say() {
    if (told) return;
    told = true;
    tellReady();
  }

  // A worker that has filled its cache while an older build's worker is in charge is a new
  // build ready for the next start.
  function watchInstalling(registration) {
    const installing = registration.installing;
    if (!installing) return;
    installing.addEventListener('statechange', () => {
      if (installing.state === 'installed' && navigator.serviceWorker.controller) say();
    });
  }

  function lookForNewBuild(registration) {
    if (Date.now() - lookedAt < LOOK_EVERY_MS) return;
    lookedAt = Date.now();
    registration.update().catch(() => {});  // offline: another time
  }

  return {
    // Resolves when the game may start: at once when no new build waits; when one does, the
    // page asks it to take over and loads again from it, and this resolves only should that
    // not happen within a few seconds.
    async readyToStart() {
      if (!workers) return;
      watchTakeOver();
      try {
        const registration = await navigator.serviceWorker.getRegistration();
        if (!registration || !registration.waiting || !navigator.serviceWorker.controller) return;
        takeOver(registration.waiting);
        await new Promise(resolve => setTimeout(resolve, TAKE_OVER_MS));
      } catch (problem) {
        // No word from the browser's workers: the page starts as it is.
      }
    },
    // The game has its files. `ready` tells the player a new build is ready; registering the
    // worker also asks the server for a newer one.
    started(register, ready) {
      started = true;
      tellReady = ready;
      if (!workers) return;
      register().then(registration => {
        lookedAt = Date.now();
        if (registration.waiting && navigator.serviceWorker.controller) say();
        watchInstalling(registration);
        registration.addEventListener('updatefound', () => watchInstalling(registration));
        // A page left open for long asks again when it is looked at.
        document.addEventListener('visibilitychange', () => {
          if (!document.hidden) lookForNewBuild(registration);
        });
      }).catch(problem => console.info('Hoofstorm will not be kept for playing offline: ' +
                                       (problem && problem.message || problem)));
    },
    // Reload: a waiting worker takes over first, and the page loads from it.
    async reload() {
      const registration = workers && await navigator.serviceWorker.getRegistration();
      if (registration && registration.waiting) {
        takeOver(registration.waiting);
        // The page loads again once the worker is in charge (controllerchange); should it not
        // come, it loads all the same.
        setTimeout(() => location.reload(), TAKE_OVER_MS);
        navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
      } else {
        location.reload();
      }
    },
  };
})();
