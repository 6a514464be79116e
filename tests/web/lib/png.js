// Reads the PNG files of the tests (Chromium's screenshots, the headless runner's shots):
// 8-bit greyscale, RGB or RGBA, not interlaced, into RGBA pixels.
'use strict';
const zlib = require('zlib');

const CHANNELS = { 0: 1, 2: 3, 6: 4 };  // colour type: greyscale, RGB, RGBA

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = CHANNELS[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0)
        throw new Error('a PNG kind these tests do not read');
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  // Each row undone by its filter, each filter a loop of its own: this runs on every look at
  // the page, several times a second. A missing row above or pixel to the left counts as 0.
  const previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : previous;
    const c = channels;
    switch (filter) {
      case 0:
        out.set(line);
        break;
      case 1:
        for (let i = 0; i < c; ++i) out[i] = line[i];
        for (let i = c; i < stride; ++i) out[i] = (line[i] + out[i - c]) & 0xff;
        break;
      case 2:
        for (let i = 0; i < stride; ++i) out[i] = (line[i] + up[i]) & 0xff;
        break;
      case 3:
        for (let i = 0; i < c; ++i) out[i] = (line[i] + (up[i] >> 1)) & 0xff;
        for (let i = c; i < stride; ++i) out[i] = (line[i] + ((out[i - c] + up[i]) >> 1)) & 0xff;
        break;
      case 4:
        for (let i = 0; i < c; ++i) out[i] = (line[i] + up[i]) & 0xff;
        for (let i = c; i < stride; ++i)
          out[i] = (line[i] + paeth(out[i - c], up[i], up[i - c])) & 0xff;
        break;
      default:
        throw new Error(`row filter ${filter} is not one of PNG's`);
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  if (channels === 4) {
    rgba.set(rows);
  } else {
    const green = channels === 3 ? 1 : 0, blue = channels === 3 ? 2 : 0;
    for (let p = 0, q = 0; p < rgba.length; p += 4, q += channels) {
      rgba[p] = rows[q];
      rgba[p + 1] = rows[q + green];
      rgba[p + 2] = rows[q + blue];
      rgba[p + 3] = 255;
    }
  }
  return { width, height, rgba };
}

module.exports = { decodePng };
