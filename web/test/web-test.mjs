// The browser build in headless Chromium (Debian's, driven by playwright-core):
// a session through the menus with real touch events, the save kept over a
// reload, the frame of a script and seed against the native headless frame,
// and the faults the page must explain.
//
//   node web-test.mjs URL NATIVE_SKYRUNG OUT_DIR
// Prints one line per test and "N passed, N failed"; exits 1 when one fails.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [url, native, outDir] = process.argv.slice(2);
if (!url || !native || !outDir) {
  console.error('usage: node web-test.mjs URL NATIVE_SKYRUNG OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'skyrung-web-'));
const browser = await chromium.launch({ executablePath: process.env.SKYRUNG_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });

let passed = 0, failed = 0;
const only = process.env.SKYRUNG_WEB_TESTS || '';   // runs only the tests whose names hold it
async function test(name, body) {
  if (only && !name.includes(only)) return;
  const started = Date.now();
  try {
    await body();
    passed++;
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e && e.stack || e}`);
  }
}
function check(condition, what) { if (!condition) throw new Error(what); }

async function newPage(context) {
  const page = await context.newPage();
  page.on('console', (m) => { if (process.env.SKYRUNG_WEB_VERBOSE) console.log('  [console] ' + m.text()); });
  page.on('pageerror', (e) => console.log('  [page error] ' + e));
  return page;
}
function portrait(extra = {}) {
  return browser.newContext({ viewport: { width: 600, height: 800 }, hasTouch: true, ...extra });
}
async function firstFrame(page, timeout = 30000) {
  await page.waitForFunction(() => window.skyrungFirstFrame !== undefined, null, { timeout });
}
async function noticeText(page) { return page.evaluate(() => document.getElementById('notice').textContent); }
// A file of the page's file system, as bytes.
async function readFile(page, file) {
  const b64 = await page.evaluate((f) => {
    const bytes = Module.FS.readFile(f);
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }, file);
  return Buffer.from(b64, 'base64');
}
async function gameLog(page) {
  return page.evaluate(() => {
    try { return new TextDecoder().decode(Module.FS.readFile('/save/skyrung/skyrung.log')); } catch (e) { return ''; }
  });
}
// The stored values of a save database, read by the native game's --export-save.
// (The database keeps a write-ahead log beside it: both files are taken.)
async function storedValues(page) {
  const dir = fs.mkdtempSync(path.join(temp, 'save-'));
  const names = await page.evaluate(() => Module.FS.readdir('/save/skyrung'));
  for (const name of ['save.db', 'save.db-wal']) {
    if (names.includes(name)) fs.writeFileSync(path.join(dir, name), await readFile(page, '/save/skyrung/' + name));
  }
  execFileSync(native, ['--data-dir', dir, '--export-save', path.join(dir, 'out.json')]);
  const json = JSON.parse(fs.readFileSync(path.join(dir, 'out.json'), 'utf8'));
  const values = {};
  for (const v of json.HashedLongs || []) values[v.PrefName] = v.Value;
  return values;
}
// The centres of the named widgets the native game shows at `time` seconds of a script.
function widgetCentres(scriptLines) {
  const dir = fs.mkdtempSync(path.join(temp, 'ui-'));
  const script = path.join(dir, 'script.txt');
  fs.writeFileSync(script, scriptLines.map((l) => l.replace('UI', path.join(dir, 'ui'))).join('\n') + '\n');
  execFileSync(native, ['--headless', '--seed', '3', '--script', script, '--data-dir', dir]);
  const centres = {};
  for (const f of fs.readdirSync(dir).filter((n) => n.startsWith('ui'))) {
    for (const w of JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8'))) {
      centres[w.name] = { x: w.x + w.w / 2, y: w.y + w.h / 2 };
    }
  }
  return centres;
}
// How far two PNG frames differ, per pixel the largest channel difference
// (of 255): its mean, its maximum and the share of pixels off by more than 24.
// A frame whose sides are a whole multiple of the other's is first averaged
// down to its size (a frame drawn at density 2 against one drawn at 1).
async function frameDifference(page, pngA, pngB) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (b64) => {
      const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]),
        { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return { w: bitmap.width, h: bitmap.height, data: g.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const shrink = (p, k) => {
      const w = p.w / k, h = p.h / k, data = new Float64Array(w * h * 4);
      for (let y = 0; y < p.h; y++) {
        for (let x = 0; x < p.w; x++) {
          const to = ((Math.floor(y / k) * w) + Math.floor(x / k)) * 4, from = (y * p.w + x) * 4;
          for (let c = 0; c < 4; c++) data[to + c] += p.data[from + c] / (k * k);
        }
      }
      return { w, h, data };
    };
    let x = await pixels(a), y = await pixels(b);
    const k = x.w / y.w;
    if (k > 1 && Number.isInteger(k) && x.h === y.h * k) x = shrink(x, k);
    if (x.w !== y.w || x.h !== y.h) return { size: `${x.w}x${x.h} against ${y.w}x${y.h}` };
    let sum = 0, off = 0, max = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(x.data[i + c] - y.data[i + c]));
      sum += d; max = Math.max(max, d);
      if (d > 24) off++;
    }
    const n = x.data.length / 4;
    return { mean: sum / n, off: off / n, max: Math.round(max) };
  }, [pngA.toString('base64'), pngB.toString('base64')]);
}
async function waitForLog(page, text, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const log = await gameLog(page);
    if (log.includes(text)) return log;
    if (Date.now() > until) throw new Error(`the game's log never said "${text}"; it ends:\n${log.slice(-1500)}`);
    await page.waitForTimeout(200);
  }
}

const centres = widgetCentres(['1 ui UI-main.json', '1.5 press main.play', '3 ui UI-panel.json', '3.2 tap 300 400',
  '9.5 ui UI-result.json', '9.7 press result.restart', '11 press panel.pause', '11.5 ui UI-pause.json', '12 quit']);

await test('a session through the menus with touches', async () => {
  const context = await portrait();
  const page = await newPage(context);
  await page.goto(url + '?seed=3');
  await firstFrame(page);
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(outDir, 'web_main_menu.png') });
  const tap = async (name) => {
    check(centres[name], `the native game shows no widget ${name}`);
    await page.touchscreen.tap(centres[name].x, centres[name].y);
  };
  await tap('main.play');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(outDir, 'web_panel.png') });
  await page.touchscreen.tap(300, 400);   // the first jump starts the blocks; the first one breaks the character
  await waitForLog(page, 'ShowResultMenu');
  await page.waitForTimeout(3600);        // the restart unlocks after three seconds
  await page.screenshot({ path: path.join(outDir, 'web_result.png') });
  await tap('result.restart');
  await page.waitForTimeout(1200);
  await tap('panel.pause');
  await waitForLog(page, 'OnPauseClicked');
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(outDir, 'web_pause.png') });
  await tap('pause.exit');
  await waitForLog(page, 'OnExitClicked');
  // The back gesture is the back key: on the main menu it ends the game, saves written.
  await page.waitForTimeout(1000);
  await page.goBack().catch(() => {});
  await page.waitForFunction(() => window.skyrungEnded !== undefined, null, { timeout: 10000 });
  check((await noticeText(page)).includes('has ended'), 'the page does not say the game ended');
  await context.close();
});

