// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// What the web tests share: the engine loaded under Node, and the pixels of
// orlith-sim's 24-bit bitmaps.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);

// The engine's module instance from the site folder. The bytes are handed
// over, since the factory would fetch() a file path, which Node refuses.
export function loadEngine(site) {
  const OrlithEngine = require(path.join(site, 'orlith-engine.js'));
  return OrlithEngine({ wasmBinary: readFileSync(path.join(site, 'orlith-engine.wasm')) });
}

// A 24-bit uncompressed BMP as RGBA bytes, rows from the top.
export function readBitmap(bytes) {
  const offset = bytes.readUInt32LE(10);
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  if (bytes.readUInt16LE(28) !== 24) throw new Error('not a 24-bit bitmap');
  const rows = Math.abs(height);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgba = new Uint8ClampedArray(width * rows * 4);
  for (let y = 0; y < rows; y += 1) {
    const row = offset + (height > 0 ? rows - 1 - y : y) * stride;
    for (let x = 0; x < width; x += 1) {
      const source = row + x * 3;
      const target = (y * width + x) * 4;
      rgba[target] = bytes[source + 2];
      rgba[target + 1] = bytes[source + 1];
      rgba[target + 2] = bytes[source];
      rgba[target + 3] = 255;
    }
  }
  return { width, height: rows, rgba };
}
