// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The page: the window's controls around the field, with the engine in a
// worker (worker.js). The field is painted at the display's rate: each
// animation frame asks the worker for the picture, which it sends when the
// picture has changed.
//
// document.body.dataset.state says what the run does ('loading', 'idle',
// 'running', 'finished' after a run to a link's cycle count), so that
// scripts know when to read #cycles and #collisions; dataset.engineThreads
// how many threads the engine runs on once it is ready (up to four where the
// page is cross-origin isolated and may share memory between threads, else
// one).
//
// Files go out as downloads and come in through the browser's file chooser:
// the state file (the same as orlith-sim's --save-state and --load-state) and
// the density map (orlith-sim's --density and --density-csv).

import { CollisionSamples, drawPlot, plotFigure } from './collision-plot.js';
import { FieldRecorder, canRecord } from './field-recorder.js';
import {
  Particles, addressOfRun, freshSeed, runOfAddress, storeFields, storedFields,
} from './scene-link.js';

const TextKeys = ['free', 'flux', 'diameter', 'step'];
const PendingNote = 'Takes effect at Reset';

const element = (id) => document.getElementById(id);
// The field picture, 1000 x 1000 as the engine draws it (Shot saves it), and
// the canvas that shows it at the screen's own pixels.
const canvas = element('field');
const context = canvas.getContext('2d', { alpha: false });
let picture = new OffscreenCanvas(1000, 1000);
let pictureContext = picture.getContext('2d', { alpha: false });
const inputs = Object.fromEntries(TextKeys.map((key) => [key, element(key)]));
const particleButtons = [...document.querySelectorAll('[data-particle]')];
const worker = new Worker('worker.js');

let fields = storedFields(localStorage); // what the controls show and keep
let scene = null; // the scene the engine holds, as it was asked for
let sceneTexts = null; // its four texts as the setup used them
let cycles = 0;
let dumpWaiting = [];
let finishWaiting = [];
let densityUrl = null;
const collisionSamples = new CollisionSamples();
const recorder = new FieldRecorder();

function setState(state) {
  document.body.dataset.state = state;
  element('start').classList.toggle('pressed', state === 'running');
}

function showStatus(text) {
  element('status').textContent = text;
}

// A field or the particle shows in italics while it differs from the scene.
function showPending() {
  TextKeys.forEach((key, field) => {
    const pending = sceneTexts !== null && inputs[key].value !== sceneTexts[field];
    inputs[key].classList.toggle('pending', pending);
    if (pending) inputs[key].title = PendingNote;
  });
  for (const button of particleButtons) {
    const chosen = button.dataset.particle === fields.particle;
    button.setAttribute('aria-checked', String(chosen));
    button.tabIndex = chosen ? 0 : -1;
    button.classList.toggle('pending', chosen && scene !== null && scene.particle !== fields.particle);
  }
}

function showFields() {
  for (const key of TextKeys) inputs[key].value = fields[key];
  showPending();
}

function setUp(newScene) {
  scene = newScene;
  setState('loading');
  worker.postMessage({ type: 'setUp', scene });
}

function reset() {
  worker.postMessage({ type: 'stop' });
  setUp({ ...fields, seed: freshSeed() });
}

function start() {
  if (scene !== null) worker.postMessage({ type: 'start' });
}

