// Measures the web build as a phone on a slow line first meets it: headless Chromium with the
// DevTools "Slow 4G" network (150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up, each at the 90 %
// DevTools applies) and a CPU four times slower, over several fresh visits. Prints what went over the
// wire until the first frame, file by file, and the time from navigation to the first drawn frame.
// Not a test: it asserts nothing.
//
//   node backends/web/test/measure.mjs [--site DIR] [--visits N] [--plain-server] [--no-throttle]
//
// The site is served by serve.py (compressed copies, caching headers); --plain-server serves the
// folder with Python's bare http.server instead, as the project did before serve.py.
// Run backends/web/test/run.sh (or npm ci in this folder and build.sh) first.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startSiteServer } from './site_server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { site: process.env.SEPTET_WEB_SITE || path.join(here, '../../../build/web/site'), visits: 5,
                  plain: false, throttle: true };
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  if (arg === '--site') options.site = process.argv[++i];
  else if (arg === '--visits') options.visits = Number(process.argv[++i]);
  else if (arg === '--plain-server') options.plain = true;
  else if (arg === '--no-throttle') options.throttle = false;
  else throw new Error(`measure.mjs: unknown argument ${arg}`);
}
const site = path.resolve(options.site);
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1.6 * 1000 * 1000 / 8 * 0.9,
                  uploadThroughput: 750 * 1000 / 8 * 0.9 };
const CPU_SLOWDOWN = 4;
// The machine's load over 1, 5 and 15 minutes: the CPU throttling multiplies whatever else runs.
const loadNow = () => loadavg().map((v) => v.toFixed(2)).join(' ');
const loadAtStart = loadNow();

async function plainServer() {
  const port = await new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port: p } = probe.address();
      probe.close(() => resolve(p));
    });
  });
  const child = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                      { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 200; ++i) {
    try {
      if ((await fetch(url)).ok) break;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  return { url, stop: async () => child.kill() };
}

const server = options.plain ? await plainServer() : await startSiteServer(site);
const executablePath = process.env.SEPTET_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || echo /usr/bin/chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
                serviceWorkers: 'block' };

try {
  const times = [];
  const milestones = new Map();
  let transfers = null;
  for (let visit = 0; visit < options.visits; ++visit) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    if (options.throttle) {
      await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
    }
    const urls = new Map();
    const sizes = new Map();
    cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
    cdp.on('Network.responseReceived', (e) => {
      const encoding = e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || '';
      sizes.set(e.requestId, { encoding, bytes: 0 });
    });
    cdp.on('Network.loadingFinished', (e) => {
      const entry = sizes.get(e.requestId) || { encoding: '', bytes: 0 };
      entry.bytes = e.encodedDataLength;
      sizes.set(e.requestId, entry);
    });
    await page.goto(server.url);
    await page.waitForFunction(() => window.septet && window.septet.state() && window.septet.state().firstFrameMs !== null,
                               null, { timeout: 60000, polling: 50 });
    times.push(await page.evaluate(() => window.septet.state().firstFrameMs));
    // When each file had arrived and the module was compiled, against the first frame.
    const marks = await page.evaluate(() => {
      const out = { 'page (index.html)': performance.getEntriesByType('navigation')[0].responseEnd };
      for (const e of performance.getEntriesByType('resource')) {
        out[new URL(e.name).pathname.replace(/\.[0-9a-f]{16}\./, '.')] = e.responseEnd;
      }
      for (const e of performance.getEntriesByType('mark')) out[`(${e.name})`] = e.startTime;
      out['(first frame)'] = window.septet.state().firstFrameMs;
      return out;
    });
    for (const [name, ms] of Object.entries(marks)) {
      if (!milestones.has(name)) milestones.set(name, []);
      milestones.get(name).push(ms);
    }
    if (!transfers) {
      transfers = [...sizes.entries()].map(([id, s]) => ({ name: new URL(urls.get(id)).pathname, ...s }))
        .sort((a, b) => b.bytes - a.bytes);
    }
    await context.close();
  }

  console.log(`${options.plain ? 'http.server' : 'serve.py'}, ${options.throttle ? `Slow 4G and ${CPU_SLOWDOWN}x CPU` : 'no throttling'}`);
  console.log('file (until the first frame, first visit)              on the wire  encoding');
  let total = 0;
  for (const t of transfers) {
    total += t.bytes;
    console.log(`${t.name.padEnd(54)} ${String(t.bytes).padStart(10)}  ${t.encoding || '-'}`);
  }
  console.log(`${'total'.padEnd(54)} ${String(total).padStart(10)}`);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log('arrived or done after navigation (median of the visits)');
  for (const [name, values] of [...milestones.entries()].sort((a, b) => median(a[1]) - median(b[1]))) {
    console.log(`  ${name.padEnd(52)} ${median(values).toFixed(0).padStart(6)} ms`);
  }
  console.log(`load average at the start ${loadAtStart}, at the end ${loadNow()}`);
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`first frame after navigation, ${options.visits} fresh visits: median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms,` +
              ` min ${sorted[0].toFixed(0)} ms, max ${sorted[sorted.length - 1].toFixed(0)} ms`);
} finally {
  await browser.close();
  await server.stop();
}
