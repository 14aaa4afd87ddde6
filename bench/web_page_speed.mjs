// SPDX-License-Identifier: Apache-2.0
// SPDX-FileCopyrightText: 2026 Tandrel

// The page's cycles per second in Debian's chromium (headless), as a user
// sees them: the page served cross-origin isolated (its engine on up to four
// threads) and served plainly (on one), painting the field at the display's
// rate all the while; against orlith-sim --threads 1 with and without its
// field drawn, for the same scene, seed and cycles, the runs alternating.
//
//   node bench/web_page_speed.mjs [--particle P] [--free N] [--flux N]
//        [--cycles N] [--repeat N] [--site build/web/site]
//        [--orlith-sim build/default/cli/orlith-sim]
//
// Each figure is the fastest of --repeat runs. A page run is the page's own
// run to a cycle count (window.orlithPage.runTo), from the first cycle of a
// link's scene, timed from the page. Defaults: the proton with 49500 free
// granules and 500 flux points (50000 points), 4000 cycles, 3 repeats. Needs
// puppeteer-core in web/tests/node_modules (scripts/test web installs it).

import { createRequire } from 'node:module';
import { startServer } from '../web/tests/web_support.mjs';
import { printRates, readOptions, toolSpeed } from './web_bench_support.mjs';

const options = readOptions(4000);
const { cycles, scene } = options;
const require = createRequire(new URL('../web/tests/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const served = [startServer(options.site), startServer(options.site, true)];
const addresses = await Promise.all(served.map(({ address }) => address));
const browser = await puppeteer.launch({
  executablePath: process.env.ORLITH_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});

// The page's rate and the threads its engine ran on.
async function pageSpeed(address) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1366, height: 768 });
    const link = new URLSearchParams({ particle: scene.particle, free: scene.free,
      flux: scene.flux, seed: scene.seed, cycles: '1' });
    await page.goto(`${address}?${link}`);
    await page.waitForFunction(() => document.body.dataset.state === 'finished', { timeout: 60000 });
    const seconds = await page.evaluate(async (last) => {
      const began = performance.now();
      await window.orlithPage.runTo(last);
      return (performance.now() - began) / 1000;
    }, cycles + 1);
    return { speed: cycles / seconds,
      threads: await page.evaluate(() => document.body.dataset.engineThreads) };
  } finally {
    await context.close();
  }
}

let tool = 0;
let drawn = 0;
const pages = addresses.map(() => ({ speed: 0, threads: '?' }));
try {
  for (let i = 0; i < options.repeat; i += 1) {
    tool = Math.max(tool, toolSpeed(options, false));
    drawn = Math.max(drawn, toolSpeed(options, true));
    for (const [k, address] of addresses.entries()) {
      const { speed, threads } = await pageSpeed(address);
      pages[k] = { speed: Math.max(pages[k].speed, speed), threads };
    }
  }
} finally {
  await browser.close();
  served.forEach(({ server }) => server.kill());
}
printRates(options, tool, drawn, ['served isolated', 'served plainly'].map((how, k) =>
  [`page, ${how} (${pages[k].threads} thread(s))`, pages[k].speed]));
