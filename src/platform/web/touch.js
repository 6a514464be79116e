// The page on a touch screen: a finger on the picture is the mouse (the game's web backend
// turns it into the left button, or a key on the text screen), and a row of buttons beside the
// picture gives what a phone has no keys for: the device's own keyboard for names and level
// codes, Esc, Enter, and the right button that changes the crosshair. The page's layout asks
// `touchLayout` where the picture, the buttons and the bar go.
'use strict';
(function () {
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches;
  const SIDE_WIDTH = 150;     // the column beside the picture in landscape, CSS px
  const ROW_HEIGHT = 64;      // the row of buttons below the picture in portrait
  const COLUMN_HEIGHT = 240;  // the four buttons one above the other in landscape
  const BAR_HEIGHT = 40;

  function game() {
    const module = window.Module;
    return module && module.calledRun && module._hoofstormTouch ? module : null;
  }

  // Where the picture's stage, the buttons and the bar go in a page `width` x `height`, CSS px:
  // portrait, the picture across the whole width with the buttons and the bar below; landscape,
  // the picture the whole height with the buttons and the bar in a column at its side, the
  // picture giving up width only where the column would not fit beside it.
  function touchLayout(width, height, full) {
    const bar = full ? 0 : BAR_HEIGHT;
    if (width < height) {
      const stageHeight = Math.max(0, Math.min(Math.floor(width * 3 / 4), height - ROW_HEIGHT - bar));
      return { portrait: true,
               stage: { left: 0, top: 0, width, height: stageHeight },
               controls: { left: 0, top: stageHeight, width, height: ROW_HEIGHT },
               bar: { left: 0, top: stageHeight + ROW_HEIGHT, width, height: height - stageHeight - ROW_HEIGHT } };
    }
    const stageWidth = Math.max(0, Math.min(Math.floor(height * 4 / 3), width - SIDE_WIDTH));
    const side = width - stageWidth;
    return { portrait: false,
             stage: { left: 0, top: 0, width: stageWidth, height },
             controls: { left: stageWidth, top: 0, width: side, height: full ? height : COLUMN_HEIGHT },
             bar: { left: stageWidth, top: COLUMN_HEIGHT, width: side,
                    height: Math.max(0, height - COLUMN_HEIGHT) } };
  }

  function place(element, rect) {
    element.style.left = rect.left + 'px';
    element.style.top = rect.top + 'px';
    element.style.width = rect.width + 'px';
    element.style.height = rect.height + 'px';
  }

  // Lays out the stage, the buttons and the bar for a touch screen; false where the page is not
  // on one (the page keeps its own layout then).
  function layOutForTouch(stage, bar, full) {
    if (!touchScreen) return false;
    const areas = touchLayout(window.innerWidth, window.innerHeight, full);
    document.body.classList.toggle('portrait', areas.portrait);
    document.body.classList.toggle('landscape', !areas.portrait);
    place(stage, areas.stage);
    place(document.getElementById('controls'), areas.controls);
    place(bar, areas.bar);
    return true;
  }

  // Characters of 7-bit ASCII the game's font has; anything else does not get through.
  function typeText(text) {
    const module = game();
    if (!module || !text) return;
    for (const character of text) {
      const code = character.charCodeAt(0);
      if (character.length === 1 && code >= 32 && code < 127) module._hoofstormKey(code);
    }
  }

  function key(code) {
    const module = game();
    if (module) module._hoofstormKey(code);
  }

  // The field the device's keyboard types into. It holds one space and nothing more, so a
  // keyboard's Backspace always has something to delete; what is typed goes to the game as it
  // comes. A virtual keyboard sends key code 229 with its keydown, which the game's key handler
  // leaves alone, and the characters with the input events; keys it does send as keys
  // (Backspace, Enter on most) reach the game through that handler and never the field.
  const KEPT = ' ';
  function watchTypingField(field) {
    const reset = () => {
      field.value = KEPT;
      field.setSelectionRange(KEPT.length, KEPT.length);
    };
    let composing = false;
    field.addEventListener('focus', reset);
    field.addEventListener('compositionstart', () => { composing = true; });
    field.addEventListener('compositionend', event => {
      composing = false;
      typeText(event.data);
      reset();
    });
    field.addEventListener('beforeinput', event => {
      if (composing || event.isComposing || !event.cancelable) return;
      if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') {
        typeText(event.data || (event.dataTransfer && event.dataTransfer.getData('text/plain')));
      } else if (event.inputType === 'deleteContentBackward') {
        key(8);
      } else if (event.inputType === 'insertLineBreak') {
        key(13);
      } else {
        return;
      }
      event.preventDefault();
    });
    // What beforeinput could not hold back (a browser that does not let it) is read off the
    // field instead: characters added after the kept space, or the space deleted.
    field.addEventListener('input', () => {
      if (composing) return;
      const value = field.value;
      if (value.startsWith(KEPT)) typeText(value.slice(KEPT.length));
      else if (value.length < KEPT.length) key(8);
      reset();
    });
  }

  // A finger on the picture; the first finger only, the others rest.
  function watchFingers(stage) {
    let finger = null;
    const send = (phase, event) => {
      const module = game();
      if (module) module._hoofstormTouch(phase, event.clientX, event.clientY);
    };
    stage.addEventListener('pointerdown', event => {
      if (event.pointerType === 'mouse' || finger !== null) return;
      event.preventDefault();  // no mouse events made up after it, no focus moving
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

  function watchButtons(field) {
    const keyboard = document.getElementById('keyboard');
    keyboard.addEventListener('click', () => {
      if (document.activeElement === field) field.blur();
      else field.focus({ preventScroll: true });
    });
    field.addEventListener('focus', () => keyboard.setAttribute('aria-pressed', 'true'));
    field.addEventListener('blur', () => keyboard.setAttribute('aria-pressed', 'false'));
    const buttons = [['escape', () => key(27)], ['enter', () => key(13)],
                     ['crosshair', () => { const m = game(); if (m) m._hoofstormRightClick(); }]];
    for (const [id, act] of buttons) {
      const button = document.getElementById(id);
      // Pressed without taking the focus, so the device's keyboard stays up while typing.
      button.addEventListener('pointerdown', event => event.preventDefault());
      button.addEventListener('click', act);
    }
  }

  if (touchScreen) {
    document.body.classList.add('touch');
    document.getElementById('controls').hidden = false;
    const field = document.getElementById('typing');
    watchTypingField(field);
    watchFingers(document.getElementById('stage'));
    watchButtons(field);
  }
  window.hoofstormTouch = { layOutForTouch };
})();
