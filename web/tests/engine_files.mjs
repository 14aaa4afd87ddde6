// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The web engine's files under Node against orlith-sim's: a state moves both
// ways (saved by one, continued by the other to the same counts, dump,
// picture and state), a file that is no state is refused with orlith-sim's
// reason and changes nothing, and the density map is orlith-sim's, byte for
// byte.
//
// node engine_files.mjs <site folder> <orlith-sim>

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { deflateSync, inflateSync } from 'node:zlib';
import { loadEngine, readBitmap, resealed, stateParts } from './web_support.mjs';

const [site, orlithSim] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const WrapEngine = require(path.join(site, 'engine-api.js'));

let engine;
let folder;
const file = (name) => path.join(folder, name);

// orlith-sim with `args` and its --json report; throws when it fails.
function runOrlithSim(...args) {
  const run = spawnSync(orlithSim, [...args, '--threads', '1', '--json'], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// Continues `state` for `cycles` with every output to compare.
function continueInOrlithSim(state, cycles, name) {
  const outputs = {
    dump: file(`${name}.csv`), shot: file(`${name}.bmp`), density: file(`${name}-density.png`),
    densityCsv: file(`${name}-density.csv`), state: file(`${name}.state`),
  };
  const report = runOrlithSim('--load-state', state, '--cycles', String(cycles),
    '--dump', outputs.dump, '--shot', outputs.shot, '--density', outputs.density,
    '--density-csv', outputs.densityCsv, '--save-state', outputs.state);
  return { report, ...outputs };
}

// Two state files hold the same state: the same content, and pictures that
// unpack to the same pixels.
function assertSameState(ours, theirs, what) {
  const a = stateParts(Buffer.from(ours));
  const b = stateParts(Buffer.from(theirs));
  assert.ok(a.content.equals(b.content), `${what}: the content differs`);
  assert.ok(inflateSync(a.packed).equals(inflateSync(b.packed)), `${what}: the picture differs`);
}

// The engine runs `cycles` more and must be where orlith-sim's continuation
// is: the same saved state, then after the final redraw the same counts,
// dump, picture and, when both count it from the same state (`density`),
// density map.
async function assertContinuesAs(reference, cycles, what, density) {
  assert.equal(engine.run(cycles), cycles);
  assertSameState(await engine.saveState(), readFileSync(reference.state), `${what}, state`);
  engine.redraw();
  assert.equal(engine.cycles(), reference.report.cycles);
  assert.equal(engine.collisions(), reference.report.collisions);
  assert.equal(engine.dump(), readFileSync(reference.dump, 'utf8'));
  const expected = readBitmap(readFileSync(reference.shot)).rgba;
  assert.equal(engine.fieldRgba().findIndex((value, i) => value !== expected[i]), -1,
    `${what}: the picture differs`);
  if (!density) return;
  assert.ok(Buffer.from(engine.densityPng()).equals(readFileSync(reference.density)),
    `${what}: the density map differs`);
  assert.equal(engine.densityCsv(), readFileSync(reference.densityCsv, 'utf8'));
  assert.equal(engine.densitySamples(), reference.report.density_samples);
}

before(async () => {
  folder = mkdtempSync(path.join(tmpdir(), 'orlith-web-files-'));
  engine = WrapEngine(await loadEngine(site));
});

after(() => rmSync(folder, { recursive: true, force: true }));

describe('state files', () => {
  it('continues a state saved by orlith-sim as orlith-sim does', async () => {
    const saved = file('desktop.state');
    runOrlithSim('--particle', 'proton', '--free', '4000', '--flux', '300', '--seed', '42',
      '--cycles', '300', '--save-state', saved);
    const loaded = await engine.loadState(new Blob([readFileSync(saved)]));
    assert.deepEqual(loaded, { ok: true, note: '' });
    assert.equal(engine.particle(), 'proton');
    assert.equal(engine.seed(), '42');
    assert.equal(engine.cycles(), 300);
    assert.equal(engine.fieldText(0), '4000');
    assert.equal(engine.densitySamples(), 0);
    // Loaded and saved again at once, it is the same state.
    assertSameState(await engine.saveState(), readFileSync(saved), 'loaded and saved');
    // Loading starts a new density map, as --load-state does.
    await assertContinuesAs(continueInOrlithSim(saved, 210, 'desktop-on'), 210, 'desktop state', true);
  });

  it('saves a state that orlith-sim continues as the engine does', async () => {
    // A seed above 2^53, which a JavaScript number would not hold.
    const scene = { particle: 'meson', free: '3000', flux: '200', diameter: '0.02',
      step: '0.004', seed: '18446744073709551557' };
    assert.ok(engine.setUp(scene));
    engine.run(250);
    const saved = file('page.state');
    writeFileSync(saved, await engine.saveState());
    // The same as orlith-sim's own state after the same run.
    const own = file('own.state');
    runOrlithSim('--particle', scene.particle, '--free', scene.free, '--flux', scene.flux,
      '--diameter', scene.diameter, '--step', scene.step, '--seed', scene.seed,
      '--cycles', '250', '--save-state', own);
    assertSameState(readFileSync(saved), readFileSync(own), 'the state after 250 cycles');
    // (The engine's density map counts from the scene setup here.)
    await assertContinuesAs(continueInOrlithSim(saved, 170, 'page-on'), 170, 'page state', false);
  });

  it('refuses what is no state with orlith-sim\'s reason and keeps its scene', async () => {
    assert.ok(engine.setUp({ particle: 'electron', free: '2000', flux: '100', diameter: '0.01',
      step: '0.002', seed: '3' }));
    engine.run(40);
    const before = engine.dump();
    const good = Buffer.from(await engine.saveState());
    const { packedAt } = stateParts(good);
    const withPicture = (picture) => {
      const bytes = Buffer.concat([good.subarray(0, packedAt - 4), Buffer.alloc(4), picture]);
      bytes.writeUInt32LE(picture.length, packedAt - 4);
      return resealed(bytes);
    };
    const damaged = Buffer.from(good);
    damaged[packedAt - 100] ^= 1;
    const bad = {
      'a text': Buffer.from('pool,index,x,y,heading,contact\n'),
      'a cut file': good.subarray(0, 1000),
      'a damaged file': damaged,
      'a picture that is no deflate': withPicture(Buffer.from('not packed at all')),
      'a picture too small': withPicture(deflateSync(Buffer.alloc(1000))),
      // 30 MB of zeros pack into 30 kB: the engine stops at the field's size.
      'a picture too large': withPicture(deflateSync(Buffer.alloc(30_000_000))),
    };
    for (const [what, bytes] of Object.entries(bad)) {
      const name = file('bad.state');
      writeFileSync(name, bytes);
      const refused = spawnSync(orlithSim, ['--load-state', name, '--cycles', '1'], { encoding: 'utf8' });
      assert.equal(refused.status, 2, what);
      const reason = refused.stderr.trim().replace(`orlith-sim: --load-state: ${name}: `, '');
      assert.deepEqual(await engine.loadState(new Blob([bytes])), { ok: false, error: reason }, what);
      assert.equal(engine.cycles(), 40, what);
      assert.equal(engine.dump(), before, what);
    }
    // A file larger than any state is refused before it is read.
    const huge = { size: 2 ** 40, arrayBuffer: () => { throw new Error('read'); } };
    assert.deepEqual(await engine.loadState(huge),
      { ok: false, error: 'too large to be a state file' });
  });
});

describe('the density map', () => {
  it('is orlith-sim\'s for the same run, PNG and CSV byte for byte', () => {
    const scene = { particle: 'positron', free: '5000', flux: '500', diameter: '0.01',
      step: '0.002', seed: '11' };
    assert.ok(engine.setUp(scene));
    assert.equal(engine.densitySamples(), 0);
    engine.run(333);
    const png = file('density.png');
    const csv = file('density.csv');
    const report = runOrlithSim('--particle', scene.particle, '--free', scene.free,
      '--flux', scene.flux, '--seed', scene.seed, '--cycles', '333',
      '--density', png, '--density-csv', csv);
    assert.equal(engine.densitySamples(), report.density_samples);
    assert.ok(Buffer.from(engine.densityPng()).equals(readFileSync(png)), 'the PNG differs');
    assert.equal(engine.densityCsv(), readFileSync(csv, 'utf8'));
    // A new scene starts a new map.
    assert.ok(engine.setUp(scene));
    assert.equal(engine.densitySamples(), 0);
  });
});
