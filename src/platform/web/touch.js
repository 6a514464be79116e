// The page on a touch screen: a finger on the picture is the mouse (the game's web backend
// turns it into the left button, or a key on the text screen), and buttons beside the picture
// (layout.js places them) give what a phone has no keys for: the device's own keyboard for
// names and level codes, Esc, Enter, and the right button that changes the crosshair.
'use strict';
(function () {
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
  const ESCAPE_ASKS_MS = 3000;

  // The running program; none before it starts or once it has ended.
  function game() {
    const module = window.Module;
    return module && module.calledRun && !module.ended && module._hoofstormTouch ? module : null;
  }

  function key(code) {
    const module = game();
    if (module) module._hoofstormKey(code);
  }

  // What of a text reaches the game: the characters of 7-bit ASCII its font has, an accented
  // letter as the letter without its accent; anything else does not get through.
  function asTyped(text) {
    let typed = '';
    for (const character of text.normalize('NFD')) {
      const code = character.codePointAt(0);
      if (code >= 32 && code < 127) typed += character;
    }
    return typed;
  }

  // The field the device's keyboard types into. The game is given what the field holds as the
  // player sees it typed, however the keyboard puts it there: letter by letter, a word composed
  // and changed as it goes (a predictive keyboard), a word replaced by a correction, a
  // suggestion picked, a deletion. After each change the field's text is set beside what the
  // game was given so far: Backspaces take the game back to where the two part, and the rest is
  // typed. The field starts with one space that is not the player's, so a keyboard's Backspace
  // always has something to delete; deleting it is a Backspace for the game. Keys a keyboard
  // sends as keys (Enter on most, a hardware keyboard's) reach the game through its own key
  // handler; a virtual keyboard's key code 229 is left alone there.
  const KEPT = ' ';
  function watchTypingField(field) {
    let given = '';      // the field's text as the game has been given it
    let wanted = false;  // the game waits for typed text
    let composing = false;

    function reset() {
      field.value = KEPT;
      field.setSelectionRange(KEPT.length, KEPT.length);
      given = '';
    }

    function sync() {
      const value = field.value;
      const before = given;
      const keptGone = !value.startsWith(KEPT);
      const text = asTyped(keptGone ? value : value.slice(KEPT.length));
      let same = 0;
      while (same < given.length && same < text.length && given[same] === text[same]) ++same;
      for (let i = same; i < given.length; ++i) key(8);
      for (const character of text.slice(same)) key(character.charCodeAt(0));
      given = text;
      if (keptGone) {
        if (before === '' && text === '' && !composing) key(8);  // Backspace, nothing typed
        if (!composing) {
          field.value = KEPT + value;
          field.setSelectionRange(field.value.length, field.value.length);
        }
      }
      // Outside a text field each key stands alone: the field is emptied as it goes.
      if (!wanted && !composing) reset();
    }

    field.addEventListener('focus', () => { if (!composing) reset(); });
    field.addEventListener('compositionstart', () => { composing = true; });
    field.addEventListener('compositionend', () => {
      composing = false;
      sync();
    });
    // A keyboard may drop its composition without a word: each change says whether it is one.
    field.addEventListener('input', event => {
      composing = event.isComposing || event.inputType === 'insertCompositionText';
      sync();
    });
    field.addEventListener('beforeinput', event => {
      if (event.inputType === 'insertLineBreak' && event.cancelable) {
        event.preventDefault();
        sync();
        key(13);
      }
    });
    // Keys that edit text (a tablet's own keyboard, or a virtual one that sends some as keys)
    // edit the field like any other typing, so the game's text stays the field's: the game's
    // key handler on the document never sees them. Enter on any keyboard finishes what is in
    // the field first, then reaches the game as a key.
    field.addEventListener('keydown', event => {
      if (event.key === 'Enter') sync();
      const editing = event.key === 'Backspace' || event.key === 'Delete' ||
                      (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey);
      if (editing) event.stopPropagation();
    });

    return {
      // The game began or ceased to wait for typed text. What was typed while it got ready is
      // waiting for it already, so the field goes on as it is; once the game no longer waits,
      // the device's keyboard goes away and the field starts anew.
      textWanted(now) {
        if (now === wanted) return;
        wanted = now;
        document.getElementById('keyboard').classList.toggle('wanted', now);
        if (now) return;
        if (document.activeElement === field) field.blur();
        composing = false;
        reset();
      },
      wanted: () => wanted,
      beforeKey: sync,
    };
  }

  // A finger on the picture; the first finger only, the others rest. While the game waits for
  // typed text, a tap on the picture brings up the device's keyboard.
  function watchFingers(stage, typing, field) {
    let finger = null;
    const send = (phase, event) => {
      const module = game();
      if (module) module._hoofstormTouch(phase, event.clientX, event.clientY);
    };
    stage.addEventListener('pointerdown', event => {
      if (event.pointerType === 'mouse' || finger !== null) return;
      event.preventDefault();  // no mouse events made up after it, no focus moving
      if (typing.wanted()) field.focus({ preventScroll: true });
      finger = event.pointerId;
      stage.setPointerCapture(finger);
      send(0, event);
    });
    stage.addEventListener('pointermove', event => {
      if (event.pointerId === finger) send(1, event);
    });
    const lift = event => {
      if (event.pointerId !== finger) return;
      finger = null;
      send(2, event);
    };
    stage.addEventListener('pointerup', lift);
    stage.addEventListener('pointercancel', lift);
  }

  // Esc ends the game on its main menu: there a first tap asks in the bar, and a second tap
  // within a few seconds quits.
  function escapeButton(bar) {
    let askedAt = -Infinity;
    return () => {
      const module = game();
      if (!module) return;
      const now = performance.now();
      if (module._hoofstormEscapeEndsProgram() && now - askedAt >= ESCAPE_ASKS_MS) {
        askedAt = now;
        bar.hint('Tap Esc again to quit', ESCAPE_ASKS_MS);
        return;
      }
      askedAt = -Infinity;
      bar.hint(null);
      key(27);
    };
  }

  function watchButtons(field, typing, bar) {
    const keyboard = document.getElementById('keyboard');
    keyboard.addEventListener('click', () => {
      if (document.activeElement === field) field.blur();
      else field.focus({ preventScroll: true });
    });
    field.addEventListener('focus', () => keyboard.setAttribute('aria-pressed', 'true'));
    field.addEventListener('blur', () => keyboard.setAttribute('aria-pressed', 'false'));
    const buttons = [['escape', escapeButton(bar)],
                     ['enter', () => { typing.beforeKey(); key(13); }],
                     ['crosshair', () => { const m = game(); if (m) m._hoofstormRightClick(); }]];
    for (const [id, act] of buttons) {
      const button = document.getElementById(id);
      // Pressed without taking the focus, so the device's keyboard stays up while typing.
      button.addEventListener('pointerdown', event => event.preventDefault());
      button.addEventListener('click', act);
    }
  }

  let typing = { textWanted() {} };
  // `bar`: the page's bar, with hint(text, ms) for a passing word (null takes it away).
  function setUp(bar) {
    if (!touchScreen) return;
    document.body.classList.add('touch');
    document.getElementById('controls').hidden = false;
    const field = document.getElementById('typing');
    typing = watchTypingField(field);
    watchFingers(document.getElementById('stage'), typing, field);
    watchButtons(field, typing, bar);
  }

  window.hoofstormTouch = {
    touchScreen,
    setUp,
    textWanted: wanted => typing.textWanted(wanted),
  };
})();