await test('the climb is kept over a reload and in a new tab; a second tab is told the game is open', async () => {
  const context = await portrait();
  const page = await newPage(context);
  // The built-in player climbs 11 floors in the page (headless: the same frames on any machine),
  // then the game ends with its saves written.
  await page.goto(url + '?headless&seed=7&autoplay&autoplay-floors=11&frames=2400');
  await page.waitForFunction(() => window.skyrungEnded !== undefined, null, { timeout: 60000 });
  const before = await storedValues(page);
  await page.evaluate(() => new Promise((resolve) => Module.FS.syncfs(false, resolve)));
  check(before.story_stacks === 10 && before.money >= 1, `the run stored ${JSON.stringify(before)}`);

  const second = await newPage(context);
  await second.goto(url);
  await second.waitForFunction(() => document.getElementById('notice').textContent.includes('already open'),
    null, { timeout: 10000 });
  await second.close();

  await page.goto(url + '?seed=8');
  await firstFrame(page);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(outDir, 'web_reloaded.png') });
  const after = await storedValues(page);
  check(after.story_stacks === before.story_stacks && after.money === before.money,
    `after the reload: ${JSON.stringify(after)}, before: ${JSON.stringify(before)}`);
  await context.close();
});

await test('the frame of a script and seed is the native headless frame', async () => {
  const script = '1.5 press main.play\n3.2 tap 300 400\n4 screenshot /tmp/frame.png\n4.1 quit\n';
  const dir = fs.mkdtempSync(path.join(temp, 'frame-'));
  fs.writeFileSync(path.join(dir, 'script.txt'), script.replace('/tmp/frame.png', path.join(dir, 'frame.png')));
  execFileSync(native, ['--headless', '--seed', '5', '--script', path.join(dir, 'script.txt'), '--data-dir', dir]);
  const nativePng = fs.readFileSync(path.join(dir, 'frame.png'));
  const context = await portrait();
  const page = await newPage(context);
  await page.route('**/test-script.txt', (route) => route.fulfill({ body: script, contentType: 'text/plain' }));
  await page.goto(url + '?headless&seed=5&script=test-script.txt');
  await page.waitForFunction(() => window.skyrungEnded !== undefined, null, { timeout: 60000 });
  check(await page.evaluate(() => window.skyrungEnded) === 0, 'the scripted run failed');
  const webPng = await readFile(page, '/tmp/frame.png');
  fs.writeFileSync(path.join(outDir, 'frame_web.png'), webPng);
  fs.writeFileSync(path.join(outDir, 'frame_native.png'), nativePng);
  const stats = await frameDifference(page, webPng, nativePng);
  console.log(`     web against native: ${JSON.stringify(stats)}`);
  check(!stats.size, `the frames differ in size: ${stats.size}`);
  // Tolerance: the mathematics libraries differ (musl's sin, cos and pow in the
  // browser, glibc's natively) in the last bits, which moves an edge by part of
  // a pixel; the picture as a whole must be the same.
  check(stats.mean <= 1.0 && stats.off <= 0.01, `the frames differ: ${JSON.stringify(stats)}`);
  await context.close();
});

