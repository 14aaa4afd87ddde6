// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// A run as the page's address carries it, and the fields as the browser keeps
// them between visits.
//
// ?particle=proton&free=20000&flux=500&diameter=0.01&step=0.002&seed=42&cycles=2000
// Each may be left out: the particle and the four texts then take their
// defaults, a missing seed means a fresh one, and without cycles the scene is
// only built.

export const Particles = ['positron', 'electron', 'meson', 'proton'];
export const Defaults = Object.freeze({
  particle: 'positron', free: '20000', flux: '500', diameter: '0.01', step: '0.002',
});
const TextKeys = ['free', 'flux', 'diameter', 'step'];
const StorageKey = 'orlith.fields';

// A fresh 64-bit seed as decimal digits.
export function freshSeed() {
  const words = crypto.getRandomValues(new Uint32Array(2));
  return ((BigInt(words[0]) << 32n) | BigInt(words[1])).toString();
}

// The run an address asks for: { scene, cycles } with cycles null when none
// is given, or null when the address names no run at all. A value that is
// not one (an unknown particle, a seed or cycle count that is no whole
// number in range) is an error with a message.
export function runOfAddress(search) {
  const query = new URLSearchParams(search);
  const keys = ['particle', ...TextKeys, 'seed', 'cycles'];
  if (!keys.some((key) => query.has(key))) return null;
  const scene = { ...Defaults };
  const particle = query.get('particle');
  if (particle !== null) {
    const byNumber = /^[1-4]$/.test(particle) ? Particles[Number(particle) - 1] : null;
    const name = byNumber ?? particle.toLowerCase();
    if (!Particles.includes(name)) throw new Error(`particle: "${particle}" is not one of ${Particles.join(', ')}`);
    scene.particle = name;
  }
  for (const key of TextKeys) {
    if (query.has(key)) scene[key] = query.get(key);
  }
  const seed = query.get('seed');
  if (seed === null) {
    scene.seed = freshSeed();
  } else if (/^\d{1,20}$/.test(seed) && BigInt(seed) < 2n ** 64n) {
    scene.seed = BigInt(seed).toString();
  } else {
    throw new Error(`seed: "${seed}" is not a whole number from 0 to 18446744073709551615`);
  }
  const cyclesText = query.get('cycles');
  let cycles = null;
  if (cyclesText !== null) {
    if (!/^\d{1,15}$/.test(cyclesText)) throw new Error(`cycles: "${cyclesText}" is not a whole number of cycles`);
    cycles = Number(cyclesText);
  }
  return { scene, cycles };
}

// The address of a run: the page's own address with the scene and the cycle
// count as its query.
export function addressOfRun(location, scene, cycles) {
  const query = new URLSearchParams();
  query.set('particle', scene.particle);
  for (const key of TextKeys) query.set(key, scene[key]);
  query.set('seed', scene.seed);
  query.set('cycles', String(cycles));
  return `${location.origin}${location.pathname}?${query}`;
}

// The particle and the four texts kept by the browser, or the defaults.
export function storedFields(storage) {
  try {
    const stored = JSON.parse(storage.getItem(StorageKey) ?? 'null');
    if (stored === null || typeof stored !== 'object') return { ...Defaults };
    const fields = { ...Defaults };
    if (Particles.includes(stored.particle)) fields.particle = stored.particle;
    for (const key of TextKeys) {
      if (typeof stored[key] === 'string') fields[key] = stored[key];
    }
    return fields;
  } catch {
    return { ...Defaults };
  }
}

export function storeFields(storage, fields) {
  const kept = { particle: fields.particle };
  for (const key of TextKeys) kept[key] = fields[key];
  try {
    storage.setItem(StorageKey, JSON.stringify(kept));
  } catch {
    // Storage full or switched off: the fields are simply not kept.
  }
}
