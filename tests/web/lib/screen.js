// The game's picture as the player sees it: the canvas's part of a screenshot of the page,
// scaled back to the machine's own pixels, compared with the headless runner's frames and read
// as text with the game's font.
'use strict';
const { decodePng } = require('./png');

// Where the game's picture is on the page, in CSS pixels.
async function gameBox(page) {
  return page.$eval('#game', canvas => {
    const box = canvas.getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width, height: box.height,
             pixelsWide: canvas.width, pixelsHigh: canvas.height };
  });
}

async function screenshot(page) {
  return decodePng(await page.screenshot());
}

// The picture at `width` x `height`: each pixel taken from the middle of the area it covers on
// the page, so a sharp scale comes back exactly. `ratio`: device pixels to a CSS pixel.
function scaleBack(shot, box, width, height, ratio = 1) {
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const sy = Math.floor((box.top + (y + 0.5) * box.height / height) * ratio);
    for (let x = 0; x < width; ++x) {
      const sx = Math.floor((box.left + (x + 0.5) * box.width / width) * ratio);
      const from = (sy * shot.width + sx) * 4;
      rgba.set(shot.rgba.subarray(from, from + 4), (y * width + x) * 4);
    }
  }
  return { width, height, rgba };
}

// The game's picture on the page now, at the size of the machine's screen (320 x 200 in the
// graphics mode, 640 x 400 for the text screen).
async function gameScreen(page) {
  const box = await gameBox(page);
  const shot = await screenshot(page);
  const ratio = shot.width / page.viewportSize().width;
  return scaleBack(shot, box, box.pixelsWide, box.pixelsHigh, ratio);
}

// The share of pixels whose colour differs by more than `tolerance` in some channel; pictures of
// different sizes differ wholly.
function differingShare(a, b, tolerance = 8) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let differing = 0;
  for (let p = 0; p < a.width * a.height; ++p) {
    for (let c = 0; c < 3; ++c) {
      if (Math.abs(a.rgba[p * 4 + c] - b.rgba[p * 4 + c]) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return differing / (a.width * a.height);
}

const MOST_DIFFERING = 0.005;  // at most 0.5 % of the pixels

// The characters of one line of text in cells of 8 x `cellHeight` from (x, y), `count` of them,
// read against the font (128 glyphs of 8 bytes): a pixel is ink when it is bright. A cell that
// is no glyph reads as '?'.
function readText(image, font, x, y, count, cellHeight = 16) {
  const rowsPerGlyphRow = cellHeight / 8;
  const ink = (px, py) => {
    const at = (py * image.width + px) * 4;
    return image.rgba[at] + image.rgba[at + 1] + image.rgba[at + 2] > 3 * 96;
  };
  let text = '';
  for (let cell = 0; cell < count; ++cell) {
    const bytes = [];
    for (let row = 0; row < 8; ++row) {
      let bits = 0;
      for (let bit = 0; bit < 8; ++bit)
        if (ink(x + cell * 8 + bit, y + row * rowsPerGlyphRow)) bits |= 0x80 >> bit;
      bytes.push(bits);
    }
    let found = '?';
    for (let code = 32; code < 127; ++code) {
      if (bytes.every((bits, row) => font[code * 8 + row] === bits)) {
        found = String.fromCharCode(code);
        break;
      }
    }
    text += found;
  }
  return text;
}

module.exports = { gameBox, screenshot, gameScreen, differingShare, readText, MOST_DIFFERING };
