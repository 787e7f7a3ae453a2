// The web build in Debian's Chromium, as a player on a phone would meet it: the page loads and draws,
// taps play a move on the classic board, the move is still there after a reload, and the page copes
// with storage that refuses writes, stored progress it cannot read, being hidden, a landscape window
// and a server that is gone. A file that does not arrive or a browser that lacks something puts up a
// message with a Retry button. The site is served by serve.py, whose headers are checked too.
//
// SEPTET_WEB_SITE names the built site (default: build/web/site under the source root);
// SEPTET_CHROMIUM the browser (default: chromium on PATH).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { get, startSiteServer } from './site_server.mjs';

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

let browser;
let server;

before(async () => {
  assert.ok(existsSync(path.join(site, 'index.html')), `no built site in ${site}: run backends/web/build.sh`);
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  server = await startSiteServer(site);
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
  // Anything the Content-Security-Policy blocks is collected for the test to see.
  await page.addInitScript(() => {
    window.cspViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.cspViolations.push(`${e.violatedDirective} ${e.blockedURI}`);
    });
  });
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
      // A new player's first-run hint lies over a row of cells; those are left out.
      const hint = await page.evaluate(() => window.septet.viewRect('Classic/FirstRunHint'));
      const points = cellsBefore.map((c) => [c.cx - 0.3 * cellWidth, c.cy - 0.3 * cellWidth]);
      const open = points.map(([x, y]) => !hint || x < hint.x || x > hint.x + hint.width ||
                                          y < hint.y || y > hint.y + hint.height);
      assert.ok(open.filter(Boolean).length >= cellsBefore.length / 2, 'most cells are in sight');
      const samples = await coloursAt(page, png, points, phone.deviceScaleFactor);
      const emptyColours = new Set(samples.filter((_, i) => open[i] && !cellsBefore[i].brick));
      assert.equal(emptyColours.size, 1, 'the empty cells are drawn alike');
      assert.ok(samples.every((colour, i) => !open[i] || !cellsBefore[i].brick || !emptyColours.has(colour)),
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
      assert.deepEqual(await page.evaluate(() => window.cspViolations), [], 'the page keeps to its policy');
      assert.equal(await page.isVisible('#septet-notice'), false, 'no storage notice while storage works');
    } finally {
      await context.close();
    }
  });

  test('the rings game: a set dragged onto a cell lands there and is back after a reload', async () => {
    // A returning player who bought the rings game and left it open.
    const progress = { coins: 0, purchasedItems: ['Rings'], purchaseInProgress: [], currentGameId: 'Rings' };
    const { context, page, messages } = await openPage(phone, (record) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('septet:UserProgress', `s:${record}`);
        sessionStorage.setItem('seeded', '1');
      }
    }, JSON.stringify(progress));
    const storedRings = async () => {
      const text = await page.evaluate(() => localStorage.getItem('septet:Rings'));
      assert.ok(text && text.startsWith('s:'), `septet:Rings holds a string record: ${text}`);
      return JSON.parse(text.slice(2));
    };
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const before = await storedRings();
      assert.equal(before.rings.length, 9);
      assert.ok(before.rings.every((r) => r.State.every((v) => v === -1)), 'a new rings board is empty');
      const set = await page.evaluate(() => window.septet.viewRect('Rings/NextRing/RingSet'));
      const cell = await page.evaluate(() => window.septet.viewRect('Rings/Field/RingCell_0_2'));
      assert.ok(set && cell, 'the set and the top-left cell are on screen');
      assert.match(await page.evaluate(({ x, y }) => window.septet.hitPath(x, y), { x: set.x + set.width / 2, y: set.y + set.height / 2 }),
                   /RingSet$/, 'a press on the set takes the set');
      // The held set floats 170 canvas units above the finger; the set is one cell (260 units) wide.
      const lift = 170 * set.width / 260;
      await page.mouse.move(set.x + set.width / 2, set.y + set.height / 2);
      await page.mouse.down();
      const to = { x: cell.x + cell.width / 2, y: cell.y + cell.height / 2 + lift };
      await page.mouse.move(to.x, to.y, { steps: 8 });
      await page.waitForTimeout(150);
      await page.mouse.up();
      await page.waitForFunction((old) => {
        const s = window.septet.state();
        return s.idle && localStorage.getItem('septet:Rings') !== old;
      }, `s:${JSON.stringify(before)}`, waitLimit);
      await waitIdle(page);
      const played = await storedRings();
      // Cell (0, 2) is element 0 * 3 + 2 and took the set that was on offer.
      assert.deepEqual(played.rings[2].State, before.nextRing);
      // A fresh set is on offer (it may by chance hold the same rings as the one just dropped).
      assert.ok(played.nextRing.length === 3 && played.nextRing.some((v) => v >= 0), `a set is on offer: ${played.nextRing}`);

      await page.reload();
      await waitIdle(page);
      const reloaded = await storedRings();
      assert.deepEqual(reloaded.rings, played.rings);
      assert.deepEqual(reloaded.nextRing, played.nextRing);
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
      assert.ok(await page.isVisible('#septet-notice'), 'the player sees that progress is not kept');
      assert.match(await page.textContent('#septet-notice'), /Progress cannot be saved/);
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

  test('the first frame waits for the faces it shows, not for the regular face or the rest of the bold one', async () => {
    const { context, page } = await openPage({ ...phone, serviceWorkers: 'block' });
    try {
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      const asked = new Set();
      let askedBoth;
      const requested = new Promise((resolve) => { askedBoth = resolve; });
      await context.route(/\/fonts\/DejaVuSans(-Bold-More)?\.[0-9a-f]{16}\.woff2$/, async (route) => {
        asked.add(/-Bold-More\./.test(route.request().url()) ? 'bold rest' : 'regular');
        if (asked.size === 2) askedBoth();
        await held;
        await route.continue();
      });
      await page.goto(server.url);
      await page.waitForFunction(() => window.septet && window.septet.state() && window.septet.state().firstFrameMs !== null,
                                 null, waitLimit);
      assert.equal((await state(page)).fontsReady, false, 'drawn while the regular face is still on its way');
      await requested;
      release();
      await waitIdle(page);
    } finally {
      await context.close();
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

  test('the game\'s keys go to the game, not to the page; keys held with Ctrl stay with the browser', async () => {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 720 } });
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const taken = await page.evaluate(() => [
        ['ArrowLeft'], ['ArrowRight'], ['ArrowUp'], ['ArrowDown'], ['Escape'], ['Enter'], [' '], ['Tab'], ['PageDown'],
        ['F1'], ['?'], ['3'], ['a'], ['r', true], ['F5'],
      ].map(([key, ctrlKey]) => {
        const e = new KeyboardEvent('keydown', { key, ctrlKey: !!ctrlKey, bubbles: true, cancelable: true });
        window.dispatchEvent(e);
        return [ctrlKey ? `Ctrl+${key}` : key, e.defaultPrevented];
      }));
      assert.deepEqual(Object.fromEntries(taken), {
        ArrowLeft: true, ArrowRight: true, ArrowUp: true, ArrowDown: true, Escape: true, Enter: true, ' ': true,
        Tab: true, PageDown: true, F1: true, '?': true, 3: true, a: true, 'Ctrl+r': false, F5: false,
      });
    } finally {
      await context.close();
    }
  });

  test('Page Down pages, F1 opens the key list and Escape closes it, and the page never scrolls', async () => {
    const { context, page } = await openPage();
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const shown = (path) => page.evaluate((p) => !!window.septet.viewRect(p), path);
      assert.ok(await shown('Classic'));
      await page.keyboard.press('PageDown');
      await page.waitForFunction(() => !!window.septet.viewRect('Hexagonal'), null, waitLimit);
      assert.equal(await shown('Classic'), false);
      await page.keyboard.press('F1');
      await page.waitForFunction(() => !!window.septet.viewRect('KeysPanel/Content/Card'), null, waitLimit);
      // Tab moves the focus in the game (onto the card's close control), never off the page.
      await page.keyboard.press('Tab');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !window.septet.viewRect('KeysPanel/Content/Card'), null, waitLimit);
      assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
      assert.equal((await state(page)).failed, false);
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
    const own = await startSiteServer(site);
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

describe('the figure games in the browser', () => {
  const rect = (page, path) => page.evaluate((p) => window.septet.viewRect(p), path);
  const centre = (r) => ({ x: r.x + r.width / 2, y: r.y + r.height / 2 });
  const stored = async (page, game) => {
    const text = await page.evaluate((key) => localStorage.getItem(key), `septet:${game}`);
    return text && text.startsWith('s:') ? JSON.parse(text.slice(2)) : null;
  };

  // Pages forward until the game's board is shown, then watches its videos until it is unlocked.
  async function reach(page, game) {
    for (let i = 0; i < 12 && !(await rect(page, `${game}/Field`)); ++i) {
      const next = centre(await rect(page, 'Next'));
      await page.mouse.click(next.x, next.y);
      // A locked game keeps its time stopped and the page busy, so this waits by the clock.
      await page.waitForTimeout(600);
    }
    assert.ok(await rect(page, `${game}/Field`), `the hub pages to ${game}`);
    for (let i = 0; i < 6 && (await rect(page, 'LockedCard')); ++i) {
      const buy = centre(await rect(page, 'LockedCard/BuyButton'));
      await page.mouse.click(buy.x, buy.y);
      // The placeholder video loads, plays and closes by itself.
      await page.waitForTimeout(7500);
    }
    assert.equal(await rect(page, 'LockedCard'), null, `${game} is unlocked with its videos`);
    await waitIdle(page);
  }

  // Drags a figure by its first brick onto empty cells near the middle of the board until one is taken.
  async function dropAFigure(page, game, columns, rows) {
    const before = await stored(page, game);
    const empty = [];
    for (let x = 0; x < columns; ++x) {
      for (let y = 0; y < rows; ++y) {
        if (!before.field[x * rows + y]) empty.push({ x, y, d: Math.abs(x - columns / 2) + Math.abs(y - rows / 2) });
      }
    }
    empty.sort((a, b) => a.d - b.d);
    for (const slot of [0, 1, 2]) {
      for (const cell of empty.slice(0, 12)) {
        const figure = await rect(page, `${game}/Tray/Figure${slot}`);
        if (!figure || !(await rect(page, `${game}/Tray/Figure${slot}/Brick`))) break;
        const from = centre(figure);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await page.mouse.move(from.x, from.y - 40, { steps: 4 });
        await page.waitForTimeout(200);
        // Where the held figure's first brick is now, and where it should be.
        const brick = centre(await rect(page, `${game}/Tray/Figure${slot}/Brick`));
        const target = centre(await rect(page, `${game}/Field/Cell_${cell.x}_${cell.y}`));
        await page.mouse.move(from.x + target.x - brick.x, from.y - 40 + target.y - brick.y, { steps: 6 });
        await page.waitForTimeout(150);
        await page.mouse.up();
        await page.waitForTimeout(300);
        await waitIdle(page);
        const after = await stored(page, game);
        if (after.score > before.score) return { before, after };
      }
    }
    throw new Error(`no figure of ${game} could be dropped`);
  }

  test('each figure game is reached by paging, takes a dragged figure and keeps it after a reload', async () => {
    const { context, page, messages } = await openPage();
    try {
      await page.goto(server.url);
      await waitIdle(page);
      for (const [game, columns, rows] of [['1010', 10, 10], ['Make10', 6, 6]]) {
        await reach(page, game);
        const { before, after } = await dropAFigure(page, game, columns, rows);
        const bricks = (field) => field.filter((n) => n > 0).length;
        assert.ok(bricks(after.field) > bricks(before.field) || after.score > before.score + 1, `${game}: a figure landed`);
        assert.notDeepEqual(after.figures, before.figures, `${game}: the used figure left the tray`);
        await page.reload();
        await waitIdle(page);
        const reloaded = await stored(page, game);
        assert.deepEqual(reloaded.field, after.field, `${game}: the board is back after a reload`);
        assert.deepEqual(reloaded.figures, after.figures);
      }
      assert.deepEqual(messages.filter((m) => m.type === 'error' || m.type === 'pageerror'), []);
    } finally {
      await context.close();
    }
  });
});

// The hub pages to a game by its next arrow; a game priced in videos is paid by watching them.
async function pageToGame(page, game) {
  for (let i = 0; i < 12 && !(await page.evaluate((g) => window.septet.viewRect(g), game)); ++i) {
    const next = await page.evaluate(() => window.septet.viewRect('Main/Navigation/Next'));
    await page.touchscreen.tap(next.x + next.width / 2, next.y + next.height / 2);
    await page.waitForTimeout(400);
  }
  assert.ok(await page.evaluate((g) => window.septet.viewRect(g), game), `the hub reaches ${game}`);
  const bought = () => page.evaluate((g) => {
    const text = localStorage.getItem('septet:UserProgress');
    return !!text && JSON.parse(text.slice(2)).purchasedItems.includes(g);
  }, game);
  const deadline = Date.now() + 90000;
  while (await page.evaluate(() => !!window.septet.viewRect('LockedGame/LockedCard/BuyButton')) && !(await bought())) {
    if (Date.now() > deadline) throw new Error(`${game} was not bought`);
    if (!(await page.evaluate(() => window.septet.viewRect('SimulatedAdsVideo')))) {
      const buy = await page.evaluate(() => window.septet.viewRect('LockedGame/LockedCard/BuyButton'));
      await page.touchscreen.tap(buy.x + buy.width / 2, buy.y + buy.height / 2);
    }
    await page.waitForTimeout(500);
  }
  await page.waitForTimeout(500);
  await waitIdleOrMoving(page);
}

// The falling board never idles while its brick descends; it is enough that the first frame is drawn.
async function waitIdleOrMoving(page) {
  await page.waitForFunction(() => {
    const s = window.septet && window.septet.state();
    return s && s.firstFrameMs !== null && s.fontsReady;
  }, null, waitLimit);
}

async function stored(page, game) {
  const text = await page.evaluate((g) => localStorage.getItem(`septet:${g}`), game);
  assert.ok(text && text.startsWith('s:'), `septet:${game} holds a string record: ${text}`);
  return JSON.parse(text.slice(2));
}

describe('the other games in the browser', () => {
  test('Get 11 is reached by paging, bought with videos, and a tapped pair goes up by one', async () => {
    const { context, page, messages } = await openPage();
    try {
      await page.goto(server.url);
      await waitIdle(page);
      await pageToGame(page, 'Get11');
      await waitIdle(page);
      const before = await stored(page, 'Get11');
      const size = 5;
      const at = (x, y) => (x >= 0 && y >= 0 && x < size && y < size ? before.field[x * size + y] : -1);
      // A brick of a group with no member below it in its column stays in its cell and goes up by one.
      let target = null;
      for (let x = 0; x < size && !target; ++x) {
        for (let y = 0; y < size && !target; ++y) {
          const n = at(x, y);
          const group = [[x, y]];
          for (let i = 0; i < group.length; ++i) {
            for (const [dx, dy] of [[0, 1], [0, -1], [-1, 0], [1, 0]]) {
              const [gx, gy] = [group[i][0] + dx, group[i][1] + dy];
              if (at(gx, gy) === n && !group.some(([a, b]) => a === gx && b === gy)) group.push([gx, gy]);
            }
          }
          if (group.length >= 2 && !group.some(([a, b]) => a === x && b < y)) target = { x, y, n };
        }
      }
      assert.ok(target, 'a new board has a pair');
      const cell = await page.evaluate(({ x, y }) => window.septet.viewRect(`Get11/Field/Cell_${x}_${y}`), target);
      await page.touchscreen.tap(cell.x + cell.width / 2, cell.y + cell.height / 2);
      await page.waitForFunction((old) => {
        const s = window.septet.state();
        return s.idle && localStorage.getItem('septet:Get11') !== old;
      }, 's:' + JSON.stringify(before), waitLimit);
      await waitIdle(page);
      const after = await stored(page, 'Get11');
      assert.equal(after.field[target.x * size + target.y], target.n + 1);
      assert.ok(after.score > before.score);
      assert.ok(after.field.every((n) => n > 0), 'the board is full again');
      assert.deepEqual(messages.filter((m) => m.type === 'error' || m.type === 'pageerror'), []);
    } finally {
      await context.close();
    }
  });

  test('the falling bricks are reached by paging, and a tapped column takes the brick down', async () => {
    const { context, page, messages } = await openPage();
    try {
      await page.goto(server.url);
      await waitIdle(page);
      await pageToGame(page, 'Bricks');
      const before = await stored(page, 'Bricks');
      const rows = 7;
      // A column whose bottom brick differs from the falling one: the brick lands on it, merging nothing.
      const spawnX = before.currentBrickCoordsCoords.x;
      let column = -1;
      for (let x = 0; x < 5; ++x) {
        if (x !== spawnX && before.field[x * rows] !== before.currentBrick && before.field[x * rows + 1] === 0) column = x;
      }
      assert.ok(column >= 0, 'a column to land in');
      const strip = await page.evaluate((c) => window.septet.viewRect(`Bricks/Field/Columns/Column_${c}`), column);
      await page.touchscreen.tap(strip.x + strip.width / 2, strip.y + strip.height * 0.1);
      await page.waitForFunction(({ c, rows }) => {
        const text = localStorage.getItem('septet:Bricks');
        return !!text && JSON.parse(text.slice(2)).field[c * rows + 1] !== 0;
      }, { c: column, rows }, waitLimit);
      const after = await stored(page, 'Bricks');
      assert.equal(after.field[column * rows + 1], before.currentBrick);
      // The arrow keys play the next brick.
      await page.waitForTimeout(300);
      await page.keyboard.press('ArrowDown');
      await page.waitForFunction((old) => {
        const text = localStorage.getItem('septet:Bricks');
        return !!text && JSON.stringify(JSON.parse(text.slice(2)).field) !== old;
      }, JSON.stringify(after.field), waitLimit);
      assert.deepEqual(messages.filter((m) => m.type === 'error' || m.type === 'pageerror'), []);
    } finally {
      await context.close();
    }
  });
});

describe('the site server', () => {
  test('sends precompressed files with their encoding, caching rules, policy and nosniff', async () => {
    const page = await get(server.url, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(page.status, 200);
    assert.equal(page.headers['content-encoding'], 'br');
    assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(page.headers['cache-control'], 'no-cache');
    assert.equal(page.headers['x-content-type-options'], 'nosniff');
    assert.match(page.headers['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
    assert.match(page.headers.vary, /Accept-Encoding/);

    const html = (await get(server.url)).body.toString('utf8');
    assert.equal((await get(server.url)).headers['content-encoding'], undefined, 'no encoding unless asked for');
    const wasm = /href="(septet\.[0-9a-f]{16}\.wasm)"/.exec(html);
    assert.ok(wasm, 'the page preloads the module under a name with a digest');
    const cases = [
      // [accepted, expected encoding]
      ['gzip', 'gzip'],
      ['br;q=0, gzip', 'gzip'],
      ['identity', undefined],
      ['br', 'br'],
    ];
    for (const [accepted, expected] of cases) {
      const module = await get(server.url + wasm[1], { 'Accept-Encoding': accepted });
      assert.equal(module.status, 200);
      assert.equal(module.headers['content-encoding'], expected, accepted);
      assert.equal(module.headers['content-type'], 'application/wasm');
      assert.equal(module.headers['cache-control'], 'public, max-age=31536000, immutable');
    }
    const plain = await get(server.url + wasm[1]);
    assert.deepEqual([...plain.body.subarray(0, 4)], [0, 0x61, 0x73, 0x6d], 'the uncompressed module is the module');

    for (const name of ['sw.js', 'manifest.webmanifest']) {
      assert.equal((await get(server.url + name)).headers['cache-control'], 'no-cache', name);
    }
    const again = await get(server.url, { 'If-None-Match': page.headers.etag, 'Accept-Encoding': 'br' });
    assert.equal(again.status, 304);
    for (const bad of ['../serve.py', '%2e%2e/serve.py', 'nothing-here.js', '.hidden']) {
      assert.equal((await get(server.url + bad)).status, 404, bad);
    }
  });

  test('the manifest names the app and has a maskable icon', async () => {
    const manifest = JSON.parse((await get(server.url + 'manifest.webmanifest')).body.toString('utf8'));
    assert.equal(manifest.id, './');
    const maskable = manifest.icons.find((icon) => icon.purpose === 'maskable');
    assert.ok(maskable, 'a maskable icon is listed');
    const icon = await get(server.url + maskable.src);
    assert.equal(icon.status, 200);
    assert.equal(icon.headers['content-type'], 'image/png');
    for (const other of manifest.icons) assert.equal((await get(server.url + other.src)).status, 200, other.src);
  });
});

describe('when the game cannot run', () => {
  // No service worker: each page fetches its files from the network, where the route refuses them.
  const isolated = { ...phone, serviceWorkers: 'block' };

  async function fatalScreen(page) {
    await page.waitForSelector('#septet-fatal:not([hidden])', waitLimit);
    return { title: await page.textContent('#septet-fatal-title'), detail: await page.textContent('#septet-fatal-detail'),
             retry: await page.isVisible('#septet-retry') };
  }

  test('a file that does not arrive puts up a message, and Retry starts the game once it does', async () => {
    const cases = [
      [/\/septet\.[0-9a-f]{16}\.js$/, 'The game could not be downloaded.'],
      [/\/septet\.[0-9a-f]{16}\.wasm$/, 'The game could not be loaded.'],
      [/\/SeptetIcons\.[0-9a-f]{16}\.woff2$/, 'A font of the game could not be downloaded.'],
    ];
    for (const [pattern, title] of cases) {
      const { context, page } = await openPage(isolated);
      try {
        let refused = true;
        await context.route(pattern, (route) => (refused ? route.abort('failed') : route.continue()));
        await page.goto(server.url);
        const screen = await fatalScreen(page);
        assert.equal(screen.title, title, String(pattern));
        assert.ok(screen.retry, 'a Retry button is shown');
        assert.equal(await page.isVisible('#septet-loading'), false, 'the loading word is gone');
        if (pattern === cases[0][0]) {
          refused = false;
          await page.click('#septet-retry');
          await waitIdle(page);
          assert.equal(await page.isVisible('#septet-fatal'), false);
          assert.equal((await state(page)).failed, false);
        }
      } finally {
        await context.close();
      }
    }
  });

  test('a start that takes long offers Retry, and the screen goes once the game is drawn', async () => {
    const { context, page } = await openPage(isolated, () => { window.septetSlowStartMs = 500; });
    try {
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await context.route(/\/septet\.[0-9a-f]{16}\.wasm$/, async (route) => {
        await held;
        await route.continue();
      });
      await page.goto(server.url);
      const screen = await fatalScreen(page);
      assert.equal(screen.title, 'The game is taking long to load.');
      assert.ok(screen.retry);
      release();
      await waitIdle(page);
      assert.equal(await page.isVisible('#septet-fatal'), false);
      assert.equal((await state(page)).failed, false);
    } finally {
      await context.close();
    }
  });

  test('a browser without what the game needs is told what is missing', async () => {
    const { context, page } = await openPage(isolated, () => {
      const validate = WebAssembly.validate;
      // A browser without wasm exception handling: every module that uses it is invalid.
      WebAssembly.validate = (bytes) => (bytes.length === 28 ? false : validate(bytes));
    });
    try {
      await page.goto(server.url);
      const screen = await fatalScreen(page);
      assert.equal(screen.title, 'This browser cannot run Septet.');
      assert.match(screen.detail, /lacks WebAssembly exception handling/);
      assert.ok(screen.retry);
    } finally {
      await context.close();
    }
  });

  test('a page that may not use storage says so in one line and the game plays', async () => {
    const { context, page } = await openPage(phone, () => {
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
      });
    });
    try {
      await page.goto(server.url);
      await waitIdle(page);
      assert.match(await page.textContent('#septet-notice'), /keeps no progress/);
      const box = await page.locator('#septet-notice').boundingBox();
      assert.ok(box.height < 40, `the notice is one line (${box.height} px high)`);
      const before = occupancy(await readBoard(page));
      await playMove(page);
      await waitForBoardChange(page, before);
    } finally {
      await context.close();
    }
  });
});

describe('the page on other screens', () => {
  test('a phone held sideways is asked to turn, and the game waits until it is upright', async () => {
    const { context, page } = await openPage({ ...phone, viewport: { width: 844, height: 390 } });
    try {
      await page.goto(server.url);
      await page.waitForFunction(() => window.septet && window.septet.state() && window.septet.state().covered,
                                 null, waitLimit);
      assert.ok(await page.isVisible('#septet-turn'));
      assert.match(await page.textContent('#septet-turn'), /Turn your phone upright/);
      assert.equal((await state(page)).timeScale, 0);
      await page.setViewportSize(phone.viewport);
      await page.waitForFunction(() => !window.septet.state().covered, null, waitLimit);
      assert.equal(await page.isVisible('#septet-turn'), false);
      assert.equal((await state(page)).timeScale, 1);
      await waitIdle(page);
    } finally {
      await context.close();
    }
  });

  test('a mouse shows the hand over buttons and the arrow elsewhere', async () => {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 720 } });
    try {
      await page.goto(server.url);
      await waitIdle(page);
      assert.equal(await page.isVisible('#septet-turn'), false, 'a desktop window in landscape plays on');
      const cursorAt = async (x, y) => {
        await page.mouse.move(x, y);
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        return page.evaluate(() => document.getElementById('septet-canvas').style.cursor);
      };
      const button = await page.evaluate(() => window.septet.viewRect('TopBar/Restart'));
      const cell = await page.evaluate(() => window.septet.viewRect('Classic/Field/Cell_4_4'));
      assert.equal(await cursorAt(button.x + button.width / 2, button.y + button.height / 2), 'pointer');
      assert.equal(await cursorAt(cell.x + cell.width / 2, cell.y + cell.height / 2), '');
      assert.equal(await cursorAt(20, 360), '', 'the letterbox');
    } finally {
      await context.close();
    }
  });
});

