// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The web engines under Node (on one thread and on up to four) against
// orlith-sim: for each case, the same particle, texts, seed and cycles give
// the same counts, the same texts and
// correction notes, the same final state (the --dump text, byte for byte) and
// the same field picture (the --shot bitmap, pixel for pixel).
//
// node engine_identity.mjs <site folder> <orlith-sim>

import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { EngineNames, loadEngine, readBitmap } from './web_support.mjs';

const [site, orlithSim] = process.argv.slice(2);
if (!existsSync(orlithSim)) {
  console.error(`${orlithSim} is missing: the reference is the desktop build's orlith-sim ` +
    '(cmake --preset default && cmake --build build/default --target orlith-sim)');
  process.exit(1);
}
const require = createRequire(import.meta.url);
const WrapEngine = require(path.join(site, 'engine-api.js'));

// A few seeds and every particle; texts that the setup keeps, and texts that
// it replaces (with a note), so that the corrections are compared too.
const Cases = [
  { particle: 'positron', free: '3000', flux: '200', diameter: '0.01', step: '0.002', seed: '1', cycles: 400 },
  { particle: 'electron', free: '50', flux: '250', diameter: '0.02', step: '0.004', seed: '18446744073709551615', cycles: 300 },
  { particle: 'meson', free: '5000', flux: '1000', diameter: '0.3', step: 'x', seed: '42', cycles: 250 },
  { particle: 'proton', free: '20000', flux: '500', diameter: '0.01', step: '0.002', seed: '42', cycles: 200 },
  // Number forms that the texts are read and written in: a leading point, an
  // exponent, a subnormal, too many digits, a value beyond a double.
  { particle: 'positron', free: '1e3', flux: '0', diameter: '.02', step: '1e-3', seed: '9', cycles: 30 },
  { particle: 'electron', free: '2000', flux: '100', diameter: '1e-310', step: '0.0033333333333333335', seed: '9', cycles: 30 },
  { particle: 'meson', free: '2000', flux: '100', diameter: '1e400', step: '-0.002', seed: '9', cycles: 30 },
];

const FieldKeys = ['free', 'flux', 'diameter_text', 'step_text'];
const OptionNames = ['--free', '--flux', '--diameter', '--step'];

let failures = 0;
function expectEqual(what, actual, expected) {
  if (actual === expected) return;
  failures += 1;
  if (typeof actual === 'string' && actual.includes('\n')) {
    // A long text: its first line that differs.
    const ours = actual.split('\n');
    const theirs = String(expected).split('\n');
    const line = ours.findIndex((text, i) => text !== theirs[i]);
    console.error(`${what}, line ${line + 1}: web ${JSON.stringify(ours[line])}, ` +
      `orlith-sim ${JSON.stringify(theirs[line])}`);
    return;
  }
  console.error(`${what}: web ${JSON.stringify(actual)}, orlith-sim ${JSON.stringify(expected)}`);
}

const folder = mkdtempSync(path.join(tmpdir(), 'orlith-web-'));
try {
  const engines = await Promise.all(EngineNames.map(async (engineName) =>
    ({ engineName, engine: WrapEngine(await loadEngine(site, engineName)) })));
  for (const scene of Cases) {
    const shot = path.join(folder, 'shot.bmp');
    const dump = path.join(folder, 'dump.csv');
    // The corrections come on standard error: "orlith-sim: --free: 50 is
    // below the minimum 1000". (No --quiet: it leaves them out.)
    const run = spawnSync(orlithSim, [
      '--particle', scene.particle, '--free', scene.free, '--flux', scene.flux,
      '--diameter', scene.diameter, '--step', scene.step, '--seed', scene.seed,
      '--cycles', String(scene.cycles), '--threads', '1', '--json',
      '--shot', shot, '--dump', dump,
    ], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`orlith-sim failed (${run.status}): ${run.stderr}`);
    const report = JSON.parse(run.stdout);
    const bitmap = readBitmap(readFileSync(shot));
    const dumped = readFileSync(dump, 'utf8');

    for (const { engineName, engine } of engines) {
      const name = `${engineName}, ${scene.particle} seed ${scene.seed}`;
      if (!engine.setUp(scene)) throw new Error(`${name}: the engine refused the scene`);
      const done = engine.run(scene.cycles);
      engine.redraw();
      expectEqual(`${name}: cycles run`, done, scene.cycles);
      expectEqual(`${name}: cycles`, engine.cycles(), report.cycles);
      expectEqual(`${name}: collisions`, engine.collisions(), report.collisions);
      expectEqual(`${name}: total`, engine.total(), report.total);
      FieldKeys.forEach((key, field) => {
        expectEqual(`${name}: ${key}`, engine.fieldText(field), String(report[key]));
        const prefix = `orlith-sim: ${OptionNames[field]}: `;
        const line = run.stderr.split('\n').find((l) => l.startsWith(prefix));
        expectEqual(`${name}: note of ${OptionNames[field]}`, engine.fieldNote(field),
          line === undefined ? '' : line.slice(prefix.length));
      });
      expectEqual(`${name}: dump`, engine.dump(), dumped);

      expectEqual(`${name}: width`, engine.width(), bitmap.width);
      expectEqual(`${name}: height`, engine.height(), bitmap.height);
      const pixels = engine.fieldRgba();
      const differing = pixels.findIndex((value, i) => value !== bitmap.rgba[i]);
      expectEqual(`${name}: first differing RGBA byte`, differing, -1);
      console.log(`${name}: ${report.cycles} cycles, ${report.collisions} collisions`);
    }
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
if (failures > 0) {
  console.error(`${failures} difference(s)`);
  process.exit(1);
}
// The threaded engine's workers would keep Node running.
process.exit(0);
