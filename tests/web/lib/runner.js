// The same input given to the headless runner, for the frames the page must show: a script
// with `shot NAME.png` lines run in a scratch play folder, the shots read back by name.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { decodePng } = require('./png');

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (CTest sets it; see cmake/web_build.cmake)`);
  return value;
}

// Runs `lines` to their end in a fresh folder under `scratch`; `shot NAME` writes the shot that
// comes back as NAME.
function runnerShots(scratch, lines) {
  const folder = fs.mkdtempSync(path.join(scratch, 'runner-'));
  fs.copyFileSync(setting('HOOFSTORM_IMAGES_DAT'), path.join(folder, 'images.dat'));
  const script = path.join(folder, 'script.txt');
  const shotsIn = line => line.replace(/^shot (\w+)$/, (_, name) =>
                                       `shot ${path.join(folder, name + '.png')}`);
  fs.writeFileSync(script, lines.map(shotsIn).join('\n') + '\n');
  try {
    execFileSync(setting('HOOFSTORM_HEADLESS_EXE'),
                 ['--dir', folder, '--script', script, '--max-seconds', '300'],
                 { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    // The program may be left running at the end of the script: the time limit ends it.
    if (error.status !== 124) throw error;
  }
  const shots = {};
  for (const name of fs.readdirSync(folder))
    if (name.endsWith('.png'))
      shots[name.slice(0, -4)] = decodePng(fs.readFileSync(path.join(folder, name)));
  return shots;
}

// Script lines that put a menu screen's click point, (mouseX / 2 + 1, mouseY + 1), on (px, py)
// and click there.
function menuClick(px, py) {
  return [`mouse ${2 * (px - 1)} ${py - 1}`, 'click left'];
}

module.exports = { runnerShots, menuClick };
