// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The live plot of collisions per cycle: one sample at each one-second tick
// of a run (the collisions since the previous figures over the cycles since
// them), kept for the scene until Reset or a loaded state, the latest
// samples drawn as a line on a small canvas, with the last value and the mean
// of the last minute.

// Ticks come once a second: a minute is 60 samples.
const MinuteSamples = 60;

export class CollisionSamples {
  constructor() {
    this.clear(0, 0);
  }

  // A new scene, or a run starting: the figures the next sample counts from.
  // With `keep` false (a new scene) the samples so far are dropped.
  clear(cycles, collisions, keep = false) {
    if (!keep) this.values = [];
    this.cycles = cycles;
    this.collisions = collisions;
  }

  // The figures at a tick; nothing is added when no cycle ran since the last.
  add(cycles, collisions) {
    if (cycles > this.cycles) {
      this.values.push((collisions - this.collisions) / (cycles - this.cycles));
    }
    this.cycles = cycles;
    this.collisions = collisions;
  }

  last() {
    return this.values.length === 0 ? 0 : this.values[this.values.length - 1];
  }

  minuteMean() {
    const minute = this.values.slice(-MinuteSamples);
    return minute.length === 0 ? 0 : minute.reduce((sum, value) => sum + value, 0) / minute.length;
  }
}

// The figure as the fields show it: four significant digits.
export function plotFigure(value) {
  return value === 0 ? '0' : String(Number(value.toPrecision(4)));
}

// Draws the latest samples, one per canvas pixel column from the right, on a
// scale from 0 to a bit above their largest value (which the top-left corner
// shows, above the line), in the colours of the panel.
export function drawPlot(canvas, samples) {
  const ratio = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width * ratio));
  const height = Math.max(1, Math.round(box.height * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const context = canvas.getContext('2d');
  context.fillStyle = '#63707c';
  context.fillRect(0, 0, width, height);
  const shown = samples.values.slice(-Math.round(box.width));
  if (shown.length === 0) return;
  const largest = Math.max(...shown);
  const top = largest * 1.3 || 1;
  const step = width / Math.max(1, Math.round(box.width) - 1);
  context.strokeStyle = '#f2eaac';
  context.lineWidth = ratio;
  context.beginPath();
  shown.forEach((value, i) => {
    const x = width - (shown.length - 1 - i) * step;
    const y = height - (value / top) * height;
    if (i === 0) context.moveTo(x, y);
    else context.lineTo(x, y);
  });
  if (shown.length === 1) context.lineTo(width - step, height - (shown[0] / top) * height);
  context.stroke();
  context.fillStyle = '#dfeff9';
  context.font = `${11 * ratio}px sans-serif`;
  context.textBaseline = 'top';
  context.fillText(plotFigure(largest), 3 * ratio, 2 * ratio);
}
