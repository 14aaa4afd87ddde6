// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The page in Debian's chromium, headless, driven by puppeteer-core: it loads
// without a console error, Start, Stop and Reset answer the mouse and the
// window's keys, a corrected field shows its note, and a link with a seed and
// a cycle count shows exactly the counts, the picture and the state that
// orlith-sim gives for the same options, a state moves both ways between the
// page and orlith-sim, a file that is no state changes nothing, the density
// map is orlith-sim's and the live plot draws. Screenshots of both layouts go
// to ORLITH_WEB_SCREENSHOTS.
//
// node page_test.mjs <site folder> <orlith-sim>     (chromium: ORLITH_CHROMIUM)

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import puppeteer from 'puppeteer-core';
import { readBitmap, startServer } from './web_support.mjs';

const [site, orlithSim] = process.argv.slice(2);
const chromium = process.env.ORLITH_CHROMIUM ?? '/usr/bin/chromium';
const screenshots = process.env.ORLITH_WEB_SCREENSHOTS;

let server;
let address;
let plainServer;
let plainAddress;
let browser;

// A new page at `query` in a viewport of `width` x `height`, its console
// errors and uncaught exceptions collected in page.problems.
async function openPage(query = '', width = 1366, height = 768, at = address) {
  // A context of its own: no settings kept from another test.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height });
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(message.text());
  });
  page.on('pageerror', (error) => page.problems.push(String(error)));
  await page.goto(`${at}${query}`, { waitUntil: 'load' });
  return page;
}

const stateIs = (page, state) => page.waitForFunction(
  (wanted) => document.body.dataset.state === wanted, { timeout: 20000 }, state);
const output = (page, id) => page.$eval(`#${id}`, (element) => element.value);
const cyclesAbove = (page, count) => page.waitForFunction(
  (least) => Number(document.getElementById('cycles').value) > least, { timeout: 20000 }, count);

// The file that `action` makes the page download, as bytes.
async function downloaded(page, action) {
  const folder = mkdtempSync(path.join(tmpdir(), 'orlith-download-'));
  const session = await page.createCDPSession();
  try {
    await session.send('Browser.setDownloadBehavior', {
      behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true,
      browserContextId: page.browserContext().id,
    });
    const done = new Promise((resolve, reject) => {
      session.on('Browser.downloadProgress', (event) => {
        if (event.state === 'completed') resolve(event.guid);
        if (event.state === 'canceled') reject(new Error('the download was cancelled'));
      });
    });
    await action();
    // A download that never comes fails with what the page says instead.
    let waiting;
    const noDownload = new Promise((resolve, reject) => {
      waiting = setTimeout(async () => reject(new Error(`no download came; the page says: ${
        await page.$eval('#status', (status) => status.textContent)}`)), 20000);
    });
    try {
      return readFileSync(path.join(folder, await Promise.race([done, noDownload])));
    } finally {
      clearTimeout(waiting);
    }
  } finally {
    await session.detach();
    rmSync(folder, { recursive: true, force: true });
  }
}

