// The page around the game: checks what the browser can do, keeps the save
// folder in the browser's persistent storage (IndexedDB through Emscripten's
// file system), lets one tab play a save at a time, turns the back gesture into
// the game's back key and starts the program.
'use strict';
(function () {
  const notice = document.getElementById('notice');
  const params = new URLSearchParams(location.search);
  let noticeTimer = 0;

  // A message over the page; `full` covers it (the game cannot run), else it
  // is a bar at the top that goes after a while.
  function say(text, full) {
    notice.textContent = text;
    notice.className = full ? 'full' : '';
    notice.style.display = full ? 'flex' : 'block';
    clearTimeout(noticeTimer);
    if (!full) noticeTimer = setTimeout(() => { notice.style.display = 'none'; }, 10000);
    (full ? console.error : console.warn)('[Page] ' + text);
  }
  window.skyrungSay = say;

  // The offline copy. The service worker fetches the page's files again when
  // it is installed: on an isolated page that waits for the game's first frame,
  // so as not to slow its start.
  function offlineCopy() {
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('[Page] no offline copy: ' + e));
    }
  }
  if (!self.crossOriginIsolated) offlineCopy();

  // The pictures come drawn at a few densities (screen pixels per CSS pixel),
  // each in a package of its own: the page loads the one nearest the screen's
  // (a tie takes the larger). The game's window draws at the screen's density
  // (the canvas has devicePixelRatio pixels per CSS pixel) and asks for its
  // pictures at it: the package's own where the two agree (ratios 1 and 2),
  // else the kept raster nearest above, scaled.
  const pictureDensities = [@SKYRUNG_WEB_PICTURE_DENSITIES@];
  function pictureDensity() {
    const ratio = window.devicePixelRatio || 1;
    let best = pictureDensities[0];
    for (const d of pictureDensities) if (Math.abs(d - ratio) <= Math.abs(best - ratio)) best = d;
    return best;
  }
  const pictures = 'pictures-' + pictureDensity();

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Skyrung cannot run in this browser: it has no WebAssembly. Try an up-to-date Chrome, Firefox, Safari or Edge.', true);
    return;
  }
  if (!self.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
    // The service worker adds the headers that isolate the page; once it
    // controls the page, one more load is isolated.
    let reloaded = false;
    try { reloaded = sessionStorage.getItem('skyrung-isolation') === '1'; sessionStorage.setItem('skyrung-isolation', '1'); } catch (e) { reloaded = true; }
    if ('serviceWorker' in navigator && !reloaded) {
      navigator.serviceWorker.ready.then(() => location.reload());
      say('Starting Skyrung…', true);
    } else {
      say('Skyrung cannot run here: the page needs the headers "Cross-Origin-Opener-Policy: same-origin" and ' +
          '"Cross-Origin-Embedder-Policy: require-corp" (its threads share memory).', true);
    }
    return;
  }
  try { sessionStorage.removeItem('skyrung-isolation'); } catch (e) { /* storage refused: nothing to clear */ }

  // Whether IndexedDB can be opened at all (private modes and blocked storage refuse it).
  function probeStorage() {
    return new Promise((resolve) => {
      try {
        const request = indexedDB.open('skyrung-probe');
        request.onsuccess = () => { request.result.close(); resolve(true); };
        request.onerror = () => resolve(false);
        request.onblocked = () => resolve(false);
      } catch (e) {
        resolve(false);
      }
    });
  }

  // One tab plays a save: a second one is told the game is already open.
  function withSaveLock(start) {
    if (!navigator.locks) return start();
    navigator.locks.request('skyrung-save', { ifAvailable: true }, (lock) => {
      if (!lock) {
        say('Skyrung is already open in another tab or window of this browser. Play there, or close it and reload this page.', true);
        return undefined;
      }
      start();
      return new Promise(() => {});   // held while the page lives
    });
    return undefined;
  }

  function gameArguments() {
    const args = ['--data-dir', '/save/skyrung', '--assets', '/assets'];
    if (params.has('autoplay')) args.push('--autoplay');
    for (const name of ['seed', 'lang', 'autoplay-floors', 'frames']) {
      if (params.get(name)) args.push('--' + name, params.get(name));
    }
    if (params.has('headless')) args.push('--headless');
    if (params.has('script')) args.push('--script', '/tmp/script.txt');
    return args;
  }

  async function start(storageKept) {
    let script = null;
    if (params.has('script')) {
      const response = await fetch(params.get('script'));
      if (!response.ok) { say('The script ' + params.get('script') + ' cannot be read (' + response.status + ').', true); return; }
      script = await response.text();
    }
    let flushing = false, again = false, timer = 0;
    // Writes to the save folder reach IndexedDB shortly after the writer's
    // batch ends, and at once when the page is hidden or closed.
    function flush() {
      clearTimeout(timer);
      timer = 0;
      if (!storageKept || !Module.FS) return;   // (the program never loaded: nothing written)
      if (flushing) { again = true; return; }
      flushing = true;
      Module.FS.syncfs(false, (error) => {
        flushing = false;
        if (error) say('Your progress cannot be saved: the browser refused to store it (' + error + ').', false);
        else Module.savedAt = Date.now();
        if (again) { again = false; flush(); }
      });
    }
    Module.flushSaves = flush;
    function changed(path) {
      if (storageKept && typeof path === 'string' && path.startsWith('/save') && !timer) timer = setTimeout(flush, 50);
    }
    document.addEventListener('visibilitychange', () => { if (document.hidden) flush(); });
    window.addEventListener('pagehide', flush);

    Module.preRun.push(() => {
      const FS = Module.FS;
      Module.ENV.XDG_CACHE_HOME = '/cache';
      FS.mkdir('/save');
      if (storageKept) FS.mount(Module.IDBFS, {}, '/save');
      if (script !== null) FS.writeFile('/tmp/script.txt', script);
      for (const name of ['write', 'rename', 'unlink', 'truncate', 'ftruncate', 'mkdir', 'rmdir']) {
        const original = FS[name];
        FS[name] = function (target) {
          const result = original.apply(this, arguments);
          changed(typeof target === 'string' ? target : target && target.path);
          return result;
        };
      }
      if (!storageKept) return;
      Module.addRunDependency('skyrung-save');
      FS.syncfs(true, (error) => {
        if (error) {
          storageKept = false;
          say('Your browser does not let this page keep data: you can play, but your progress will not be kept.', false);
        }
        Module.removeRunDependency('skyrung-save');
      });
    });
    // The pictures' loader first (it fetches its package at once and fills
    // the file system before main() runs), then the program; in this order.
    const unloaded = () => say('Skyrung could not be loaded. Check the connection and reload the page.', true);
    window.addEventListener('error', (e) => {
      if (/NetworkError for|\.data\b/.test(String(e.message))) unloaded();
    });
    for (const file of [pictures + '.js', 'skyrung.js']) {
      const tag = document.createElement('script');
      tag.src = file;
      tag.async = false;
      tag.onerror = unloaded;
      document.body.appendChild(tag);
    }
  }

  // The back gesture (and the browser's back button) is the game's back key.
  history.pushState({ skyrung: true }, '');
  window.addEventListener('popstate', () => {
    if (Module.calledRun && Module._skyrung_web_back) Module._skyrung_web_back();
    history.pushState({ skyrung: true }, '');
  });
  // No zoom, scroll or selection; touches go to the game alone.
  for (const type of ['gesturestart', 'dblclick', 'selectstart', 'contextmenu']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  // ?measure: each frame's work on the main thread goes into the performance
  // timeline as a measure named skyrung-frame (the frame loop runs in the
  // animation-frame callback).
  if (params.has('measure')) {
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
      const begin = performance.now();
      try { callback(time); } finally { performance.measure('skyrung-frame', { start: begin, end: performance.now() }); }
    });
  }

  const canvas = document.getElementById('canvas');
  window.Module = {
    canvas: canvas,
    arguments: gameArguments(),
    preRun: [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onFirstFrame: () => {
      performance.mark('skyrung-first-frame');
      window.skyrungFirstFrame = performance.now();
      offlineCopy();
      // The offline copy keeps the package of pictures this screen uses.
      if ('serviceWorker' in navigator) {
        navigator.serviceWorker.ready.then((registration) => {
          if (registration.active) registration.active.postMessage({ keep: [pictures + '.js', pictures + '.data'] });
        });
      }
    },
    onGameEnded: (status) => {
      window.skyrungEnded = status;
      if (Module.flushSaves) Module.flushSaves();
      if (!params.has('headless')) say('Skyrung has ended. Reload the page to play again.', true);
    },
    onAbort: (what) => say('Skyrung stopped after an error (' + what + '). Reload the page to play again.', true),
  };
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    say('The display was lost. Reload the page to play again.', true);
  });

  withSaveLock(() => probeStorage().then((kept) => {
    if (!kept) say('Your browser does not let this page keep data: you can play, but your progress will not be kept.', false);
    if (kept && navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    return start(kept);
  }));
})();
