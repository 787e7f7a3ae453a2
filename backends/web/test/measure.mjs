// Measures the web build as a phone would first meet it: what the page downloads (each file's size and
// its size compressed with gzip -9) and the time from navigation to the first drawn frame in headless
// Chromium, over several fresh visits. Not a test: it prints figures and asserts nothing.
//
//   node backends/web/test/measure.mjs [SITE] [VISITS]
//
// Run backends/web/test/run.sh (or npm ci in this folder and build.sh) first.
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || process.env.SEPTET_WEB_SITE || path.join(here, '../../../build/web/site'));
const visits = Number(process.argv[3] || 7);

const port = await new Promise((resolve, reject) => {
  const probe = createServer();
  probe.on('error', reject);
  probe.listen(0, '127.0.0.1', () => {
    const { port: p } = probe.address();
    probe.close(() => resolve(p));
  });
});
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                     { stdio: 'ignore' });
const url = `http://127.0.0.1:${port}/`;
for (let i = 0; i < 100; ++i) {
  try {
    if ((await fetch(url)).ok) break;
  } catch {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const executablePath = process.env.SEPTET_CHROMIUM ||
  execFileSync('sh', ['-c', 'command -v chromium || echo /usr/bin/chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

try {
  const times = [];
  let downloaded = null;
  for (let visit = 0; visit < visits; ++visit) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const files = new Set();
    // The page's own requests and the service worker's first caching of the files.
    context.on('request', (r) => { if (r.url().startsWith(url)) files.add(new URL(r.url()).pathname); });
    await page.goto(url);
    await page.waitForFunction(() => window.septet && window.septet.state() && window.septet.state().firstFrameMs !== null);
    times.push(await page.evaluate(() => window.septet.state().firstFrameMs));
    if (!downloaded) {
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await page.waitForTimeout(500);
      downloaded = [...files].sort();
    }
    await context.close();
  }

  let raw = 0, packed = 0;
  console.log('file                                   bytes    gzip -9');
  for (const name of downloaded) {
    const file = path.join(site, name === '/' ? 'index.html' : name);
    const bytes = readFileSync(file);
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    console.log(`${name.padEnd(36)} ${String(bytes.length).padStart(8)} ${String(gz).padStart(10)}`);
  }
  console.log(`${'total'.padEnd(36)} ${String(raw).padStart(8)} ${String(packed).padStart(10)}`);
  const sorted = [...times].sort((a, b) => a - b);
  console.log(`first frame after navigation, ${visits} fresh visits: median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms,` +
              ` min ${sorted[0].toFixed(0)} ms, max ${sorted[sorted.length - 1].toFixed(0)} ms`);
} finally {
  await browser.close();
  server.kill();
}
