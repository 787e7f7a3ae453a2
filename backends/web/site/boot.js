// The page's first script. It checks that the browser has what the game needs, gives the module its
// options and starts it, and puts up a message with a Retry button whenever the game cannot run: a
// browser that lacks something, a module or a font that does not arrive, a program that stops.
// The page has no inline script, so its Content-Security-Policy allows scripts from the site only.
(function () {
  'use strict';

  // The build replaces this with the site's file names, each mapped to its name with a digest.
  var FILES = /*@SEPTET_FILES@*/{};
  // After this long without a first frame the player is offered a Retry, the loading going on. (Tests
  // set septetSlowStartMs before the page loads, to see it sooner.)
  var SLOW_START_MS = typeof window.septetSlowStartMs === 'number' ? window.septetSlowStartMs : 20000;

  var root = document.documentElement;
  var failed = false;

  function file(name) { return Object.prototype.hasOwnProperty.call(FILES, name) ? FILES[name] : name; }

  function element(id) { return document.getElementById(id); }

  // Shows the error screen. Retry loads the page again; what failed to arrive is asked for anew.
  function fail(title, detail) {
    if (failed) return;
    failed = true;
    root.classList.add('septet-failed');
    element('septet-fatal-title').textContent = title;
    element('septet-fatal-detail').textContent = detail || '';
    element('septet-fatal').hidden = false;
    element('septet-retry').focus();
    console.error('septet: ' + title + (detail ? ' ' + detail : ''));
  }

  // One line over the game, for something the player should know but that does not stop the game.
  function notice(text) {
    var box = element('septet-notice');
    if (box.textContent === text && !box.hidden) return;
    box.textContent = text;
    box.hidden = false;
  }

  element('septet-retry').addEventListener('click', function () { window.location.reload(); });

  // What the game cannot run without, each with the name a player can look up.
  function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return 'WebAssembly';
    // A function with a try / catch_all block: the module is built with wasm exception handling.
    var exceptions = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0,
                                     10, 8, 1, 6, 0, 6, 64, 25, 11, 11]);
    try {
      if (!WebAssembly.validate(exceptions)) return 'WebAssembly exception handling';
    } catch (e) {
      return 'WebAssembly exception handling';
    }
    if (typeof Promise === 'undefined' || typeof Map === 'undefined') return 'Promise and Map';
    if (typeof TextDecoder === 'undefined') return 'TextDecoder';
    if (typeof window.requestAnimationFrame !== 'function') return 'requestAnimationFrame';
    var canvas = document.createElement('canvas');
    if (!canvas.getContext || !canvas.getContext('2d')) return 'the 2D canvas';
    return null;
  }

  // The first frame is on the screen: a slow-start message goes away.
  function running() {
    root.classList.add('septet-running');
    if (!failed) element('septet-fatal').hidden = true;
  }

  window.SeptetPage = { fail: fail, notice: notice, file: file, running: running };

  var missing = missingFeature();
  if (missing) {
    fail('This browser cannot run Septet.',
         'It lacks ' + missing + '. A current version of Chrome, Edge, Firefox or Safari runs the game.');
    return;
  }

  function loadModule(url, imports) {
    return fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status + ' for ' + url);
      var type = response.headers.get('Content-Type') || '';
      if (typeof WebAssembly.instantiateStreaming === 'function' && type.indexOf('application/wasm') === 0) {
        return WebAssembly.instantiateStreaming(response, imports);
      }
      // Compiling while downloading needs the wasm type; a server that sends another gets this way.
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
    });
  }

  window.Module = {
    canvas: element('septet-canvas'),
    // Loaded by the bridge; face is the draw list's face number. The regular face shows only on panels
    // opened later (the first screens are in bold), so it loads after the first frame. The bold face is
    // split in two files: the glyphs the texts use come first, the rest of its blocks after the first
    // frame. Their ranges are the ones the build cut the two files with (backends/web/CMakeLists.txt),
    // written in when the site is made.
    septetFonts: [
      { family: 'SeptetSans', url: file('fonts/DejaVuSans-Bold.woff2'), weight: '700', face: 1,
        unicodeRange: /*@SEPTET_BOLD_FIRST_UNICODES@*/'' },
      { family: 'SeptetSans', url: file('fonts/DejaVuSans-Bold-More.woff2'), weight: '700', face: 1, deferred: true,
        unicodeRange: /*@SEPTET_BOLD_LATER_UNICODES@*/'' },
      { family: 'SeptetSans', url: file('fonts/DejaVuSans.woff2'), weight: '400', face: 0, deferred: true },
      { family: 'SeptetIcons', url: file('fonts/SeptetIcons.woff2'), weight: '400', face: 2 }
    ],
    locateFile: function (path) { return file(path); },
    // The module is fetched and compiled here, so that a download that fails is seen and said.
    instantiateWasm: function (imports, receive) {
      loadModule(file('septet.wasm'), imports).then(function (result) {
        // For measurements of the start (backends/web/test/measure.mjs).
        if (performance.mark) performance.mark('septet-module-ready');
        receive(result.instance, result.module);
      }, function (error) {
        fail('The game could not be loaded.', 'Check the connection and try again. (' + error + ')');
      });
      return {};
    },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      if (text.indexOf('error: ') === 0) console.error(text);
      else if (text.indexOf('warning: ') === 0) console.warn(text);
      else console.info(text);
    },
    // The module could not be fetched or compiled, or the program stopped.
    onAbort: function (what) {
      fail('The game could not be loaded.',
           'Check the connection and try again. (' + String(what).replace(/^Aborted\(|\)$/g, '') + ')');
    }
  };

  // A crash inside the compiled program ends its frames: say so rather than leave a frozen picture.
  window.addEventListener('error', function (event) {
    if (typeof WebAssembly === 'object' && event.error instanceof WebAssembly.RuntimeError) {
      fail('The game stopped.', 'Something went wrong inside the game. Retry starts it again from the last save.');
    }
  });

  var script = document.createElement('script');
  script.src = file('septet.js');
  script.async = true;
  script.onerror = function () {
    fail('The game could not be downloaded.', 'Check the connection and try again.');
  };
  document.body.appendChild(script);

  setTimeout(function () {
    if (failed || root.classList.contains('septet-running')) return;
    element('septet-fatal-title').textContent = 'The game is taking long to load.';
    element('septet-fatal-detail').textContent = 'It goes on loading; Retry starts the download again.';
    element('septet-fatal').hidden = false;
  }, SLOW_START_MS);

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('offline play is not available: ' + error);
      });
    });
  }
})();
