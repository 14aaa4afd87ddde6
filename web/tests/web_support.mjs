// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// What the web tests share: the engine loaded under Node, the page's web
// server, the pixels of orlith-sim's 24-bit bitmaps, and the parts of state
// files.

import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { crc32 } from 'node:zlib';

const require = createRequire(import.meta.url);

// The two engines of the site: on one thread, and on up to four.
export const EngineNames = ['orlith-engine', 'orlith-engine-threads'];

// The module instance of engine `name` from the site folder. The bytes are
// handed over, since the factory would fetch() a file path, which Node
// refuses.
export function loadEngine(site, name = 'orlith-engine') {
  const OrlithEngine = require(path.join(site, `${name}.js`));
  return OrlithEngine({ wasmBinary: readFileSync(path.join(site, `${name}.wasm`)) });
}

// The page's web server (scripts/web_server.py) for the site folder on a free
// port: the process, and a promise of its address. `plain` leaves out the
// cross-origin isolation headers, as many static hosts do.
export function startServer(site, plain = false) {
  const script = fileURLToPath(new URL('../../scripts/web_server.py', import.meta.url));
  const server = spawn('python3', [script, '--port', '0', ...(plain ? ['--plain'] : []), site],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = new Promise((resolve, reject) => {
    server.stdout.setEncoding('utf8');
    server.stdout.once('data', (line) => resolve(line.trim()));
    server.once('exit', (status) => reject(new Error(`the web server ended (${status})`)));
  });
  return { server, address };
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

// Where a state file's parts lie (README.md, "Saved state"): the header,
// the counts at fixed places of the content, then the texts.
const StateHeaderSize = 28;
const FreeCountAt = StateHeaderSize + 37;
const TextsAt = StateHeaderSize + 49;
// Radii, anchors, counters, cycles and arithmetic, random source.
const AfterTexts = 16 + 96 + 20 + 12 + 16;
const PointBytes = 80;

// A state file split into the content before its field picture and the
// packed picture (in zlib's format), which need not be the same bytes from
// two packers.
export function stateParts(bytes) {
  const free = bytes.readInt32LE(FreeCountAt);
  const flux = bytes.readInt32LE(FreeCountAt + 4);
  let at = TextsAt;
  for (let text = 0; text < 4; text += 1) at += 4 + bytes.readUInt32LE(at);
  at += AfterTexts + PointBytes * (free + flux);
  const packedSize = bytes.readUInt32LE(at);
  if (at + 4 + packedSize !== bytes.length) throw new Error('not a state file of this layout');
  return {
    content: bytes.subarray(StateHeaderSize, at),
    packedAt: at + 4,
    packed: bytes.subarray(at + 4),
  };
}

// `bytes` with the header's content size and CRC-32 made to fit the content,
// so that a damaged content reaches the checks behind the checksum.
export function resealed(bytes) {
  const file = Buffer.from(bytes);
  file.writeBigUInt64LE(BigInt(file.length - StateHeaderSize), 16);
  file.writeUInt32LE(crc32(file.subarray(StateHeaderSize)), 24);
  return file;
}
