// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// Records the field as a WebM video with the browser's own encoder
// (MediaRecorder). Every picture the worker sends while recording becomes a
// frame, at the picture's own size (1000 x 1000, as Shot saves it), so the
// video shows the run's redraws rather than the screen's scaled copy.

// The WebM formats to ask for, best first; the browser takes the first it has.
const WebmTypes = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm'];

export function canRecord() {
  return typeof MediaRecorder === 'function'
    && typeof HTMLCanvasElement.prototype.captureStream === 'function'
    && WebmTypes.some((type) => MediaRecorder.isTypeSupported(type));
}

export class FieldRecorder {
  #canvas = null;
  #context = null;
  #track = null;
  #recorder = null;
  #chunks = [];

  get recording() {
    return this.#recorder !== null;
  }

  // Starts a video with `picture` (a canvas or an image) as its first frame.
  start(picture) {
    this.#canvas = document.createElement('canvas');
    this.#canvas.width = picture.width;
    this.#canvas.height = picture.height;
    this.#context = this.#canvas.getContext('2d', { alpha: false });
    // Frame rate 0: a frame only when addFrame asks for one.
    const stream = this.#canvas.captureStream(0);
    [this.#track] = stream.getVideoTracks();
    const mimeType = WebmTypes.find((type) => MediaRecorder.isTypeSupported(type));
    this.#chunks = [];
    this.#recorder = new MediaRecorder(stream, { mimeType });
    this.#recorder.ondataavailable = (event) => {
      if (event.data.size > 0) this.#chunks.push(event.data);
    };
    this.#recorder.start(1000);
    this.addFrame(picture);
  }

  addFrame(picture) {
    if (!this.recording) return;
    this.#context.drawImage(picture, 0, 0, this.#canvas.width, this.#canvas.height);
    this.#track.requestFrame();
  }

  // Ends the video; resolves to it as a Blob.
  stop() {
    const recorder = this.#recorder;
    this.#recorder = null;
    return new Promise((resolve) => {
      recorder.onstop = () => {
        this.#track.stop();
        resolve(new Blob(this.#chunks, { type: 'video/webm' }));
        this.#chunks = [];
      };
      recorder.stop();
    });
  }
}
