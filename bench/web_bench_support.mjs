// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// What the two web benchmarks share: their options, the scene they run, and
// orlith-sim's rate on it, the reference of both.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

// The command line: --particle, --free, --flux, --cycles, --repeat, --site and
// --orlith-sim, with `defaultCycles` for --cycles.
export function readOptions(defaultCycles) {
  const { values } = parseArgs({
    options: {
      particle: { type: 'string', default: 'proton' },
      free: { type: 'string', default: '49500' },
      flux: { type: 'string', default: '500' },
      cycles: { type: 'string', default: String(defaultCycles) },
      repeat: { type: 'string', default: '3' },
      site: { type: 'string', default: 'build/web/site' },
      'orlith-sim': { type: 'string', default: 'build/default/cli/orlith-sim' },
    },
  });
  return {
    cycles: Number(values.cycles),
    repeat: Number(values.repeat),
    site: path.resolve(values.site),
    orlithSim: values['orlith-sim'],
    scene: { particle: values.particle, free: values.free, flux: values.flux,
      diameter: '0.01', step: '0.002', seed: '1' },
  };
}

// orlith-sim --threads 1 on the scene of `options`: its own cycles per
// second, with its field drawn (--shot) or not. It draws the field only for
// an output that shows it; the page always draws it, so both are measured.
export function toolSpeed(options, drawn) {
  const folder = mkdtempSync(path.join(tmpdir(), 'orlith-speed-'));
  try {
    const { scene } = options;
    const run = spawnSync(options.orlithSim, ['--particle', scene.particle, '--free', scene.free,
      '--flux', scene.flux, '--seed', scene.seed, '--cycles', String(options.cycles),
      '--threads', '1', '--json', '--quiet',
      ...(drawn ? ['--shot', path.join(folder, 'shot.bmp')] : [])], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`orlith-sim failed: ${run.stderr}`);
    return JSON.parse(run.stdout).cycles_per_second;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The lines both print: the scene, orlith-sim's two rates, and each of
// `rates` ([label, cycles per second]) as a share of them.
export function printRates(options, tool, drawn, rates) {
  const { scene } = options;
  const share = (speed, of) => `${((100 * speed) / of).toFixed(0)} %`;
  console.log(`${scene.particle}, ${Number(scene.free) + Number(scene.flux)} points, ` +
    `${options.cycles} cycles`);
  console.log(`orlith-sim --threads 1:        ${tool.toFixed(1)} cycles/s`);
  console.log(`orlith-sim --threads 1 --shot: ${drawn.toFixed(1)} cycles/s (the field drawn)`);
  for (const [label, speed] of rates) {
    console.log(`${label}: ${speed.toFixed(1)} cycles/s ` +
      `(${share(speed, tool)}, ${share(speed, drawn)} of the drawn run)`);
  }
}
