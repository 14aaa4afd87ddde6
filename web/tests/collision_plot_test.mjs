// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The live plot's samples: collisions per cycle between two ticks, none for a
// tick without cycles, a run's start as the new reference without losing
// the samples, a new scene without them, and the mean of the last minute.
//
// node collision_plot_test.mjs <site folder>

import assert from 'node:assert/strict';
import path from 'node:path';
import { it } from 'node:test';
import { pathToFileURL } from 'node:url';

const [site] = process.argv.slice(2);
const { CollisionSamples, plotFigure } = await import(
  pathToFileURL(path.join(site, 'collision-plot.js')).href);

it('samples the collisions per cycle between two ticks', () => {
  const samples = new CollisionSamples();
  samples.clear(100, 40);
  samples.add(300, 140);
  samples.add(300, 140); // stopped between ticks: no sample
  samples.add(400, 240);
  assert.deepEqual(samples.values, [0.5, 1]);
  assert.equal(samples.last(), 1);
  assert.equal(samples.minuteMean(), 0.75);
  // A run starts again after Stop, and after a loaded state's counts.
  samples.clear(1000, 900, true);
  samples.add(1010, 930);
  assert.deepEqual(samples.values, [0.5, 1, 3]);
  // A new scene drops them.
  samples.clear(0, 0);
  assert.deepEqual(samples.values, []);
  assert.equal(samples.last(), 0);
  assert.equal(samples.minuteMean(), 0);
});

it('takes the mean of the last 60 samples, one a second', () => {
  const samples = new CollisionSamples();
  // 10 cycles a second: 5 collisions per cycle for half a minute, then 1.
  let collisions = 0;
  for (let second = 1; second <= 90; second += 1) {
    collisions += 10 * (second <= 30 ? 5 : 1);
    samples.add(second * 10, collisions);
  }
  assert.equal(samples.values.length, 90);
  assert.equal(samples.minuteMean(), 1);
});

it('shows figures with four significant digits', () => {
  assert.equal(plotFigure(0), '0');
  assert.equal(plotFigure(1 / 3), '0.3333');
  assert.equal(plotFigure(1234.5678), '1235');
  assert.equal(plotFigure(2.5), '2.5');
});
