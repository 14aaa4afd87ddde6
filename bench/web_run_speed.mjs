// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compares the cycles per second of the web engines (WebAssembly under Node,
// as in the page's worker: on one thread, and on two where the page may share
// memory) with orlith-sim --threads 1, for the same scene, seed and number of
// cycles, the runs alternating.
//
//   node bench/web_run_speed.mjs [--particle P] [--free N] [--flux N]
//        [--cycles N] [--repeat N] [--site build/web/site]
//        [--orlith-sim build/default/cli/orlith-sim]
//
// Each figure is the fastest of --repeat runs (the least disturbed by other
// work on the machine): the tool's own --json cycles per second, with and
// without its field drawn, and the wall time across the engine's run(N),
// which draws the field as the page does. Defaults: the proton with 49500 free
// granules and 500 flux points (50000 points), 2000 cycles, 3 repeats.

import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { EngineNames, loadEngine } from '../web/tests/web_support.mjs';

const { values: options } = parseArgs({
  options: {
    particle: { type: 'string', default: 'proton' },
    free: { type: 'string', default: '49500' },
    flux: { type: 'string', default: '500' },
    cycles: { type: 'string', default: '2000' },
    repeat: { type: 'string', default: '3' },
    site: { type: 'string', default: 'build/web/site' },
    'orlith-sim': { type: 'string', default: 'build/default/cli/orlith-sim' },
  },
});
const cycles = Number(options.cycles);
const seed = '1';
const scene = { particle: options.particle, free: options.free, flux: options.flux,
  diameter: '0.01', step: '0.002', seed };

const require = createRequire(import.meta.url);
const WrapEngine = require(path.resolve(options.site, 'engine-api.js'));
const engines = await Promise.all(EngineNames.map(async (name) =>
  WrapEngine(await loadEngine(path.resolve(options.site), name))));

// orlith-sim draws its field only for an output that shows it (such as
// --shot); the page always draws it. Both are measured.
const shot = path.join(mkdtempSync(path.join(tmpdir(), 'orlith-speed-')), 'shot.bmp');

function toolSpeed(drawn) {
  const run = spawnSync(options['orlith-sim'], ['--particle', scene.particle, '--free', scene.free,
    '--flux', scene.flux, '--seed', seed, '--cycles', String(cycles), '--threads', '1', '--json',
    '--quiet', ...(drawn ? ['--shot', shot] : [])], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`orlith-sim failed: ${run.stderr}`);
  return JSON.parse(run.stdout).cycles_per_second;
}

function engineSpeed(engine) {
  if (!engine.setUp(scene)) throw new Error('the engine refused the scene');
  const began = process.hrtime.bigint();
  const done = engine.run(cycles);
  const seconds = Number(process.hrtime.bigint() - began) / 1e9;
  if (done !== cycles) throw new Error(`the engine ran ${done} of ${cycles} cycles`);
  return cycles / seconds;
}

let tool = 0;
let drawn = 0;
const web = EngineNames.map(() => 0);
for (let i = 0; i < Number(options.repeat); i += 1) {
  tool = Math.max(tool, toolSpeed(false));
  drawn = Math.max(drawn, toolSpeed(true));
  engines.forEach((engine, e) => { web[e] = Math.max(web[e], engineSpeed(engine)); });
}
rmSync(path.dirname(shot), { recursive: true, force: true });
const share = (speed, of) => `${((100 * speed) / of).toFixed(0)} %`;
console.log(`${scene.particle}, ${Number(scene.free) + Number(scene.flux)} points, ${cycles} cycles`);
console.log(`orlith-sim --threads 1:        ${tool.toFixed(1)} cycles/s`);
console.log(`orlith-sim --threads 1 --shot: ${drawn.toFixed(1)} cycles/s (the field drawn)`);
['web engine, 1 thread (Node): ', 'web engine, 2 threads (Node):'].forEach((label, e) => {
  console.log(`${label}  ${web[e].toFixed(1)} cycles/s ` +
    `(${share(web[e], tool)}, ${share(web[e], drawn)} of the drawn run)`);
});
// The two-thread engine's worker would keep Node running.
process.exit(0);
