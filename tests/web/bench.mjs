// bench.mjs -- the browser build in Debian's headless chromium, each figure beside its peer from the
// same run: the round's frame period beside the game's period (16 ms); the time from the page's
// start to the title on the canvas beside the time the same files take to arrive when nothing runs
// them; and everything the page transfers, raw and gzipped, beside the 3 MB it may take. Run by
// `make bench` (scripts/run-bench); FRAMES round frames are timed (300 by default).
import { serve, launch, openGame, waitForPresents, WEB } from './harness.mjs';

const FRAMES = Number(process.env.FRAMES ?? 300);
const LOADS = 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const mb = (bytes) => (bytes / 1e6).toFixed(2);

const server = await serve(WEB);
const browser = await launch();
try {
  // Loading: the title on the canvas, against the page's files merely fetched.
  const toTitle = [];
  const fetchOnly = [];
  let transferred = null;
  for (let i = 0; i < LOADS; i++) {
    server.sent.raw = server.sent.gzip = 0;
    const { page, errors } = await openGame(browser, server.url);
    await waitForPresents(page, 1);
    toTitle.push(await page.evaluate(() => Module.kuvaro.stats.presentTimes[0]));
    transferred = { ...server.sent };
    fetchOnly.push(await page.evaluate(async (names) => {
      const start = performance.now();
      await Promise.all(names.map((name) => fetch(name, { cache: 'no-store' }).then((r) => r.arrayBuffer())));
      return performance.now() - start;
    }, Object.keys(transferred.files)));
    if (errors.length)
      throw new Error(`the page reported errors: ${errors.join('; ')}`);
    await page.close();
  }

  // The round: a two-player match that nobody plays, timed present to present once the bow is over.
  const { page } = await openGame(browser, server.url);
  await waitForPresents(page, 1);
  await page.keyboard.press('Space');
  await waitForPresents(page, 2);
  const before = await page.evaluate(() => Module.kuvaro.stats.presents);
  await page.keyboard.press('Digit2');
  const skip = 100;  // the jingle's silence before the round and its first frames
  await waitForPresents(page, before + skip + FRAMES + 1, 120000);
  const times = await page.evaluate(() => Module.kuvaro.stats.presentTimes);
  const round = times.slice(before + skip, before + skip + FRAMES + 1);
  const periods = round.slice(1).map((t, i) => t - round[i]);
  const late = await page.evaluate(() => Module.kuvaro.stats.audioLate);
  await page.close();

  const period = median(periods);
  console.log('browser build, headless chromium:');
  console.log(`  round frame period over ${FRAMES} frames: median ${period.toFixed(1)} ms, 99th percentile ` +
              `${percentile(periods, 0.99).toFixed(1)} ms, ratio to the game's 16 ms period ${(period / 16).toFixed(3)}`);
  console.log(`  page start to the title on the canvas: median ${median(toTitle).toFixed(0)} ms of ${LOADS} loads ` +
              `(the same files fetched alone: ${median(fetchOnly).toFixed(0)} ms; ratio ${(median(toTitle) / median(fetchOnly)).toFixed(2)})`);
  console.log(`  transferred: ${mb(transferred.raw)} MB raw, ${mb(transferred.gzip)} MB gzipped, of 3 MB ` +
              `(${Object.entries(transferred.files).map(([name, size]) => `${name} ${(size / 1e3).toFixed(0)} kB`).join(', ')})`);
  console.log(`  audio buffers the page's thread answered late: ${late}`);
} finally {
  await browser.close();
  await server.close();
}
