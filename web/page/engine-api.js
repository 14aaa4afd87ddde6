// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The engine's C functions as a small JavaScript object, for the page's worker
// (importScripts) and for Node (require). `module` is the instance that the
// factory OrlithEngine() of orlith-engine.js resolves to.
(function (root) {
  'use strict';

  // The particles in the order of their numbers 1 to 4.
  const Particles = ['positron', 'electron', 'meson', 'proton'];

  function WrapEngine(module) {
    const setUp = module.cwrap('OrlithSetUp', 'number',
      ['number', 'string', 'string', 'string', 'string', 'string']);
    const run = module.cwrap('OrlithRun', 'number', ['number']);
    const text = (name) => module.cwrap(name, 'string', ['number']);
    const fieldText = text('OrlithFieldText');
    const fieldNote = text('OrlithFieldNote');
    const elapsedText = text('OrlithElapsedText');
    const dump = module.cwrap('OrlithDump', 'string', []);
    return {
      // Builds a scene from { particle (name), free, flux, diameter, step,
      // seed (decimal text) }; false when the particle or seed is no such.
      setUp(scene) {
        const kind = Particles.indexOf(scene.particle) + 1;
        return kind > 0 && setUp(kind, scene.free, scene.flux, scene.diameter, scene.step,
          String(scene.seed)) === 1;
      },
      run: (cycles) => run(cycles),
      redraw: () => module._OrlithRedraw(),
      cycles: () => module._OrlithCycles(),
      collisions: () => module._OrlithCollisions(),
      total: () => module._OrlithTotal(),
      // Field 0 Free, 1 Flux, 2 Diameter, 3 Step: the value used, and why
      // what was typed was replaced ('' when it was kept).
      fieldText,
      fieldNote,
      elapsedText,
      dump,
      width: () => module._OrlithFieldWidth(),
      height: () => module._OrlithFieldHeight(),
      // A copy of the field's pixels as RGBA, rows from the top.
      fieldRgba() {
        const pointer = module._OrlithFieldRgba();
        const size = module._OrlithFieldWidth() * module._OrlithFieldHeight() * 4;
        return new Uint8ClampedArray(module.HEAPU8.buffer, pointer, size).slice();
      },
    };
  }

  WrapEngine.Particles = Particles;
  if (typeof module === 'object' && module.exports) {
    module.exports = WrapEngine;
  } else {
    root.WrapEngine = WrapEngine;
  }
})(this);