function stop() {
  worker.postMessage({ type: 'stop' });
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function shot() {
  download(await picture.convertToBlob({ type: 'image/png' }), 'orlith.png');
}

// The run goes on while the state is saved: the engine takes it between two
// cycles.
function saveState() {
  worker.postMessage({ type: 'saveState' });
}

function loadState() {
  element('state-file').click();
}

function density() {
  worker.postMessage({ type: 'density' });
}

// Record video starts a WebM recording of the field; pressed again, it stops
// and the video is downloaded.
async function recordVideo() {
  const button = element('record');
  if (!recorder.recording) {
    recorder.start(picture);
    button.textContent = 'Stop recording';
    button.classList.add('pressed');
    return;
  }
  button.textContent = 'Record video';
  button.classList.remove('pressed');
  const video = await recorder.stop();
  if (video === null) showStatus('No video was made: the browser\'s encoder gave no frame.');
  else download(video, 'orlith.webm');
}

function help() {
  const button = element('help');
  window.open(new URL(button.dataset.path, button.dataset.root).href, '_blank', 'noopener');
}

async function copyLink() {
  if (scene === null) return;
  const address = addressOfRun(window.location, scene, cycles);
  window.history.replaceState(null, '', address);
  try {
    await navigator.clipboard.writeText(address);
    showStatus('Link copied');
  } catch {
    showStatus(`Link: ${address}`);
  }
}

function choose(particle) {
  fields.particle = particle;
  storeFields(localStorage, fields);
  showPending();
}

function showPlot() {
  drawPlot(element('plot'), collisionSamples);
  element('plot-last').value = plotFigure(collisionSamples.last());
  element('plot-mean').value = plotFigure(collisionSamples.minuteMean());
}

function showCounts(message) {
  cycles = message.cycles;
  element('cycles').value = String(message.cycles);
  if ('total' in message) element('total').value = String(message.total);
}

// A loaded state is the scene: the fields, the particle and the counts as
// the file has them, and its seed for Copy link.
function showLoadedScene(message) {
  fields = { particle: message.particle };
  TextKeys.forEach((key, field) => { fields[key] = message.texts[field]; });
  scene = { ...fields, seed: message.seed };
  element('speed').value = '0';
  element('time').value = '0';
  const { name, note } = message.loaded;
  showStatus(note === '' ? '' : `${name}: ${note}.`);
}

worker.onmessage = ({ data: message }) => {
  switch (message.type) {
    case 'ready':
      document.body.dataset.engineThreads = String(message.threads);
      break;
    case 'scene':
      if (!message.ok) showStatus('The engine refused the scene');
      if (message.loaded) showLoadedScene(message);
      sceneTexts = message.texts;
      TextKeys.forEach((key, field) => {
        fields[key] = message.texts[field];
        const note = message.notes[field];
        element(`${key}-note`).textContent = note;
        inputs[key].title = note;
      });
      // The values used are the ones kept, as the window saves what it shows.
      storeFields(localStorage, fields);
      showFields();
      showCounts(message);
      element('collisions').value = String(message.collisions);
      collisionSamples.clear(message.cycles, message.collisions);
      showPlot();
      setState('idle');
      break;
    case 'frame':
      if (picture.width !== message.width || picture.height !== message.height) {
        picture = new OffscreenCanvas(message.width, message.height);
        pictureContext = picture.getContext('2d', { alpha: false });
      }
      pictureContext.putImageData(new ImageData(message.pixels, message.width, message.height), 0, 0);
      // The canvas keeps a copy; the buffer goes back for the next frame.
      worker.postMessage({ type: 'painted', pixels: message.pixels }, [message.pixels.buffer]);
      showPicture();
      recorder.addFrame(picture);
      showCounts(message);
      break;
    case 'tick':
      element('speed').value = String(message.speed);
      element('collisions').value = String(message.collisions);
      element('time').value = message.time;
      collisionSamples.add(message.cycles, message.collisions);
      showPlot();
      break;
    case 'started':
      collisionSamples.clear(message.cycles, message.collisions, true);
      setState('running');
      break;
    case 'stopped':
      showCounts(message);
      element('collisions').value = String(message.collisions);
      setState(message.finished ? 'finished' : 'idle');
      if (message.finished) {
        finishWaiting.forEach((resolve) => resolve());
        finishWaiting = [];
      }
      break;
    case 'dump':
      dumpWaiting.forEach((resolve) => resolve(message.text));
      dumpWaiting = [];
      break;
    case 'state':
      download(new Blob([message.bytes], { type: 'application/octet-stream' }), 'orlith.state');
      break;
    case 'stateRefused':
      showStatus(`The state could not be loaded: ${message.name}: ${message.error}.`);
      break;
    case 'stateFailed':
      showStatus(`The state could not be ${message.done}: ${message.text}.`);
      break;
    case 'density': {
      if (densityUrl !== null) URL.revokeObjectURL(densityUrl);
      densityUrl = URL.createObjectURL(new Blob([message.png], { type: 'image/png' }));
      element('density-picture').src = densityUrl;
      element('density-png').href = densityUrl;
      element('density-samples').textContent = String(message.samples);
      const dialog = element('density-dialog');
      if (!dialog.open) dialog.showModal();
      break;
    }
    case 'densityCsv':
      download(new Blob([message.text], { type: 'text/csv' }), 'orlith-density.csv');
      break;
    case 'error':
      showStatus(`The engine could not start: ${message.text}`);
      break;
    default:
      break;
  }
};

// For scripts: the final state as orlith-sim --dump writes it, the field
// picture's RGBA bytes, and a run to a cycle count since the scene setup,
// which stops and redraws there as a link's run does.
window.orlithPage = {
  runTo: (count) => new Promise((resolve) => {
    finishWaiting.push(resolve);
    worker.postMessage({ type: 'runTo', cycles: count });
  }),
  dump: () => new Promise((resolve) => {
    dumpWaiting.push(resolve);
    worker.postMessage({ type: 'dump' });
  }),
  pixels: () => Array.from(pictureContext.getImageData(0, 0, picture.width, picture.height).data),
};

function paint() {
  worker.postMessage({ type: 'frame' });
  requestAnimationFrame(paint);
}

// The picture on the canvas. Shown at its size or larger, every pixel is a
// sharp square; shown smaller, the canvas has the screen's pixels and the
// picture is scaled down smoothly, so that a lone point still shows.
function showPicture() {
  context.imageSmoothingEnabled = canvas.width < picture.width;
  context.imageSmoothingQuality = 'high';
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
}

function fitPixels() {
  const shown = Math.round(canvas.getBoundingClientRect().width * window.devicePixelRatio);
  const size = Math.max(1, Math.min(shown, picture.width));
  canvas.classList.toggle('enlarged', shown >= picture.width);
  if (canvas.width !== size) {
    canvas.width = size;
    canvas.height = size;
  }
  showPicture();
}

element('start').addEventListener('click', start);
element('stop').addEventListener('click', stop);
element('reset').addEventListener('click', reset);
element('shot').addEventListener('click', shot);
element('record').addEventListener('click', recordVideo);
if (!canRecord()) {
  element('record').disabled = true;
  element('record').title = 'This browser cannot record a WebM video';
}
element('help').addEventListener('click', help);
element('copy-link').addEventListener('click', copyLink);
element('save-state').addEventListener('click', saveState);
element('load-state').addEventListener('click', loadState);
element('state-file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';
  if (file !== undefined) worker.postMessage({ type: 'loadState', file });
});
element('density').addEventListener('click', density);
element('density-csv').addEventListener('click', () => worker.postMessage({ type: 'densityCsv' }));
element('density-close').addEventListener('click', () => element('density-dialog').close());
for (const button of particleButtons) {
  button.addEventListener('mouseup', () => choose(button.dataset.particle));
  button.addEventListener('keydown', (event) => {
    const step = { ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1 }[event.key];
    if (step === undefined && event.key !== ' ' && event.key !== 'Enter') return;
    event.preventDefault();
    const index = Particles.indexOf(button.dataset.particle);
    const next = step === undefined ? index : (index + step + Particles.length) % Particles.length;
    choose(Particles[next]);
    particleButtons[next].focus();
  });
}
for (const key of TextKeys) {
  inputs[key].addEventListener('input', () => {
    fields[key] = inputs[key].value;
    storeFields(localStorage, fields);
    showPending();
  });
  inputs[key].addEventListener('keydown', (event) => {
    if (event.key === 'Enter') reset();
  });
}