describe('the dimming in the browser', () => {
  test('a panel dims the whole page, the letterbox bands and the banner too, but not its card', async () => {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 720 } });
    try {
      await page.goto(server.url);
      await waitIdle(page);
      const rect = (p) => page.evaluate((q) => window.septet.viewRect(q), p);
      const banner = await rect('SimulatedAdsBanner');
      assert.ok(banner, 'the banner shows');
      // A letterbox point and the banner's right end, away from its text.
      const points = [[20, 360], [banner.x + banner.width - 6, banner.y + banner.height / 2]];
      assert.equal(await page.isVisible('#septet-dim'), false);
      const before = await coloursAt(page, await page.screenshot(), points, 1);

      const restart = await rect('TopBar/Restart');
      await page.mouse.click(restart.x + restart.width / 2, restart.y + restart.height / 2);
      await waitIdle(page);
      assert.ok(await page.isVisible('#septet-dim'), 'the page dims');
      const opacity = await page.evaluate(() => Number(getComputedStyle(document.getElementById('septet-dim')).opacity));
      assert.ok(Math.abs(opacity - 0.55) < 0.01, `as the scrim does: ${opacity}`);
      const card = await rect('RestartConfirm/Content/Card');
      assert.ok(card, 'the restart question shows');
      const after = await coloursAt(page, await page.screenshot(),
                                    [...points, [card.x + 16, card.y + card.height / 2]], 1);
      const channels = (c) => [c >> 16, (c >> 8) & 255, c & 255];
      for (let i = 0; i < points.length; ++i) {
        const was = channels(before[i]), now = channels(after[i]);
        for (let k = 0; k < 3; ++k)
          assert.ok(Math.abs(now[k] - was[k] * 0.45) <= 4, `point ${points[i]} dimmed: ${was} -> ${now}`);
      }
      assert.ok(channels(after[2]).every((v) => v > 180), `the card stays bright: ${channels(after[2])}`);

      await page.keyboard.press('Escape');
      await waitIdle(page);
      assert.equal(await page.isVisible('#septet-dim'), false, 'the page is bright again');
    } finally {
      await context.close();
    }
  });
});

