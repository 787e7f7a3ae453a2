// The page side of the web program, bundled in front of the compiled module: it draws the packed draw
// list on the 2D canvas, turns pointer events into the program's gestures, loads the fonts, plays the
// clips with Web Audio and reads and writes localStorage. The program calls it through EM_JS; it calls
// back through the module's exported functions.
var SeptetBridge = (function () {
  'use strict';

  // The layout of a packed record, as in draw_packer.h.
  var STRIDE = 24;
  var SHAPE_RECT = 0, SHAPE_CIRCLE = 1, SHAPE_RING = 2, SHAPE_COIN = 3, SHAPE_SHADOW = 4, SHAPE_ICON = 5,
      SHAPE_TEXT = 6, SHAPE_FRAME = 7;
  var FACE_SANS = 0, FACE_SANS_BOLD = 1, FACE_ICONS = 2;
  var FAMILIES = ['SeptetSans', 'SeptetSans', 'SeptetIcons'];
  var WEIGHTS = ['400', '700', '400'];
  // Used for a glyph the shipped fonts lack.
  var FALLBACK = ', "DejaVu Sans", sans-serif';
  // Fonts that take longer than this are given up for the first frame; they replace the fallback when
  // they arrive.
  var FONT_TIMEOUT_MS = 4000;
  var SHADOW_BANDS = 12;
  var MAX_VOICES = 16;
  // A context quiet for this long is suspended, so that its audio thread stops waking.
  var AUDIO_SUSPEND_MS = 3000;

  var canvas = null;
  var ctx = null;
  var started = false;
  var textDecoder = new TextDecoder('utf-8');
  var lastClear = '';

  var bridge = {
    fontsReady: false,
    firstFrameMs: null,
    draws: 0,
  };

  // The module's exports exist once the program has started; earlier events have nothing to tell it.
  function call(name) {
    if (!started) return;
    var fn = Module['_' + name];
    if (fn) return fn.apply(null, Array.prototype.slice.call(arguments, 1));
  }

  // The page's own script (boot.js) shows errors and notices; without it they go to the console.
  function page(name) {
    var target = window.SeptetPage;
    var args = Array.prototype.slice.call(arguments, 1);
    if (target && target[name]) target[name].apply(null, args);
    else console.error(args.join(' '));
  }

  bridge.newCString = function (text) {
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  };

  // ---- fonts ----

  // Each face is loaded on its own, and a list is drawn once the faces it uses are in, so the first
  // frame waits only for the faces the first screen shows. Faces marked deferred start loading after
  // the first frame, leaving the line to the module and the first faces.
  var faceReady = [false, false, false];
  var fontFailed = false;
  var deferredFonts = [];

  function loadFonts() {
    var sources = Module['septetFonts'] || [];
    if (typeof FontFace === 'undefined' || !document.fonts || sources.length === 0) {
      faceReady = [true, true, true];
      markFontsReady();
      return;
    }
    sources.forEach(function (f) {
      if (f.deferred) deferredFonts.push(f);
      else loadFont(f);
    });
    // A face that takes too long is given up for now: the fallback draws until it arrives.
    setTimeout(function () {
      if (faceReady.every(Boolean)) return;
      faceReady = [true, true, true];
      markFontsReady();
    }, FONT_TIMEOUT_MS);
  }

  function loadFont(f) {
    var descriptors = { weight: f.weight || '400' };
    if (f.unicodeRange) descriptors.unicodeRange = f.unicodeRange;
    var face = new FontFace(f.family, 'url(' + f.url + ')', descriptors);
    face.load().then(function (loaded) {
      document.fonts.add(loaded);
      faceReady[f.face] = true;
      markFontsReady();
    }, function (error) {
      console.error('fonts: cannot load ' + f.url + ': ' + error);
      if (fontFailed) return;
      fontFailed = true;
      // A face that did not arrive would draw its text in another and the icons as empty boxes: the
      // player is told, with the game stopped before its first frame, or in one line once it plays.
      if (bridge.firstFrameMs !== null) {
        faceReady[f.face] = true;
        page('notice', 'A font of the game did not arrive: some symbols may show as boxes.');
        markFontsReady();
      } else {
        page('fail', 'A font of the game could not be downloaded.', 'Check the connection and try again.');
      }
    });
  }

  function loadDeferredFonts() {
    var fonts = deferredFonts;
    deferredFonts = [];
    fonts.forEach(loadFont);
  }

  // Whether every face in the mask (1 << face) may be drawn with.
  bridge.facesReady = function (mask) {
    for (var face = 0; face < faceReady.length; ++face) {
      if ((mask & (1 << face)) && !faceReady[face]) {
        // A screen needs a face that was to come later: it is fetched now.
        if (deferredFonts.length > 0) loadDeferredFonts();
        return false;
      }
    }
    return true;
  };

  function markFontsReady() {
    // Measurements taken with a fallback face are wrong once the real one is in.
    measures.clear();
    bridge.fontsReady = faceReady.every(Boolean);
    call('septet_redraw');
  }

  // Text is measured and drawn at one size per face and scaled by the transform: the canvas parses a
  // font only when the face changes, and a measurement serves every size of the same text.
  var BASE_SIZE = 100;
  var MAX_MEASURES = 4096;
  var measures = new Map();
  var currentFace = -1;

  function fontString(face) {
    return (face === FACE_SANS_BOLD ? 'bold ' : '') + BASE_SIZE + 'px ' + FAMILIES[face] + FALLBACK;
  }

  function useFace(face) {
    if (currentFace === face) return;
    ctx.font = fontString(face);
    currentFace = face;
  }

  // Advance and ink box at the base size: left, right, top (above the baseline), bottom (negative below
  // it), and the font's line height.
  function measure(face, text) {
    var key = face + '|' + text;
    var m = measures.get(key);
    if (m) return m;
    useFace(face);
    var t = ctx.measureText(text);
    m = { width: t.width, left: -t.actualBoundingBoxLeft, right: t.actualBoundingBoxRight,
          top: t.actualBoundingBoxAscent, bottom: -t.actualBoundingBoxDescent,
          line: t.fontBoundingBoxAscent !== undefined ? t.fontBoundingBoxAscent + t.fontBoundingBoxDescent
                                                      : 1.164 * BASE_SIZE };
    if (measures.size >= MAX_MEASURES) measures.clear();
    measures.set(key, m);
    return m;
  }

  // ---- drawing ----

  function css(r, g, b, a) {
    return 'rgba(' + Math.round(clamp01(r) * 255) + ',' + Math.round(clamp01(g) * 255) + ',' +
           Math.round(clamp01(b) * 255) + ',' + clamp01(a) + ')';
  }

  function clamp01(v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

  function roundedRectPath(x, y, w, h, radius) {
    var r = Math.max(0, Math.min(radius, w / 2, h / 2));
    if (r <= 0) {
      ctx.rect(x, y, w, h);
      return;
    }
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  function ellipsePath(cx, cy, rx, ry) {
    ctx.moveTo(cx + rx, cy);
    ctx.ellipse(cx, cy, rx, ry, 0, 0, 2 * Math.PI);
    ctx.closePath();
  }

  function fillEllipse(cx, cy, rx, ry, colour) {
    ctx.beginPath();
    ellipsePath(cx, cy, rx, ry);
    ctx.fillStyle = colour;
    ctx.fill();
  }

  function fillRing(cx, cy, rx, ry, inner, colour) {
    ctx.beginPath();
    ellipsePath(cx, cy, rx, ry);
    ellipsePath(cx, cy, rx * inner, ry * inner);
    ctx.fillStyle = colour;
    ctx.fill('evenodd');
  }

  function drawShape(shape, f, i) {
    var x = f[i + 7], y = f[i + 8], w = f[i + 9], h = f[i + 10];
    var r = f[i + 11], g = f[i + 12], b = f[i + 13], a = f[i + 14];
    var cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    var colour = css(r, g, b, a);
    if (shape === SHAPE_CIRCLE) {
      fillEllipse(cx, cy, rx, ry, colour);
    } else if (shape === SHAPE_RING) {
      var t = clamp01(f[i + 16]);
      if (t >= 1) fillEllipse(cx, cy, rx, ry, colour);
      else if (t > 0) fillRing(cx, cy, rx, ry, 1 - t, colour);
    } else if (shape === SHAPE_COIN) {
      // A rim a little darker than the face, the face, and an embossed ring.
      fillEllipse(cx, cy, rx, ry, css(r * 0.78, g * 0.78, b * 0.78, a));
      fillEllipse(cx, cy, rx * 0.86, ry * 0.86, colour);
      ctx.beginPath();
      ellipsePath(cx, cy, rx * 0.66, ry * 0.66);
      ellipsePath(cx, cy, rx * 0.58, ry * 0.58);
      ctx.fillStyle = css(r * 0.86, g * 0.86, b * 0.86, a);
      ctx.fill('evenodd');
    } else if (shape === SHAPE_FRAME) {
      // The band between the outline and the same outline taken in by its width (even-odd: the
      // inner path's turning does not matter).
      var width = Math.max(0, Math.min(f[i + 16], rx, ry)), radius = f[i + 15];
      if (width <= 0) return;
      ctx.beginPath();
      roundedRectPath(x, y, w, h, radius);
      if (width < Math.min(rx, ry))
        roundedRectPath(x + width, y + width, w - 2 * width, h - 2 * width, Math.max(0, radius - width));
      ctx.fillStyle = colour;
      ctx.fill('evenodd');
    } else if (shape === SHAPE_SHADOW) {
      drawShadow(x, y, w, h, f[i + 15], r, g, b, a);
    } else {
      ctx.beginPath();
      roundedRectPath(x, y, w, h, f[i + 15]);
      ctx.fillStyle = colour;
      ctx.fill();
    }
  }

  // Full colour inside, fading to nothing at the edge over a band along the smoothstep of the depth.
  // Nested outlines are laid over each other from the outside in, each with the opacity that brings
  // the total so far to the curve's value at its depth: overlapping fills leave no seams between the
  // steps, as abutting rings would.
  function drawShadow(x, y, w, h, corner, r, g, b, a) {
    var band = corner > 0 ? corner : 0.1 * Math.min(w, h);
    band = Math.min(band, Math.min(w, h) / 2);
    var core = band * 0.5;
    var below = 0;
    for (var j = 0; j <= SHADOW_BANDS; ++j) {
      var u = (j + 0.5) / (SHADOW_BANDS + 1);
      var total = a * (j === SHADOW_BANDS ? 1 : u * u * (3 - 2 * u));
      var layer = below < 1 ? 1 - (1 - total) / (1 - below) : 0;
      below = total;
      var d = band * j / SHADOW_BANDS;
      ctx.beginPath();
      roundedRectPath(x + d, y + d, w - 2 * d, h - 2 * d, core + band - d);
      ctx.fillStyle = css(r, g, b, layer);
      ctx.fill();
    }
  }

  // Local space has y up; glyphs are drawn at the base size in a y-down space anchored on their
  // baseline and scaled to the item's size.
  function fillGlyphs(f, i, text, x, baseline, scale) {
    ctx.setTransform(f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5], f[i + 6]);
    ctx.transform(scale, 0, 0, -scale, x, baseline);
    ctx.fillText(text, 0, 0);
  }

  function drawIcon(f, i) {
    var x = f[i + 7], y = f[i + 8], w = f[i + 9], h = f[i + 10];
    var text = String.fromCodePoint(f[i + 22]);
    var box = measure(FACE_ICONS, text);
    var boxW = box.right - box.left, boxH = box.top - box.bottom;
    if (!(boxW > 0) || !(boxH > 0)) return;
    // As large as fits the rectangle, its ink box centred.
    var k = Math.min(w / boxW, h / boxH);
    var cx = x + w / 2, cy = y + h / 2;
    useFace(FACE_ICONS);
    ctx.fillStyle = css(f[i + 11], f[i + 12], f[i + 13], f[i + 14]);
    fillGlyphs(f, i, text, cx - (box.left + box.right) / 2 * k, cy - (box.top + box.bottom) / 2 * k, k);
  }

  function drawText(f, i, text) {
    var x = f[i + 7], y = f[i + 8], w = f[i + 9], h = f[i + 10];
    var align = f[i + 19], face = f[i + 20], fit = f[i + 21] !== 0;
    var k = f[i + 18] / BASE_SIZE;
    var lines = text.split('\n');
    var widths = lines.map(function (line) { return measure(face, line).width; });
    var widest = Math.max.apply(null, widths);
    // Canvas text widths grow in proportion to the size.
    if (fit && w > 0 && widest * k > w) k = w / widest;
    // Words and digits are centred on the capital height, which keeps numbers optically centred; icon
    // glyphs on their ink box.
    var top = measure(face, 'H').top, bottom = 0;
    if (face === FACE_ICONS) {
      var ink = measure(face, lines.join(''));
      top = ink.top;
      bottom = ink.bottom;
    }
    var lineSkip = measure(face, 'H').line * k;
    var block = (top - bottom) * k + lineSkip * (lines.length - 1);
    var baseline = y + h / 2 + block / 2 - top * k;
    useFace(face);
    ctx.fillStyle = css(f[i + 11], f[i + 12], f[i + 13], f[i + 14]);
    for (var n = 0; n < lines.length; ++n) {
      if (lines[n].length > 0) {
        var width = widths[n] * k;
        var left = align === 0 ? x : align === 2 ? x + w - width : x + w / 2 - width / 2;
        fillGlyphs(f, i, lines[n], left, baseline, k);
      }
      baseline -= lineSkip;
    }
  }

  bridge.draw = function (records, count, textPtr, textLength, clearR, clearG, clearB, clipX, clipY, clipW, clipH) {
    if (!ctx) return;
    var f = HEAPF32.subarray(records >> 2, (records >> 2) + count * STRIDE);
    var bytes = HEAPU8.subarray(textPtr, textPtr + textLength);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    // Resizing the canvas resets its state, the font included.
    currentFace = -1;
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    var clear = css(clearR, clearG, clearB, 1);
    ctx.fillStyle = clear;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    if (clear !== lastClear) {
      // The page around the canvas and the browser's bar take the same colour.
      lastClear = clear;
      document.documentElement.style.backgroundColor = clear;
      var meta = document.querySelector('meta[name="theme-color"]');
      if (meta) meta.setAttribute('content', clear);
    }
    ctx.save();
    // Items that leave the canvas stop at its edge, as they would at the edge of a phone's screen. The
    // edge is taken inward to whole pixels, so the page's dimming meets a scrim without a seam.
    var left = Math.ceil(clipX - 0.01), top = Math.ceil(clipY - 0.01);
    var right = Math.floor(clipX + clipW + 0.01), bottom = Math.floor(clipY + clipH + 0.01);
    gameRect = [left, top, Math.max(0, right - left), Math.max(0, bottom - top)];
    ctx.beginPath();
    ctx.rect(gameRect[0], gameRect[1], gameRect[2], gameRect[3]);
    ctx.clip();
    for (var n = 0; n < count; ++n) {
      var i = n * STRIDE;
      var shape = f[i];
      ctx.setTransform(f[i + 1], f[i + 2], f[i + 3], f[i + 4], f[i + 5], f[i + 6]);
      var fill = f[i + 17];
      var cut = fill < 1;
      if (cut) {
        // Every shape is cut at that fraction of its width, from the left.
        ctx.save();
        ctx.beginPath();
        ctx.rect(f[i + 7], f[i + 8], f[i + 9] * fill, f[i + 10]);
        ctx.clip();
      }
      if (shape === SHAPE_TEXT) {
        var start = f[i + 22], length = f[i + 23];
        drawText(f, i, textDecoder.decode(bytes.subarray(start, start + length)));
      } else if (shape === SHAPE_ICON) {
        drawIcon(f, i);
      } else {
        drawShape(shape, f, i);
      }
      if (cut) ctx.restore();
    }
    ctx.restore();
    bridge.draws++;
    if (bridge.firstFrameMs === null) {
      bridge.firstFrameMs = performance.now();
      page('running');
      loadDeferredFonts();
    }
  };

  // ---- the dimming around the canvas ----

  // A scrim on the canvas stops at the game's rectangle; this element dims the rest of the page (the
  // letterbox bands) and the banner, which the game draws over its scrims. Rectangles in CSS pixels.
  var lastDim = '';
  // The canvas's drawn rectangle, in surface pixels, as the last frame clipped it.
  var gameRect = [0, 0, 0, 0];

  function rectPath(x, y, w, h) {
    function r(v) { return Math.round(v * 1000) / 1000; }
    return 'M' + r(x) + ' ' + r(y) + 'h' + r(w) + 'v' + r(h) + 'h' + r(-w) + 'Z';
  }

  // The banner's rectangle in CSS pixels (0 wide when none shows).
  bridge.dim = function (alpha, bx, by, bw, bh) {
    var el = document.getElementById('septet-dim');
    if (!el || !canvas) return;
    var path = '';
    if (alpha > 0) {
      // Even-odd: the page, less the canvas's drawn rectangle, plus the banner inside it (on whole
      // surface pixels, as the canvas draws them).
      var ratio = canvas.width / Math.max(1, canvas.getBoundingClientRect().width);
      var g = gameRect;
      path = rectPath(0, 0, 100000, 100000) + rectPath(g[0] / ratio, g[1] / ratio, g[2] / ratio, g[3] / ratio);
      if (bw > 0 && bh > 0) {
        var top = Math.max(g[1], Math.round(by * ratio)), bottom = Math.min(g[1] + g[3], Math.round((by + bh) * ratio));
        var left = Math.max(g[0], Math.round(bx * ratio)), right = Math.min(g[0] + g[2], Math.round((bx + bw) * ratio));
        if (right > left && bottom > top)
          path += rectPath(left / ratio, top / ratio, (right - left) / ratio, (bottom - top) / ratio);
      }
    }
    var key = alpha.toFixed(3) + path;
    if (key === lastDim) return;
    lastDim = key;
    el.hidden = !(alpha > 0);
    el.style.opacity = alpha > 0 ? alpha.toFixed(3) : '';
    el.style.clipPath = path ? 'path(evenodd, "' + path + '")' : '';
  };

  // ---- the surface ----

  function resize() {
    if (!canvas) return;
    var rect = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(rect.width * ratio));
    var height = Math.max(1, Math.round(rect.height * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    call('septet_resize', width, height, rect.width, rect.height);
  }

  // The page's stylesheet covers the canvas when a phone is held sideways (#septet-turn); the game
  // waits meanwhile, as when the page is hidden.
  var covered = false;

  function checkCovered() {
    var turn = document.getElementById('septet-turn');
    var now = !!turn && window.getComputedStyle(turn).display !== 'none';
    if (now === covered) return;
    covered = now;
    call('septet_covered', covered ? 1 : 0);
  }

  // ---- pointer ----

  // One pointer plays at a time; others are ignored until it is lifted.
  var activePointer = null;

  function position(e) {
    var rect = canvas.getBoundingClientRect();
    return [e.clientX - rect.left, e.clientY - rect.top];
  }

  function onPointerDown(e) {
    e.preventDefault();
    if (activePointer !== null) return;
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    activePointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (ignored) { /* the pointer is already gone */ }
    var p = position(e);
    call('septet_pointer', 0, p[0], p[1]);
  }

  // A mouse over something that takes a click shows the hand, as links do. Asked once a frame at most.
  var hover = { x: 0, y: 0, pending: false, pointer: false };

  function askHover() {
    hover.pending = false;
    var pointer = activePointer === null && call('septet_hover', hover.x, hover.y) === 1;
    if (pointer !== hover.pointer) {
      hover.pointer = pointer;
      canvas.style.cursor = pointer ? 'pointer' : '';
    }
  }

  function onPointerMove(e) {
    if (e.pointerType === 'mouse' && activePointer === null) {
      var at = position(e);
      hover.x = at[0];
      hover.y = at[1];
      if (!hover.pending) {
        hover.pending = true;
        requestAnimationFrame(askHover);
      }
    }
    if (e.pointerId !== activePointer) return;
    var p = position(e);
    call('septet_pointer', 1, p[0], p[1]);
  }

  function onPointerUp(e) {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    var p = position(e);
    call('septet_pointer', 2, p[0], p[1]);
    if (e.pointerType === 'mouse') {
      hover.x = p[0];
      hover.y = p[1];
      requestAnimationFrame(askHover);
    }
  }

  function onPointerCancel(e) {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    call('septet_pointer', 3, 0, 0);
  }

  function preventDefault(e) { e.preventDefault(); }

  bridge.start = function () {
    if (started) return;
    started = true;
    canvas = Module['canvas'] || document.getElementById('septet-canvas');
    ctx = canvas.getContext('2d', { alpha: false });
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerCancel);
    canvas.addEventListener('lostpointercapture', onPointerCancel);
    // No scrolling, zooming, long-press menu or double-tap zoom over the game.
    ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'contextmenu'].forEach(function (type) {
      canvas.addEventListener(type, preventDefault, { passive: false });
    });
    // Browsers allow sound only from a user gesture: the first one creates or resumes the context.
    ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
      window.addEventListener(type, unlockAudio, { capture: true, passive: true });
    });
    window.addEventListener('resize', resize);
    window.addEventListener('resize', checkCovered);
    checkCovered();
    if (typeof ResizeObserver !== 'undefined') new ResizeObserver(resize).observe(canvas);
    window.addEventListener('pagehide', function () { call('septet_page_hide'); });
    resize();
  };

  // ---- audio ----

  var audio = { context: null, clips: [], buffers: [], voices: [], suspendTimer: null };

  function unlockAudio() {
    if (!audio.context) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        audio.context = new Context();
      } catch (e) {
        console.error('audio: cannot create an audio context: ' + e);
        return;
      }
    }
    if (audio.context.state !== 'running' && !document.hidden) audio.context.resume().catch(function () {});
  }

  bridge.audioRegister = function (id, samples, count, sampleRate) {
    audio.buffers[id] = null;
    audio.clips[id] = count > 0 && sampleRate > 0
      ? { data: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: sampleRate }
      : null;
  };

  bridge.audioPlay = function (id, rate, volume) {
    var context = audio.context;
    var clip = audio.clips[id];
    if (!context || !clip || document.hidden) return;
    var buffer = audio.buffers[id];
    if (!buffer) {
      buffer = context.createBuffer(1, clip.data.length, clip.rate);
      buffer.getChannelData(0).set(clip.data);
      audio.buffers[id] = buffer;
    }
    if (context.state === 'suspended') context.resume().catch(function () {});
    clearTimeout(audio.suspendTimer);
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.playbackRate.value = rate;
    var gain = context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(context.destination);
    source.onended = function () {
      var k = audio.voices.indexOf(source);
      if (k >= 0) audio.voices.splice(k, 1);
      if (audio.voices.length === 0) scheduleSuspend();
    };
    // The voice started longest ago makes room, as on the desktop.
    if (audio.voices.length >= MAX_VOICES) stopVoice(audio.voices.shift());
    audio.voices.push(source);
    source.start();
  };

  function stopVoice(source) {
    try { source.stop(); } catch (ignored) { /* it has ended already */ }
  }

  function scheduleSuspend() {
    clearTimeout(audio.suspendTimer);
    audio.suspendTimer = setTimeout(function () {
      if (audio.context && audio.voices.length === 0 && audio.context.state === 'running') {
        audio.context.suspend().catch(function () {});
      }
    }, AUDIO_SUSPEND_MS);
  }

  bridge.audioStopAll = function () {
    var voices = audio.voices;
    audio.voices = [];
    voices.forEach(stopVoice);
  };

  bridge.audioState = function () { return audio.context ? audio.context.state : 'none'; };

  bridge.pageHidden = function (hidden) {
    if (!audio.context) return;
    if (hidden) {
      bridge.audioStopAll();
      if (audio.context.state === 'running') audio.context.suspend().catch(function () {});
    }
  };

  // ---- storage ----

  // null when usable, else the reason.
  bridge.storageProbe = function () {
    try {
      var storage = window.localStorage;
      if (!storage) {
        storageNotice(STORAGE_BLOCKED);
        return 'localStorage is missing';
      }
      var key = 'septet:.probe';
      storage.setItem(key, '1');
      storage.removeItem(key);
      return null;
    } catch (e) {
      // A full quota still lets the page read what it stored, and only writes fail; a quota of nothing
      // (some private modes) is no storage at all.
      if (e && e.name === 'QuotaExceededError' && window.localStorage.length > 0) return null;
      storageNotice(STORAGE_BLOCKED);
      return describe(e);
    }
  };

  var STORAGE_BLOCKED = 'This browser keeps no progress for this page: it lasts until the page is closed.';
  var STORAGE_REFUSED = 'Progress cannot be saved: the browser refused to store it.';

  function storageNotice(text) { page('notice', text); }

  bridge.storageGet = function (key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  };

  bridge.storageSet = function (key, value) {
    try {
      window.localStorage.setItem(key, value);
      return null;
    } catch (e) {
      storageNotice(STORAGE_REFUSED);
      return describe(e);
    }
  };

  bridge.storageRemove = function (key) {
    try {
      window.localStorage.removeItem(key);
      return null;
    } catch (e) {
      storageNotice(STORAGE_REFUSED);
      return describe(e);
    }
  };

  function describe(e) {
    if (!e) return 'unknown error';
    return e.name ? e.name + (e.message ? ': ' + e.message : '') : String(e);
  }

  // ---- the application ----

  bridge.openUrl = function (url) {
    window.open(url, '_blank', 'noopener,noreferrer');
  };

  bridge.quit = function () {
    // Closes a window the game was opened in by script; anywhere else the browser keeps the page.
    window.close();
  };

  bridge.fatal = function (message) { page('fail', 'The game cannot go on.', message); };

  // ---- for tests and diagnostics ----

  function answer(name, args, types) {
    if (!Module['calledRun']) return null;
    return JSON.parse(ccall(name, 'string', types, args));
  }

  window.septet = {
    // The view's bounding box in CSS pixels of the page; path is a view name, then optional child names
    // below it ("Classic/Field/Brick").
    viewRect: function (path) { return answer('septet_view_rect', [path], ['string']); },
    // The path of the view that takes a pointer at a page point.
    hitPath: function (x, y) { return answer('septet_hit_path', [x, y], ['number', 'number']); },
    state: function () {
      var s = answer('septet_debug_state', [], []);
      if (s) {
        s.firstFrameMs = bridge.firstFrameMs;
        s.pageDraws = bridge.draws;
        s.fontsReady = bridge.fontsReady;
        s.audio = bridge.audioState();
      }
      return s;
    },
  };

  loadFonts();
  return bridge;
})();
