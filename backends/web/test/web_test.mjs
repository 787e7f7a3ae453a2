// The web build in Debian's Chromium, as a player on a phone would meet it: the page loads and draws,
// taps play a move on the classic board, the move is still there after a reload, and the page copes
// with storage that refuses writes, stored progress it cannot read, being hidden, a landscape window
// and a server that is gone.
//
// SEPTET_WEB_SITE names the built site (default: build/web/site under the source root);
// SEPTET_CHROMIUM the browser (default: chromium on PATH).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.SEPTET_WEB_SITE || path.resolve(here, '../../../build/web/site');
const board = { columns: 9, rows: 9 };
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const waitLimit = { timeout: 20000 };

function findChromium() {
  if (process.env.SEPTET_CHROMIUM) return process.env.SEPTET_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '/usr/bin/chromium';
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A static file server on loopback that the test starts and stops itself.
async function startServer() {
  const port = await freePort();
  const child = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
                      { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  const ended = () => child.exitCode !== null || child.signalCode !== null;
  const deadline = Date.now() + 10000;
  for (;;) {
    try {
      const response = await fetch(url);
      if (response.ok) break;
    } catch {
      // not listening yet
    }
    if (ended() || Date.now() > deadline) {
      child.kill();
      throw new Error(`the file server on port ${port} did not start`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const stop = () => new Promise((resolve) => {
    if (ended()) return resolve();
    child.once('exit', resolve);
    child.kill();
  });
  return { url, stop };
}

let browser;
let server;

before(async () => {
  assert.ok(existsSync(path.join(site, 'index.html')), `no built site in ${site}: run backends/web/build.sh`);
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  server = await startServer();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

async function openPage(options = phone, initScript = null, initArgument = undefined) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const messages = [];
  page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => messages.push({ type: 'pageerror', text: e.message }));
  if (initScript) await page.addInitScript(initScript, initArgument);
  return { context, page, messages };
}

function state(page) { return page.evaluate(() => window.septet && window.septet.state()); }

async function waitIdle(page) {
  await page.waitForFunction(() => {
    const s = window.septet && window.septet.state();
    return s && s.firstFrameMs !== null && s.idle && s.fontsReady;
  }, null, waitLimit);
}

async function storedClassic(page) {
  const text = await page.evaluate(() => localStorage.getItem('septet:Classic'));
  assert.ok(text && text.startsWith('s:'), `septet:Classic holds a string record: ${text}`);
  return JSON.parse(text.slice(2));
}

// What the player sees on the board: for every cell, whether a tap there lands on a brick, and the
// cell's centre on the page.
async function readBoard(page) {
  return page.evaluate(({ columns, rows }) => {
    const cells = [];
    for (let x = 0; x < columns; ++x) {
      for (let y = 0; y < rows; ++y) {
        const r = window.septet.viewRect(`Classic/Field/Cell_${x}_${y}`);
        if (!r) throw new Error(`no view Cell_${x}_${y}`);
        const cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        const hit = window.septet.hitPath(cx, cy) || '';
        cells.push({ x, y, cx, cy, brick: /\/Brick(\/|$)/.test(hit), hit });
      }
    }
    return cells;
  }, board);
}

function occupancy(cells) { return cells.map((c) => (c.brick ? 1 : 0)); }
function fieldOccupancy(field) { return field.map((n) => (n > 0 ? 1 : 0)); }

// A brick with an empty cell beside it: moving there needs no path search, so the move always exists.
function pickMove(cells) {
  const at = (x, y) => cells.find((c) => c.x === x && c.y === y);
  for (const from of cells.filter((c) => c.brick)) {
    for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      const to = at(from.x + dx, from.y + dy);
      if (to && !to.brick) return { from, to };
    }
  }
  throw new Error('no brick has an empty neighbour');
}

// Waits until the game is idle with a board other than the one given.
async function waitForBoardChange(page, before) {
  const deadline = Date.now() + waitLimit.timeout;
  for (;;) {
    await waitIdle(page);
    if (JSON.stringify(occupancy(await readBoard(page))) !== JSON.stringify(before)) return;
    if (Date.now() > deadline) throw new Error('the board did not change');
    await page.waitForTimeout(50);
  }
}

async function playMove(page) {
  const cells = await readBoard(page);
  const move = pickMove(cells);
  await page.touchscreen.tap(move.from.cx, move.from.cy);
  await page.waitForTimeout(150);
  await page.touchscreen.tap(move.to.cx, move.to.cy);
  return { cells, move };
}

// Counts the distinct colours of a screenshot, decoded by the browser itself.
async function distinctColours(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4 * 7) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

// The colours of a screenshot at page points (CSS pixels).
async function coloursAt(page, png, points, scale) {
  return page.evaluate(async ({ base64, points, scale }) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return points.map(([x, y]) => {
      const p = context.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data;
      return (p[0] << 16) | (p[1] << 8) | p[2];
    });
  }, { base64: png.toString('base64'), points, scale });
}

describe('the web build on a phone', () => {
  test('draws the board, plays a tapped move and has it back after a reload', async () => {
    const { context, page, messages } = await openPage();
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const first = await state(page);
      assert.equal(first.failed, false);
      console.log(`first frame ${first.firstFrameMs.toFixed(0)} ms after navigation`);

      const png = await page.screenshot();
      assert.ok(await distinctColours(page, png) > 20, 'the screenshot shows a drawn screen, not a blank one');
      const beforeText = await page.evaluate(() => localStorage.getItem('septet:Classic'));
      const before = await storedClassic(page);
      const cellsBefore = await readBoard(page);
      // The board the hook reads is the stored one, and it is drawn where the hook finds it: beside the
      // number, every empty cell shows one quiet colour and no brick shows it.
      assert.deepEqual(occupancy(cellsBefore), fieldOccupancy(before.field));
      const cellWidth = (await page.evaluate(() => window.septet.viewRect('Classic/Field/Cell_0_0'))).width;
      const samples = await coloursAt(page, png, cellsBefore.map((c) => [c.cx - 0.3 * cellWidth, c.cy - 0.3 * cellWidth]),
                                      phone.deviceScaleFactor);
      const emptyColours = new Set(samples.filter((_, i) => !cellsBefore[i].brick));
      assert.equal(emptyColours.size, 1, 'the empty cells are drawn alike');
      assert.ok(samples.every((colour, i) => !cellsBefore[i].brick || !emptyColours.has(colour)),
                'every brick is drawn where a tap finds it');

      await playMove(page);
      assert.notEqual((await state(page)).audio, 'none', 'the first tap creates the audio context');

      await page.waitForFunction((old) => {
        const s = window.septet.state();
        return s.idle && localStorage.getItem('septet:Classic') !== old;
      }, beforeText, waitLimit);
      const played = await storedClassic(page);
      assert.notDeepEqual(played.field, before.field);
      assert.deepEqual(occupancy(await readBoard(page)), fieldOccupancy(played.field));

      await page.reload();
      await waitIdle(page);
      const reloaded = await storedClassic(page);
      assert.deepEqual(reloaded.field, played.field);
      assert.deepEqual(reloaded.nextBricks, played.nextBricks);
      assert.deepEqual(occupancy(await readBoard(page)), fieldOccupancy(played.field));
      assert.deepEqual(messages.filter((m) => m.type === 'error' || m.type === 'pageerror'), []);
    } finally {
      await context.close();
    }
  });

  test('a storage that refuses writes is logged and the game plays on', async () => {
    const { context, page, messages } = await openPage(phone, () => {
      // A full quota: something else fills the storage, and every write of the game is refused.
      const setItem = Storage.prototype.setItem;
      setItem.call(localStorage, 'other-page', 'x'.repeat(64));
      Storage.prototype.setItem = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const before = occupancy(await readBoard(page));
      await playMove(page);
      await waitForBoardChange(page, before);
      assert.equal((await state(page)).failed, false);
      const refused = messages.filter((m) => m.type === 'error' && /settings: cannot write key "Classic"/.test(m.text));
      assert.ok(refused.length > 0, 'the refused write is logged');
      assert.match(refused[0].text, /QuotaExceededError/);
      assert.equal(await page.evaluate(() => localStorage.getItem('septet:Classic')), null);
    } finally {
      await context.close();
    }
  });

  test('stored progress that cannot be read starts a new game', async () => {
    for (const stored of ['s:{"score": 12, "field": [1, 2', 'not a stored value', 'i:7']) {
      const { context, page, messages } = await openPage(phone, (value) => {
        localStorage.setItem('septet:Classic', value);
      }, stored);
      try {
        await page.goto(server.url);
        await waitIdle(page);
        const fresh = await storedClassic(page);
        assert.equal(fresh.field.length, board.columns * board.rows, `after ${stored}`);
        assert.ok(fresh.field.some((n) => n > 0), `a new board was dealt after ${stored}`);
        assert.equal((await state(page)).failed, false);
        assert.deepEqual(messages.filter((m) => m.type === 'pageerror'), []);
      } finally {
        await context.close();
      }
    }
  });

  test('an idle game stops its frames until the next input', async () => {
    const { context, page } = await openPage();
    try {
      await page.goto(server.url);
      await waitIdle(page);
      await page.waitForFunction(() => window.septet.state().sleeping, null, waitLimit);
      const asleep = await state(page);
      await page.waitForTimeout(1500);
      const later = await state(page);
      // Asleep the loop only wakes once a second to look; at 60 frames a second this would be 90.
      assert.ok(later.frames - asleep.frames <= 3, `${later.frames - asleep.frames} frames while idle`);
      assert.equal(later.pageDraws, asleep.pageDraws, 'nothing was drawn again');
      const cells = await readBoard(page);
      const brick = cells.find((c) => c.brick);
      await page.touchscreen.tap(brick.cx, brick.cy);
      await page.waitForFunction((n) => window.septet.state().pageDraws > n, later.pageDraws, waitLimit);
    } finally {
      await context.close();
    }
  });

  test('the arrow keys and Escape go to the game, not to the page', async () => {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 720 } });
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const taken = await page.evaluate(() => ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Escape', 'a', 'Tab']
        .map((key) => {
          const e = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
          window.dispatchEvent(e);
          return [key, e.defaultPrevented];
        }));
      assert.deepEqual(Object.fromEntries(taken),
                       { ArrowLeft: true, ArrowRight: true, ArrowUp: true, ArrowDown: true, Escape: true, a: false, Tab: false });
    } finally {
      await context.close();
    }
  });

  test('hiding the page stops game time and showing it gives the time back', async () => {
    const { context, page } = await openPage();
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      assert.equal((await state(page)).timeScale, 1);
      await setHidden(true);
      assert.equal((await state(page)).timeScale, 0);
      await setHidden(false);
      assert.equal((await state(page)).timeScale, 1);
    } finally {
      await context.close();
    }
  });

  test('a landscape window shows the whole canvas, centred, sharp at the device ratio', async () => {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 2 });
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const surface = await page.evaluate(() => {
        const c = document.getElementById('septet-canvas');
        return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
      });
      assert.deepEqual(surface, { width: 2560, height: 1440, cssWidth: 1280, cssHeight: 720 });
      // 720 px high holds a canvas 405 px wide: bands of 437.5 px either side.
      const canvasLeft = (1280 - 720 * 1080 / 1920) / 2;
      const boardRect = await page.evaluate(() => window.septet.viewRect('Classic'));
      assert.ok(boardRect.x >= canvasLeft - 0.5 && boardRect.x + boardRect.width <= 1280 - canvasLeft + 0.5,
                `the board ${JSON.stringify(boardRect)} lies inside the canvas`);
      const band = await page.screenshot({ clip: { x: 10, y: 10, width: 400, height: 700 } });
      assert.equal(await distinctColours(page, band), 1, 'the letterbox is one flat colour');
    } finally {
      await context.close();
    }
  });

  test('after the first visit the game starts with the server gone', async () => {
    const own = await startServer();
    const { context, page } = await openPage();
    try {
      await page.goto(own.url);
      await waitIdle(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, waitLimit);
      await own.stop();
      await page.reload();
      await waitIdle(page);
      assert.equal((await state(page)).failed, false);
      assert.ok(await distinctColours(page, await page.screenshot()) > 20);
    } finally {
      await context.close();
      await own.stop();
    }
  });
});
