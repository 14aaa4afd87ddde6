// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Records the field as a WebM video with the browser's own encoder
// (MediaRecorder). Every picture the worker sends while recording becomes a
// frame, at the picture's own size (1000 x 1000, as Shot saves it), so the
// video shows the run's redraws rather than the screen's scaled copy.

// The WebM formats to ask for, best first; the browser takes the first it has.
const WebmTypes = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'];

// How long stopping waits for the encoder's first data.
const EncoderWaitMs = 5000;

export function canRecord() {
  return typeof MediaRecorder === 'function'
    && typeof HTMLCanvasElement.prototype.captureStream === 'function'
    && WebmTypes.some((type) => MediaRecorder.isTypeSupported(type));
}

export class FieldRecorder {
  #context = null;
  #track = null;
  #recorder = null;
  #chunks = [];

  get recording() {
    return this.#recorder !== null;
  }

  // Starts a video with `picture` (a canvas or an image) as its first frame.
  start(picture) {
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    this.#context = canvas.getContext('2d', { alpha: false });
    // Frame rate 0: a frame only when addFrame asks for one.
    const stream = canvas.captureStream(0);
    [this.#track] = stream.getVideoTracks();
    const mimeType = WebmTypes.find((type) => MediaRecorder.isTypeSupported(type));
    // Each recording collects into its own list, so that a new one started
    // while the last is still stopping cannot mix with it.
    const chunks = [];
    this.#chunks = chunks;
    this.#recorder = new MediaRecorder(stream, { mimeType });
    this.#recorder.ondataavailable = (event) => {
      if (event.data.size > 0) chunks.push(event.data);
    };
    this.#recorder.start(1000);
    this.addFrame(picture);
  }

  addFrame(picture) {
    if (!this.recording) return;
    const { canvas } = this.#context;
    this.#context.drawImage(picture, 0, 0, canvas.width, canvas.height);
    this.#track.requestFrame();
  }

  // Ends the video; resolves to it as a Blob, or to null when the browser's
  // encoder handed over nothing. The encoder works behind the page, and a
  // recorder stopped before it has handed over any data gives a file without
  // a frame, so the recorder asks for what is encoded until something comes
  // (for at most EncoderWaitMs) and only then stops.
  async stop() {
    const recorder = this.#recorder;
    const track = this.#track;
    const chunks = this.#chunks;
    this.#recorder = null;
    const deadline = performance.now() + EncoderWaitMs;
    while (chunks.length === 0 && recorder.state === 'recording'
      && performance.now() < deadline) {
      recorder.requestData();
      await new Promise((resolve) => { setTimeout(resolve, 100); });
    }
    return new Promise((resolve) => {
      recorder.onstop = () => {
        track.stop();
        resolve(chunks.length === 0 ? null : new Blob(chunks, { type: 'video/webm' }));
      };
      // A recorder that met an error has stopped already.
      if (recorder.state === 'inactive') recorder.onstop();
      else recorder.stop();
    });
  }
}
