// Times the browser build in headless Chromium: the first frame after opening
// the page, and each frame's main-thread time over a minute of ?autoplay at
// 600 x 800 (from the page's performance timeline, ?measure).
//   node bench.mjs URL [SECONDS]
import { chromium } from 'playwright-core';

const [url, seconds = '60'] = process.argv.slice(2);
// SKYRUNG_BENCH_SCALE=2: a screen of device scale 2 (its page loads the pictures of density 2).
const scale = Number(process.env.SKYRUNG_BENCH_SCALE || 1);
if (!(scale >= 0.5 && scale <= 4)) {
  console.error(`web bench: SKYRUNG_BENCH_SCALE is a device scale from 0.5 to 4, not "${process.env.SKYRUNG_BENCH_SCALE}"`);
  process.exit(2);
}
const browser = await chromium.launch({ executablePath: process.env.SKYRUNG_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 600, height: 800 }, deviceScaleFactor: scale });
const page = await context.newPage();
const opened = Date.now();
await page.goto(url + '?autoplay&seed=7&measure');
await page.waitForFunction(() => window.skyrungFirstFrame !== undefined, null, { timeout: 60000 });
const firstFrame = await page.evaluate(() => window.skyrungFirstFrame);
console.log(`first frame: ${firstFrame.toFixed(0)} ms after the page was asked for (${Date.now() - opened} ms wall)`);
await page.evaluate(() => performance.clearMeasures('skyrung-frame'));
await page.waitForTimeout(Number(seconds) * 1000);
const entries = await page.evaluate(() => performance.getEntriesByName('skyrung-frame').map((e) => [e.startTime, e.duration]));
const frames = entries.map(([, d]) => d).sort((a, b) => a - b);
const at = (q) => frames[Math.min(frames.length - 1, Math.floor(q * frames.length))];
const mean = frames.reduce((a, b) => a + b, 0) / frames.length;
console.log(`frames over ${seconds} s: ${frames.length}; main-thread time per frame: mean ${mean.toFixed(2)} ms, ` +
  `median ${at(0.5).toFixed(2)}, 99th ${at(0.99).toFixed(2)}, max ${frames[frames.length - 1].toFixed(2)}; ` +
  `over 16.7 ms: ${frames.filter((d) => d > 16.7).length}`);
// The longest frames, when they came (seconds after the first frame).
const longest = entries.slice().sort((a, b) => b[1] - a[1]).slice(0, 8);
console.log('the longest: ' + longest.map(([t, d]) => `${d.toFixed(1)} ms at ${((t - firstFrame) / 1000).toFixed(2)} s`).join(', '));
const log = await page.evaluate(() => {
  try { return new TextDecoder().decode(Module.FS.readFile('/save/skyrung/skyrung.log')); } catch (e) { return ''; }
});
for (const line of log.split('\n').filter((l) => /window|draw|renderer/i.test(l)).slice(0, 4)) console.log('log: ' + line);
await browser.close();
