// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The engine's thread: the page never waits for a cycle. It runs the cycles in
// slices of about a frame's time, so that Stop and the requests for a new
// picture are answered between two slices, and sends the figures of the
// window's once-a-second statistics tick while a run goes on.
//
// Messages in: { type: 'setUp', scene }, 'start', 'stop', 'frame' (send the
// field when it has changed), { type: 'painted', pixels } (a frame's buffer
// back, to be filled again), { type: 'runTo', cycles } (run to that count
// since the setup, then stop and redraw as orlith-sim does), 'dump',
// 'saveState' (the bytes of a state file), { type: 'loadState', file }
// (a state file becomes the scene, stopped), 'density' (the density map's
// PNG and samples), 'densityCsv'.
'use strict';

// The engine that shares its work with more threads where the page may
// share memory between threads (served cross-origin isolated, as
// scripts/web_server.py serves it); the one-thread engine elsewhere. Both
// give the same results.
const EngineScript = self.crossOriginIsolated ? 'orlith-engine-threads.js' : 'orlith-engine.js';
importScripts(EngineScript, 'engine-api.js');

// The slice of cycles grows or shrinks so that one slice takes about this long.
const SliceMilliseconds = 12;

let engine = null;
let running = false;
let target = null; // the cycle count a runTo stops at
let cyclesPerSlice = 10;
let fieldChanged = true;
let frameWanted = false;
let tick = null; // the statistics tick of the current run
const pending = [];

function counts() {
  return { cycles: engine.cycles(), collisions: engine.collisions(), total: engine.total() };
}

// The pixel buffers that the page has painted and handed back, for the next
// frames.
const spareFrames = [];

function sendFrame() {
  const pixels = engine.fieldRgba(spareFrames.pop());
  postMessage({ type: 'frame', width: engine.width(), height: engine.height(), pixels,
    ...counts() }, [pixels.buffer]);
  fieldChanged = false;
  frameWanted = false;
}

// Starts the one-second statistics tick of a run: Speed is the cycles since the
// previous tick, Time the whole seconds since Start.
function startTick() {
  tick = { started: performance.now(), next: performance.now() + 1000, lastCycles: engine.cycles() };
}

function maybeTick() {
  const now = performance.now();
  if (now < tick.next) return;
  const cycles = engine.cycles();
  const seconds = Math.trunc((now - tick.started) / 1000);
  postMessage({ type: 'tick', speed: cycles - tick.lastCycles, collisions: engine.collisions(),
    cycles, time: engine.elapsedText(seconds) });
  tick.lastCycles = cycles;
  tick.next += 1000 * Math.max(1, Math.floor((now - tick.next) / 1000) + 1);
}

// The scene's figures for the page: its texts, the notes on them, the
// particle and seed, and the counts.
function sceneMessage(ok) {
  return { type: 'scene', ok, texts: [0, 1, 2, 3].map((field) => engine.fieldText(field)),
    notes: [0, 1, 2, 3].map((field) => engine.fieldNote(field)), particle: engine.particle(),
    seed: engine.seed(), ...counts() };
}

// Saving and loading wait for the browser's packing of the picture, and the
// engine holds the state meanwhile: one at a time, in the order asked.
let stateWork = Promise.resolve();
// `done` is 'saved' or 'loaded', for the message when it fails.
function inTurn(done, work) {
  stateWork = stateWork.then(work).catch((error) => {
    postMessage({ type: 'stateFailed', done, text: error.message ?? String(error) });
  });
}

function loadState(name, file) {
  inTurn('loaded', async () => {
    const loaded = await engine.loadState(file);
    if (!loaded.ok) {
      postMessage({ type: 'stateRefused', name, error: loaded.error });
      return;
    }
    running = false;
    target = null;
    fieldChanged = true;
    sendFrame();
    postMessage({ ...sceneMessage(true), loaded: { name, note: loaded.note } });
  });
}

function stop(finished) {
  running = false;
  if (finished) engine.redraw();
  target = null;
  sendFrame();
  postMessage({ type: 'stopped', finished, ...counts() });
}

function runSlice() {
  if (!running) return;
  const wanted = target === null ? cyclesPerSlice : Math.min(cyclesPerSlice, target - engine.cycles());
  const began = performance.now();
  if (wanted > 0) engine.run(wanted);
  const took = performance.now() - began;
  if (wanted === cyclesPerSlice) {
    cyclesPerSlice = Math.max(10, Math.round(cyclesPerSlice * (took < SliceMilliseconds ? 1.25 : 0.8)));
  }
  fieldChanged = true;
  if (target !== null && engine.cycles() >= target) {
    stop(true);
    return;
  }
  maybeTick();
  if (frameWanted) sendFrame();
  // A message channel rather than setTimeout: no 4 ms clamp between slices,
  // and the page's messages still come in between two of them.
  channel.port2.postMessage(null);
}

const channel = new MessageChannel();
channel.port1.onmessage = runSlice;

function handle(message) {
  switch (message.type) {
    case 'setUp': {
      running = false;
      target = null;
      const ok = engine.setUp(message.scene);
      // The picture first: the scene counts as built once it shows.
      sendFrame();
      postMessage(sceneMessage(ok));
      break;
    }
    case 'start':
    case 'runTo':
      target = message.type === 'runTo' ? message.cycles : null;
      if (running) break;
      if (target !== null && engine.cycles() >= target) {
        stop(true);
        break;
      }
      running = true;
      startTick();
      postMessage({ type: 'started', ...counts() });
      channel.port2.postMessage(null);
      break;
    case 'stop':
      if (running) stop(false);
      break;
    case 'painted':
      if (spareFrames.length < 2) spareFrames.push(message.pixels);
      break;
    case 'frame':
      frameWanted = true;
      if (!running && fieldChanged) sendFrame();
      break;
    case 'dump':
      postMessage({ type: 'dump', text: engine.dump() });
      break;
    case 'saveState':
      inTurn('saved', async () => {
        const bytes = await engine.saveState();
        if (bytes === null) throw new Error('there is no scene');
        postMessage({ type: 'state', bytes }, [bytes.buffer]);
      });
      break;
    case 'loadState':
      loadState(message.file.name, message.file);
      break;
    case 'density': {
      const png = engine.densityPng();
      postMessage({ type: 'density', png, samples: engine.densitySamples() }, [png.buffer]);
      break;
    }
    case 'densityCsv':
      postMessage({ type: 'densityCsv', text: engine.densityCsv() });
      break;
    default:
      break;
  }
}

onmessage = (event) => {
  if (engine === null) pending.push(event.data);
  else handle(event.data);
};

// The threads' workers load the engine's script by its address, which the
// factory would otherwise take from this worker's own.
OrlithEngine({ mainScriptUrlOrBlob: new URL(EngineScript, self.location.href).href }).then((module) => {
  engine = WrapEngine(module);
  postMessage({ type: 'ready', threads: engine.threads() });
  pending.splice(0).forEach(handle);
}, (error) => {
  postMessage({ type: 'error', text: String(error) });
});