// The window's keys. F5 and Ctrl+R would reload the page, Ctrl+S save it,
// Ctrl+O open a file, Ctrl+D bookmark it and F1 open the browser's help: here
// they are the window's.
document.addEventListener('keydown', (event) => {
  const ctrl = event.ctrlKey || event.metaKey;
  const plain = { F5: start, Escape: stop, F1: help };
  const withCtrl = { r: reset, s: shot, o: loadState, d: density };
  const withCtrlShift = { s: saveState };
  const letter = event.key.length === 1 ? event.key.toLowerCase() : null;
  let action;
  if (!ctrl) action = plain[event.key];
  else if (letter !== null) action = (event.shiftKey ? withCtrlShift : withCtrl)[letter];
  if (!action) return;
  event.preventDefault();
  action();
});

new ResizeObserver(fitPixels).observe(canvas);
new ResizeObserver(showPlot).observe(element('plot'));
window.addEventListener('resize', fitPixels);

setState('loading');
let run = null;
try {
  run = runOfAddress(window.location.search);
} catch (error) {
  showStatus(`The link was not used: ${error.message}`);
}
if (run !== null) {
  fields = { particle: run.scene.particle };
  for (const key of TextKeys) fields[key] = run.scene[key];
  storeFields(localStorage, fields);
  setUp(run.scene);
  if (run.cycles !== null) worker.postMessage({ type: 'runTo', cycles: run.cycles });
} else {
  setUp({ ...fields, seed: freshSeed() });
}
showFields();
requestAnimationFrame(paint);
