// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Compares the cycles per second of the web engines (WebAssembly under Node,
// as in the page's worker: on one thread, and on up to four where the page
// may share memory) with orlith-sim --threads 1, for the same scene, seed and
// number of cycles, the runs alternating.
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

import { createRequire } from 'node:module';
import path from 'node:path';
import { EngineNames, loadEngine } from '../web/tests/web_support.mjs';
import { printRates, readOptions, toolSpeed } from './web_bench_support.mjs';

const options = readOptions(2000);
const { cycles, scene } = options;
const require = createRequire(import.meta.url);
const WrapEngine = require(path.join(options.site, 'engine-api.js'));
const engines = await Promise.all(EngineNames.map(async (name) =>
  WrapEngine(await loadEngine(options.site, name))));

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
for (let i = 0; i < options.repeat; i += 1) {
  tool = Math.max(tool, toolSpeed(options, false));
  drawn = Math.max(drawn, toolSpeed(options, true));
  engines.forEach((engine, e) => { web[e] = Math.max(web[e], engineSpeed(engine)); });
}
printRates(options, tool, drawn, engines.map((engine, e) =>
  [`web engine, ${engine.threads()} thread(s) (Node)`, web[e]]));
// The threaded engine's workers would keep Node running.
process.exit(0);
