// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The engine's C functions as a small JavaScript object, for the page's worker
// (importScripts) and for Node (require). `module` is the instance that the
// factory OrlithEngine() of orlith-engine.js resolves to.
(function (root) {
  'use strict';

  // The particles in the order of their numbers 1 to 4.
  const Particles = ['positron', 'electron', 'meson', 'proton'];

  // A state file's field picture is packed in zlib's format ("deflate" to
  // the browser's streams), which the browser packs and unpacks itself.
  async function pack(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // What `packed` unpacks to, or null when it does not unpack to exactly
  // `size` bytes. It stops reading past `size`: a small file must not make
  // the page unpack gigabytes.
  async function unpack(packed, size) {
    const reader = new Blob([packed]).stream()
      .pipeThrough(new DecompressionStream('deflate')).getReader();
    const bytes = new Uint8Array(size);
    let filled = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (value.length > size - filled) {
          await reader.cancel();
          return null;
        }
        bytes.set(value, filled);
        filled += value.length;
      }
    } catch {
      return null;
    }
    return filled === size ? bytes : null;
  }

  function WrapEngine(module) {
    const setUp = module.cwrap('OrlithSetUp', 'number',
      ['number', 'string', 'string', 'string', 'string', 'string']);
    const run = module.cwrap('OrlithRun', 'number', ['number']);
    const text = (name) => module.cwrap(name, 'string', ['number']);
    const fieldText = text('OrlithFieldText');
    const fieldNote = text('OrlithFieldNote');
    const elapsedText = text('OrlithElapsedText');
    const dump = module.cwrap('OrlithDump', 'string', []);
    const heapText = (name) => module.cwrap(name, 'string', []);
    const stateError = heapText('OrlithStateError');
    const loadNote = heapText('OrlithLoadNote');
    const seed = heapText('OrlithSeed');
    const densityCsv = heapText('OrlithDensityCsv');
    // A copy of `size` bytes of the engine's memory at `pointer`.
    const copy = (pointer, size) => new Uint8Array(module.HEAPU8.buffer, pointer, size).slice();
    // Hands `bytes` to the engine's input buffer. (The buffer first: making it
    // may grow the memory, which replaces HEAPU8.)
    const handIn = (bytes) => {
      const pointer = module._OrlithInput(bytes.length);
      module.HEAPU8.set(bytes, pointer);
    };
    const fieldBytes = () => module._OrlithFieldWidth() * module._OrlithFieldHeight() * 3;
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
      threads: () => module._OrlithThreads(),
      // Field 0 Free, 1 Flux, 2 Diameter, 3 Step: the value used, and why
      // what was typed was replaced ('' when it was kept).
      fieldText,
      fieldNote,
      elapsedText,
      dump,
      width: () => module._OrlithFieldWidth(),
      height: () => module._OrlithFieldHeight(),
      // A copy of the field's pixels as RGBA, rows from the top: into
      // `into` where it has the picture's size (a page that paints every
      // frame reuses its buffers rather than have the browser map, clear and
      // free four megabytes each time), else into a new array.
      fieldRgba(into) {
        const pointer = module._OrlithFieldRgba();
        const size = module._OrlithFieldWidth() * module._OrlithFieldHeight() * 4;
        const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, size);
        if (into?.length !== size) return pixels.slice();
        into.set(pixels);
        return into;
      },
      // The scene's particle (name) and seed (decimal text).
      particle: () => Particles[module._OrlithParticle() - 1],
      seed,

      // The state as it stands now, as the bytes of a state file (what
      // orlith-sim --save-state writes), or null without a scene. The state is
      // taken at once; the picture is packed after, while the engine may run.
      // One save or load at a time: the engine keeps the state meanwhile.
      async saveState() {
        const field = module._OrlithBeginSave();
        if (field === 0) return null;
        const packed = await pack(copy(field, fieldBytes()));
        handIn(packed);
        const file = module._OrlithStateFile(packed.length);
        return copy(file, module._OrlithBytesSize());
      },
      // Makes the state file `file` (a Blob) the scene, stopped: { ok: true, note }
      // with the note on a run of another arithmetic ('' for none), or
      // { ok: false, error } with the reason it was refused, the scene as it
      // was.
      async loadState(file) {
        if (module._OrlithStateFileSizeFits(file.size) !== 1) return { ok: false, error: stateError() };
        const bytes = new Uint8Array(await file.arrayBuffer());
        handIn(bytes);
        if (module._OrlithReadState(bytes.length) !== 1) return { ok: false, error: stateError() };
        const packed = copy(module._OrlithPackedField(), module._OrlithPackedFieldSize());
        const field = await unpack(packed, module._OrlithUnpackedFieldSize());
        if (field !== null) handIn(field);
        if (module._OrlithLoadState(field === null ? -1 : field.length) !== 1) {
          return { ok: false, error: stateError() };
        }
        return { ok: true, note: loadNote() };
      },

      // The density map of the scene so far: the PNG of orlith-sim --density,
      // the text of --density-csv, and the redraws counted.
      densityPng() {
        const pointer = module._OrlithDensityPng();
        return copy(pointer, module._OrlithBytesSize());
      },
      densityCsv,
      densitySamples: () => module._OrlithDensitySamples(),
    };
  }

  WrapEngine.Particles = Particles;
  if (typeof module === 'object' && module.exports) {
    module.exports = WrapEngine;
  } else {
    root.WrapEngine = WrapEngine;
  }
})(this);