describe('the merged game in the browser', () => {
  test('pages to the merged game and drops its piece onto the board', async () => {
    // The game is bought already (its two videos were watched in an earlier visit).
    const progress = JSON.stringify({ coins: 0, purchasedItems: ['Merged'], purchaseInProgress: [], currentGameId: 'Classic' });
    const { context, page, messages } = await openPage({ viewport: { width: 540, height: 960 } }, (p) => {
      if (!localStorage.getItem('septet:UserProgress')) localStorage.setItem('septet:UserProgress', 's:' + p);
    }, progress);
    const rect = (path) => page.evaluate((p) => window.septet.viewRect(p), path);
    const centre = (r) => [r.x + r.width / 2, r.y + r.height / 2];
    try {
      await page.goto(server.url);
      await waitIdle(page);
      // The games on the way are locked, and a locked card may keep moving: a short wait each.
      for (let i = 0; i < 8 && !(await rect('Merged/Field/Cell_2_2')); ++i) {
        await page.mouse.click(...centre(await rect('Navigation/Next')));
        await page.waitForTimeout(600);
      }
      await waitIdle(page);
      const cell = await rect('Merged/Field/Cell_2_2');
      assert.ok(cell, 'the hub pages to the merged board');
      // The held piece floats 90 canvas units above the pointer, its lowest brick's centre there; a cell is
      // 160 units. Released that far below the middle cell, a single brick lands on it and a pair's
      // second brick does.
      const unit = cell.width / 160;
      const [cx, cy] = centre(cell);
      const [px, py] = centre(await rect('Merged/NextBrick'));
      await page.mouse.move(px, py);
      await page.mouse.down();
      for (let step = 1; step <= 12; ++step) {
        await page.mouse.move(px + (cx - px) * step / 12, py + (cy + 90 * unit - py) * step / 12);
        await page.waitForTimeout(20);
      }
      await page.mouse.up();
      await page.waitForFunction(() => {
        const text = localStorage.getItem('septet:Merged');
        return text && JSON.parse(text.slice(2)).field[2 * 5 + 2] > 0;
      }, null, waitLimit);
      await waitIdle(page);
      assert.match(await page.evaluate(([x, y]) => window.septet.hitPath(x, y), [cx, cy]), /\/Brick(\/|$)/,
                   'the brick stands on the cell where the stored board has it');
      assert.deepEqual(messages.filter((m) => m.type === 'error' || m.type === 'pageerror'), []);
    } finally {
      await context.close();
    }
  });
});
