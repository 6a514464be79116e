// Where things go on the page: the picture's stage, the bar and (on a touch screen) the
// buttons, and the picture's size in its stage. Plain functions of the sizes they are given;
// the page (index.html) applies them.
'use strict';
(function (exports) {
  // Sizes in CSS px.
  const DESKTOP_BAR = 40;
  const DESKTOP_BAR_TWO_ROWS = 72;  // the words above the buttons, where one row has no room
  const BUTTON_ROW = 64;      // upright: the row of buttons at the bottom, under the thumbs
  const WATCH_ROWS = 120;     // upright, watching a replay: two rows of four
  const UPRIGHT_BAR = 112;    // upright: the bar above them, two lines and a row of buttons
  const SIDE_LEAST = 150;     // sideways: a column beside the picture holds bar and buttons
  const SIDE_BUTTONS = 128;   // its foot: two rows of two buttons
  const SIDE_WATCH = 232;     // watching a replay: four rows of two
  const NARROW_SIDE = 104;    // sideways on a near-4:3 screen: a column of buttons only,
  const UNDER_BAR = 52;       // and the bar in a band under the picture

  // The page's parts in a page `width` x `height`, CSS px: { kind, stage, bar, controls }, each
  // part { left, top, width, height } (no controls without touch). On a desktop the picture's
  // stage is the page above a thin bar. On a touch screen, upright: the buttons along the
  // bottom where the thumbs are, the bar above them, the stage the rest. Sideways: the stage
  // the whole height at 4:3, a column beside it with the bar and, at its foot, the buttons;
  // where the screen is too near 4:3 for that column (a tablet), the stage gives up a little
  // width to a narrow column of buttons and a little height to the bar under it. In full screen
  // there is no bar. `watching`: a replay is watched, and the watcher's eight buttons take the
  // place of the game's four. `twoRows`: the desktop's bar holds its words above its buttons.
  function pageAreas(width, height, touch, full, watching, twoRows = false) {
    if (!touch) {
      const bar = full ? 0 : (twoRows ? DESKTOP_BAR_TWO_ROWS : DESKTOP_BAR);
      return { kind: 'desktop',
               stage: { left: 0, top: 0, width, height: height - bar },
               bar: { left: 0, top: height - bar, width, height: bar } };
    }
    if (width < height) {
      const bar = full ? 0 : UPRIGHT_BAR;
      const row = watching ? WATCH_ROWS : BUTTON_ROW;
      const stageHeight = Math.max(0, height - row - bar);
      return { kind: 'upright',
               stage: { left: 0, top: 0, width, height: stageHeight },
               bar: { left: 0, top: stageHeight, width, height: bar },
               controls: { left: 0, top: height - row, width, height: row } };
    }
    const filled = Math.floor(height * 4 / 3);
    if (width - filled >= SIDE_LEAST) {
      const side = width - filled;
      const buttons = Math.min(height, watching ? SIDE_WATCH : SIDE_BUTTONS);
      return { kind: 'sideways',
               stage: { left: 0, top: 0, width: filled, height },
               bar: { left: filled, top: 0, width: side, height: full ? 0 : height - buttons },
               controls: { left: filled, top: height - buttons, width: side, height: buttons } };
    }
    const stageWidth = Math.max(0, width - NARROW_SIDE);
    const bar = full ? 0 : UNDER_BAR;
    return { kind: 'narrow',
             stage: { left: 0, top: 0, width: stageWidth, height: height - bar },
             bar: { left: 0, top: height - bar, width: stageWidth, height: bar },
             controls: { left: stageWidth, top: 0, width: NARROW_SIDE, height } };
  }

  // The text screen, 640 x 400, shown as 4:3 the way a monitor showed it: its pixels 1.2 times
  // as tall as wide.
  const TEXT_WIDTH = 640, TEXT_HEIGHT = 400;
  const textDown = across => Math.round(across * 1.2);
  // A touch screen takes whole factors only while they give at least this share of the size
  // that fills the stage: a phone's screen is too small to give up more.
  const WHOLE_SHARE_LEAST = 7 / 8;

  // The picture's size in a stage of `areaWidth` x `areaHeight` device pixels, in device
  // pixels; `text`: the text screen, else the game's 320 x 200. Every pixel of the game the
  // same size: a whole multiple of 320 x 240 (the text screen's pixels a whole number across
  // and the nearest whole number to 1.2 times it down, so every stroke of every letter is as
  // wide as the others) when one fits, else as large as fits at 4:3. On a touch screen the
  // whole multiple only when it is nearly as large as the stage allows.
  function pictureSize(areaWidth, areaHeight, text, touch) {
    let filled;
    if (areaWidth * 3 > areaHeight * 4)
      filled = { width: Math.floor(areaHeight * 4 / 3), height: areaHeight };
    else
      filled = { width: areaWidth, height: Math.floor(areaWidth * 3 / 4) };
    let whole = null;
    if (text) {
      for (let across = Math.floor(areaWidth / TEXT_WIDTH); across >= 1 && !whole; --across)
        if (TEXT_HEIGHT * textDown(across) <= areaHeight)
          whole = { width: TEXT_WIDTH * across, height: TEXT_HEIGHT * textDown(across) };
    } else {
      const times = Math.floor(Math.min(areaWidth / 320, areaHeight / 240));
      if (times >= 1) whole = { width: 320 * times, height: 240 * times };
    }
    if (whole && (!touch || whole.width >= filled.width * WHOLE_SHARE_LEAST)) return whole;
    return filled;
  }

  exports.hoofstormLayout = { pageAreas, pictureSize, TEXT_WIDTH };
})(typeof window !== 'undefined' ? window : module.exports);