await test('a screen of density 2 loads the pictures of density 2 alone and draws at that density', async () => {
  // The game paused before its first jump (nothing moves), in the window (not
  // headless), read back at the screen's pixels.
  const script = '1.5 press main.play\n3 press panel.pause\n4 screenshot /tmp/menu.png\n4.1 quit\n';
  const dir = fs.mkdtempSync(path.join(temp, 'density-'));
  fs.writeFileSync(path.join(dir, 'script.txt'), script.replace('/tmp/menu.png', path.join(dir, 'menu.png')));
  execFileSync(native, ['--headless', '--seed', '3', '--script', path.join(dir, 'script.txt'), '--data-dir', dir]);
  const nativePng = fs.readFileSync(path.join(dir, 'menu.png'));
  for (const scale of [1, 2]) {
    const context = await portrait({ deviceScaleFactor: scale });
    const page = await newPage(context);
    const asked = [];
    page.on('request', (r) => { const m = /pictures-([0-9.]+)\.data$/.exec(r.url()); if (m) asked.push(Number(m[1])); });
    await page.route('**/menu-script.txt', (route) => route.fulfill({ body: script, contentType: 'text/plain' }));
    await page.goto(url + '?seed=3&script=menu-script.txt');
    await page.waitForFunction(() => window.skyrungEnded !== undefined, null, { timeout: 30000 });
    check(JSON.stringify(asked) === JSON.stringify([scale]), `at device scale ${scale} the page loaded the pictures of ${asked}`);
    const log = await gameLog(page);
    check(log.includes(`pixel density ${scale}.00`), `the window does not draw at ${scale}: ${log.slice(-800)}`);
    const webPng = await readFile(page, '/tmp/menu.png');
    fs.writeFileSync(path.join(outDir, `menu_density_${scale}.png`), webPng);
    const stats = await frameDifference(page, webPng, nativePng);
    console.log(`     density ${scale} against the native frame: ${JSON.stringify(stats)}`);
    check(!stats.size, `the frame at density ${scale} has another size: ${stats.size}`);
    // In the window the frame is taken in real time (the glows have moved on a
    // little); a frame drawn at another size or with other pictures is off by far more.
    check(stats.mean <= 3 && stats.off <= 0.04, `the frame at density ${scale} differs: ${JSON.stringify(stats)}`);
    await context.close();
  }
});

await test('offline, the page starts from the kept copy', async () => {
  const context = await portrait();
  const page = await newPage(context);
  await page.goto(url + '?seed=3');
  await firstFrame(page);
  // The service worker keeps the page's files and the package of pictures it used.
  await page.waitForFunction(async () => {
    const cache = await caches.open('skyrung-v1');
    return (await Promise.all(['pictures-1.data', 'pictures-1.js', 'skyrung.wasm'].map((f) => cache.match(f)))).every(Boolean);
  }, null, { timeout: 30000, polling: 250 });
  await context.setOffline(true);
  await page.reload();
  await firstFrame(page);
  check(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the page was not answered by the offline copy');
  await context.close();
});

await test('a missing package of pictures is said', async () => {
  const context = await portrait();
  const page = await newPage(context);
  await page.route('**/pictures-1.data', (route) => route.fulfill({ status: 404, body: 'gone' }));
  await page.goto(url + '?seed=3');
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('could not be loaded'),
    null, { timeout: 10000 });
  await context.close();
});