// orlith-sim with `args` and its --json report.
function runOrlithSim(...args) {
  const run = spawnSync(orlithSim, [...args, '--threads', '1', '--json', '--quiet'], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// The page shows what orlith-sim's run of `report` gave: counts, dump and
// picture.
async function assertShows(page, report, dump, shot) {
  assert.equal(await output(page, 'cycles'), String(report.cycles));
  assert.equal(await output(page, 'collisions'), String(report.collisions));
  assert.equal(await page.evaluate(() => window.orlithPage.dump()), readFileSync(dump, 'utf8'));
  // The picture's SHA-256, taken in the page: 4 MB of pixels would take
  // seconds to come over as numbers.
  const digest = await page.evaluate(async () => [...new Uint8Array(await crypto.subtle.digest(
    'SHA-256', new Uint8Array(window.orlithPage.pixels())))]);
  const expected = createHash('sha256').update(readBitmap(readFileSync(shot)).rgba).digest();
  assert.ok(Buffer.from(digest).equals(expected), 'the picture differs');
}

before(async () => {
  ({ server, address } = startServer(site));
  ({ server: plainServer, address: plainAddress } = startServer(site, true));
  [address, plainAddress] = await Promise.all([address, plainAddress]);
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
  plainServer?.kill();
});

describe('the page', () => {
  it('loads with the window\'s first scene and no console error', async () => {
    const page = await openPage();
    await stateIs(page, 'idle');
    assert.equal(await output(page, 'total'), '20500');
    assert.equal(await output(page, 'cycles'), '0');
    assert.equal(await output(page, 'collisions'), '0');
    assert.equal(await page.$eval('#free', (input) => input.value), '20000');
    assert.equal(await page.$eval('[aria-checked="true"]', (b) => b.dataset.particle), 'positron');
    // The first picture is painted: some pixel of the field is not black.
    const lit = (await page.evaluate(() => window.orlithPage.pixels()))
      .some((value, i) => i % 4 !== 3 && value !== 0);
    assert.ok(lit, 'the field shows nothing');
    assert.deepEqual(page.problems, []);
    await page.browserContext().close();
  });

  it('starts, stops and resets from the mouse', async () => {
    const page = await openPage();
    await stateIs(page, 'idle');
    await page.click('#start');
    await stateIs(page, 'running');
    await cyclesAbove(page, 20);
    await page.click('#stop');
    await stateIs(page, 'idle');
    const stopped = await output(page, 'cycles');
    assert.ok(Number(stopped) > 20);
    await new Promise((resolve) => { setTimeout(resolve, 300); });
    assert.equal(await output(page, 'cycles'), stopped, 'cycles went on after Stop');
    await page.click('#reset');
    await page.waitForFunction(() => document.getElementById('cycles').value === '0');
    await stateIs(page, 'idle');
    assert.deepEqual(page.problems, []);
    await page.browserContext().close();
  });

  it('starts, stops and resets from the window\'s keys', async () => {
    const page = await openPage();
    await stateIs(page, 'idle');
    await page.keyboard.press('F5');
    await stateIs(page, 'running');
    await cyclesAbove(page, 20);
    await page.keyboard.press('Escape');
    await stateIs(page, 'idle');
    assert.ok(Number(await output(page, 'cycles')) > 20);
    await page.keyboard.down('Control');
    await page.keyboard.press('r');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => document.getElementById('cycles').value === '0');
    // Enter in a field resets with the value typed.
    await page.click('#flux', { clickCount: 3 });
    await page.keyboard.type('300');
    assert.ok(await page.$eval('#flux', (input) => input.classList.contains('pending')));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('total').value === '20300');
    assert.ok(!(await page.$eval('#flux', (input) => input.classList.contains('pending'))));
    assert.deepEqual(page.problems, []);
    await page.browserContext().close();
  });

  it('shows why a typed value was replaced', async () => {
    const page = await openPage('?free=50&diameter=0.3&seed=5');
    await stateIs(page, 'idle');
    assert.equal(await page.$eval('#free', (input) => input.value), '1000');
    assert.equal(await page.$eval('#free-note', (note) => note.textContent),
      '50 is below the minimum 1000');
    assert.equal(await page.$eval('#diameter-note', (note) => note.textContent),
      '0.3 is above the maximum 0.05; 0.01 is used');
    assert.equal(await page.$eval('#flux-note', (note) => note.textContent), '');
    await page.browserContext().close();
  });

  // Served cross-origin isolated, the engine runs on up to four threads
  // (20500 points: enough for the team to share them); served plainly, on
  // one.
  // Either way a link's run is orlith-sim's.
  for (const { served, free, threads } of [
    { served: 'isolated', free: '20000', threads: 4 },
    { served: 'plainly', free: '4000', threads: 1 },
  ]) {
    it(`runs a link to its cycle count exactly as orlith-sim does (served ${served})`, async () => {
      const folder = mkdtempSync(path.join(tmpdir(), 'orlith-page-'));
      try {
        const options = { particle: 'proton', free, flux: '300', diameter: '0.01',
          step: '0.002', seed: '42', cycles: '600' };
        const shot = path.join(folder, 'shot.bmp');
        const dump = path.join(folder, 'dump.csv');
        const report = runOrlithSim(
          ...Object.entries(options).flatMap(([key, value]) => [`--${key}`, value]),
          '--shot', shot, '--dump', dump);

        const page = await openPage(`?${new URLSearchParams(options)}`, 1366, 768,
          served === 'isolated' ? address : plainAddress);
        await stateIs(page, 'finished');
        const processors = await page.evaluate(() => navigator.hardwareConcurrency);
        assert.equal(await page.evaluate(() => document.body.dataset.engineThreads),
          String(Math.min(threads, processors)));
        assert.equal(await output(page, 'total'), String(report.total));
        await assertShows(page, report, dump, shot);

        // Copy link gives the same run back.
        await page.click('#copy-link');
        const copied = new URL(await page.evaluate(() => window.location.href));
        assert.equal(copied.searchParams.get('seed'), '42');
        assert.equal(copied.searchParams.get('cycles'), String(report.cycles));
        assert.equal(copied.searchParams.get('particle'), 'proton');
        assert.deepEqual(page.problems, []);
        await page.browserContext().close();
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    });
  }

  it('saves a state (Ctrl+Shift+S) that orlith-sim continues as the page does', async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'orlith-page-'));
    try {
      const page = await openPage('?particle=meson&free=3000&flux=200&seed=7&cycles=300');
      await stateIs(page, 'finished');
      const saved = path.join(folder, 'page.state');
      writeFileSync(saved, await downloaded(page, async () => {
        await page.keyboard.down('Control');
        await page.keyboard.down('Shift');
        await page.keyboard.press('S');
        await page.keyboard.up('Shift');
        await page.keyboard.up('Control');
      }));
      const dump = path.join(folder, 'dump.csv');
      const shot = path.join(folder, 'shot.bmp');
      const report = runOrlithSim('--load-state', saved, '--cycles', '200', '--dump', dump,
        '--shot', shot);
      assert.equal(report.particle, 3);
      assert.equal(report.seed, 7);
      await page.evaluate(() => window.orlithPage.runTo(500));
      await assertShows(page, report, dump, shot);
      assert.deepEqual(page.problems, []);
      await page.browserContext().close();
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  it('continues a state of orlith-sim as orlith-sim does, with its density map (Ctrl+D); refuses a file that is no state', async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'orlith-page-'));
    try {
      const saved = path.join(folder, 'desktop.state');
      runOrlithSim('--particle', 'proton', '--free', '4000', '--flux', '300', '--diameter',
        '0.02', '--step', '0.004', '--seed', '42', '--cycles', '400', '--save-state', saved);
      const dump = path.join(folder, 'dump.csv');
      const shot = path.join(folder, 'shot.bmp');
      const density = path.join(folder, 'density.png');
      const report = runOrlithSim('--load-state', saved, '--cycles', '100', '--dump', dump,
        '--shot', shot, '--density', density);

      const page = await openPage();
      await stateIs(page, 'idle');
      // Load state opens the file chooser; the file goes in as a user's would.
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load-state')]);
      await chooser.accept([saved]);
      await page.waitForFunction(() => document.getElementById('cycles').value === '400');
      assert.equal(await page.$eval('#free', (input) => input.value), '4000');
      assert.equal(await page.$eval('#diameter', (input) => input.value), '0.02');
      assert.equal(await page.$eval('[aria-checked="true"]', (b) => b.dataset.particle), 'proton');
      await page.click('#copy-link');
      const link = new URL(await page.evaluate(() => window.location.href));
      assert.equal(link.searchParams.get('seed'), '42');
      assert.equal(link.searchParams.get('cycles'), '400');

      await page.evaluate(() => window.orlithPage.runTo(500));
      await assertShows(page, report, dump, shot);
      await page.keyboard.down('Control');
      await page.keyboard.press('d');
      await page.keyboard.up('Control');
      await page.waitForFunction(() => document.getElementById('density-dialog').open
        && document.getElementById('density-picture').complete
        && document.getElementById('density-picture').naturalWidth > 0);
      const png = await page.$eval('#density-png', async (link) => [...new Uint8Array(
        await (await fetch(link.href)).arrayBuffer())]);
      assert.ok(Buffer.from(png).equals(readFileSync(density)), 'the density map differs');
      assert.equal(await page.$eval('#density-samples', (span) => span.textContent),
        String(report.density_samples));
      if (screenshots) {
        mkdirSync(screenshots, { recursive: true });
        await page.screenshot({ path: path.join(screenshots, 'density-1366x768.png') });
      }
      await page.click('#density-close');

      // A file that is no state is named with the reason, and changes nothing.
      const dumpBefore = await page.evaluate(() => window.orlithPage.dump());
      const notState = path.join(folder, 'notes.state');
      writeFileSync(notState, 'pool,index,x,y,heading,contact\n');
      await (await page.$('#state-file')).uploadFile(notState);
      await page.waitForFunction(() => document.getElementById('status').textContent
        .startsWith('The state could not'));
      assert.equal(await page.$eval('#status', (status) => status.textContent),
        'The state could not be loaded: notes.state: not an Orlith state file.');
      assert.equal(await output(page, 'cycles'), '500');
      assert.equal(await page.$eval('#free', (input) => input.value), '4000');
      assert.equal(await page.evaluate(() => window.orlithPage.dump()), dumpBefore);
      assert.deepEqual(page.problems, []);
      await page.browserContext().close();
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  it('plots the collisions per cycle while a run goes', async () => {
    const page = await openPage();
    await stateIs(page, 'idle');
    await page.click('#start');
    // Two ticks: the second has a sample.
    await page.waitForFunction(() => document.getElementById('plot-last').value !== '0',
      { timeout: 20000 });
    await page.click('#stop');
    const perCycle = Number(await output(page, 'plot-last'));
    assert.ok(perCycle > 0 && perCycle < 20500, `${perCycle} collisions per cycle`);
    // The line is drawn: below the scale's figure, the plot has light
    // pixels on its grey.
    const lit = await page.$eval('#plot', (canvas) => {
      const top = Math.round(16 * window.devicePixelRatio);
      const { data } = canvas.getContext('2d')
        .getImageData(0, top, canvas.width, canvas.height - top);
      return data.some((value, i) => i % 4 === 0 && value > 0x90);
    });
    assert.ok(lit, 'the plot shows no line');
    assert.deepEqual(page.problems, []);
    await page.browserContext().close();
  });

  it('records the running field as a WebM video', async () => {
    const page = await openPage();
    await stateIs(page, 'idle');
    await page.click('#record');
    assert.equal(await page.$eval('#record', (button) => button.textContent), 'Stop recording');
    await page.click('#start');
    await cyclesAbove(page, 200);
    await page.click('#stop');
    await stateIs(page, 'idle');
    const video = await downloaded(page, () => page.click('#record'));
    assert.equal(await page.$eval('#record', (button) => button.textContent), 'Record video');
    // A WebM file begins with the EBML header's identifier, and frames of a
    // 1000 x 1000 field with moving points take more than a few hundred bytes.
    assert.ok(video.subarray(0, 4).equals(Buffer.from([0x1a, 0x45, 0xdf, 0xa3])),
      `the download is no WebM file: ${video.length} bytes, beginning ${
        video.subarray(0, 16).toString('hex')}`);
    assert.ok(video.length > 1000, `${video.length} bytes`);
    assert.deepEqual(page.problems, []);
    await page.browserContext().close();
  });

  it('fits a phone in portrait and a laptop screen', async () => {
    for (const [width, height] of [[390, 844], [1366, 768]]) {
      const page = await openPage('', width, height);
      await stateIs(page, 'idle');
      // Nothing sticks out sideways, and every control is inside the page
      // (a tall panel scrolls).
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth
        - document.documentElement.clientWidth);
      assert.equal(overflow, 0, `${width} x ${height}: the page is wider than the screen`);
      // (The file input is hidden, and the density map's dialog closed.)
      const outside = await page.evaluate(() => [...document.querySelectorAll('button, input, output, canvas')]
        .filter((element) => !element.hidden && element.closest('dialog:not([open])') === null)
        .filter((element) => {
          const box = element.getBoundingClientRect();
          return box.width === 0 || box.left < 0 || box.right > window.innerWidth + 0.5;
        }).map((element) => element.id || element.textContent));
      assert.deepEqual(outside, [], `${width} x ${height}: cut off`);
      if (screenshots) {
        mkdirSync(screenshots, { recursive: true });
        await page.screenshot({ path: path.join(screenshots, `page-${width}x${height}.png`), fullPage: true });
      }
      assert.deepEqual(page.problems, []);
      await page.browserContext().close();
    }
  });
});