await test('a browser without WebAssembly is told so', async () => {
  const context = await portrait();
  await context.addInitScript(() => { delete window.WebAssembly; });
  const page = await newPage(context);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('notice').textContent.includes('WebAssembly'),
    null, { timeout: 10000 });
  await page.screenshot({ path: path.join(outDir, 'web_no_wasm.png') });
  await context.close();
});

await test('with storage refused the game plays and says progress is not kept', async () => {
  const context = await portrait();
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  const page = await newPage(context);
  await page.goto(url + '?seed=3');
  await firstFrame(page);
  check((await noticeText(page)).includes('progress will not be kept'), 'the page does not say progress is not kept');
  await page.screenshot({ path: path.join(outDir, 'web_no_storage.png') });
  await context.close();
});

await test('a damaged stored database is kept aside and a fresh one started', async () => {
  const context = await portrait();
  const page = await newPage(context);
  // A short headless run makes the save and ends (its writes finished), then the file is damaged.
  await page.goto(url + '?headless&frames=30');
  await page.waitForFunction(() => window.skyrungEnded !== undefined, null, { timeout: 30000 });
  await page.evaluate(() => new Promise((resolve) => {
    for (const name of Module.FS.readdir('/save/skyrung')) {
      if (name.startsWith('save.db-')) Module.FS.unlink('/save/skyrung/' + name);
    }
    Module.FS.writeFile('/save/skyrung/save.db', 'this is not a database, it is damaged'.repeat(200));
    Module.FS.syncfs(false, resolve);
  }));
  await page.goto(url + '?seed=3');
  await firstFrame(page);
  await waitForLog(page, 'damaged');
  const names = await page.evaluate(() => Module.FS.readdir('/save/skyrung'));
  check(names.some((n) => n.startsWith('save.db.damaged-')), `no damaged copy kept aside: ${names}`);
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(outDir, 'web_damaged.png') });
  await context.close();
});

await test('a damaged database in the browser\'s storage before the first start: kept aside, a fresh one, the player told', async () => {
  const context = await portrait();
  const page = await newPage(context);
  const damaged = 'this is not a database, it is damaged'.repeat(200);
  // The save folder as the page's file system keeps it in IndexedDB, written
  // from a page of the same origin that does not start the game.
  await page.goto(url + 'manifest.webmanifest');
  await page.evaluate((text) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/save', 21);
    request.onupgradeneeded = () => {
      request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction(['FILE_DATA'], 'readwrite');
      const store = transaction.objectStore('FILE_DATA');
      const now = new Date();
      store.put({ timestamp: now, mode: 0o40755 }, '/save/skyrung');
      store.put({ timestamp: now, mode: 0o100644, contents: new TextEncoder().encode(text) }, '/save/skyrung/save.db');
      transaction.oncomplete = () => { db.close(); resolve(); };
      transaction.onerror = () => reject(transaction.error);
    };
  }), damaged);
  const script = '1 ui /tmp/ui.json\n';   // (the toast shows for about two seconds)
  await page.route('**/damaged-script.txt', (route) => route.fulfill({ body: script, contentType: 'text/plain' }));
  await page.goto(url + '?seed=3&script=damaged-script.txt');
  await firstFrame(page);
  await waitForLog(page, 'the player is told : storage_load_failed');
  const names = await page.evaluate(() => Module.FS.readdir('/save/skyrung'));
  const kept = names.find((n) => n.startsWith('save.db.damaged-'));
  check(kept, `no damaged copy kept aside: ${names}`);
  check((await readFile(page, '/save/skyrung/' + kept)).toString() === damaged, 'the copy kept aside is not the damaged file');
  // On screen: the toast with the message, as on the desktop.
  await page.waitForFunction(() => { try { Module.FS.stat('/tmp/ui.json'); return true; } catch (e) { return false; } },
    null, { timeout: 15000 });
  const widgets = JSON.parse((await readFile(page, '/tmp/ui.json')).toString());
  check(widgets.some((w) => w.name === 'toast'), `no toast tells the player: ${JSON.stringify(widgets.map((w) => w.name))}`);
  await page.screenshot({ path: path.join(outDir, 'web_damaged_stored.png') });
  // The fresh database is a database, and the copy kept aside reaches the browser's storage too.
  const values = await storedValues(page);
  check(Object.keys(values).length > 0, 'the fresh database holds no values');
  await page.evaluate(() => new Promise((resolve) => Module.FS.syncfs(false, resolve)));
  const stored = await page.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.open('/save', 21);
    request.onsuccess = () => {
      const keys = request.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => resolve(keys.result);
    };
  }));
  check(stored.includes('/save/skyrung/' + kept), `the copy kept aside is not in the browser's storage: ${stored}`);
  await context.close();
});

await browser.close();
fs.rmSync(temp, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
