// browser.test.mjs -- the browser build (build/web) in Debian's headless chromium: the page loads
// cleanly and shows the title kuvaro-sim shows, real key events drive the menu and the fighters
// (the keypad whatever NumLock says), the same key script plays the same match frame by frame as
// kuvaro-sim, sound starts with the first key, and the page says when the game has ended or could
// not start. Run by `make test-web`: node --test tests/web/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { serve, launch, openGame, waitForPresents, canvasPixels, BUILD, WEB } from './harness.mjs';

const run = promisify(execFile);
let server;
let browser;
let scratch;

before(async () => {
  server = await serve(WEB);
  browser = await launch();
  scratch = await mkdtemp(join(tmpdir(), 'kuvaro-web-'));
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (scratch)
    await rm(scratch, { recursive: true, force: true });
});

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Runs kuvaro-sim in the desktop build's data folder; its status must be 0.
async function sim(args) {
  await run(join(BUILD, 'kuvaro-sim'), args, { cwd: join(BUILD, 'data'), timeout: 120000 });
}

// A page of the game at its title, with a test run started on it.
async function gameAtTitle(script = '', cpuSeed = -1) {
  const game = await openGame(browser, server.url);
  await waitForPresents(game.page, 1);
  const taken = await game.page.evaluate((s, seed) => Module.kuvaro.startTest(s, seed), script, cpuSeed);
  assert.ok(taken, 'the test hook took the script');
  return game;
}

// The same page past its title, at the menu: a key, and the menu presented.
async function gameAtMenu(script = '', cpuSeed = -1) {
  const game = await gameAtTitle(script, cpuSeed);
  await game.page.keyboard.press('Space');
  await waitForPresents(game.page, 2);
  return game;
}

// The trace lines the game has handed the page since the test run started, as records.
async function traceLines(page) {
  return (await page.evaluate(() => Module.kuvaro.test.lines)).map((line) => JSON.parse(line));
}

async function waitForRoundEnds(page, count, timeout) {
  await page.waitForFunction((n) => Module.kuvaro.test.lines.filter((l) => l.startsWith('{"round_end"')).length >= n,
                             { timeout, polling: 100 }, count);
}

// What both platforms must agree on: everything but the clock's reading.
function withoutClock(lines) {
  return lines.map(({ ms, ...rest }) => rest);
}

test('the page loads without an error and shows the title kuvaro-sim shows, pixel for pixel', async () => {
  const shot = join(scratch, 'title.png');
  await sim(['--no-sound', '--shot', `1=${shot}`, '--script', await scriptFile('ms=100 down 4\nms=200 down 4\n')]);
  const { page, errors } = await openGame(browser, server.url);
  await waitForPresents(page, 1);
  assert.equal(await page.title(), 'Kuvaro');
  const canvas = await canvasPixels(page);
  const expected = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const scratchCanvas = new OffscreenCanvas(image.width, image.height);
    const draw = scratchCanvas.getContext('2d');
    draw.drawImage(image, 0, 0);
    return Array.from(draw.getImageData(0, 0, image.width, image.height).data);
  }, (await readFile(shot)).toString('base64'));
  assert.equal(canvas.length, 320 * 240 * 4);
  let differing = 0;
  for (let i = 0; i < canvas.length; i++)
    differing += canvas[i] !== expected[i] ? 1 : 0;
  assert.equal(differing, 0, 'bytes of the canvas that differ from kuvaro-sim\'s title');
  assert.deepEqual(errors, []);
  await page.close();
});

async function scriptFile(text) {
  const path = join(scratch, `script-${Math.random().toString(36).slice(2)}.txt`);
  await writeFile(path, text);
  return path;
}

// Both players' keys through a round: they walk in and each lands a reverse punch, then walks,
// guards, kicks, crouches, turns and jumps. In a one-player match the keypad's keys go unread and
// the computer plays fighter 2. Escape ends the match at frame 800.
//
// No two events share a frame. A frame that runs late (a busy machine) polls once, on every
// platform but the simulated one, which never runs late: a second event of that frame would then
// wait for the next one.
const ROUND_PRESSES = [
  [80, 132, 'd'], [81, 133, '[4]'], [138, 141, '1'], [340, 392, 'd'], [341, 393, '[4]'],
  [398, 401, 'right shift'], [520, 561, 'd'], [540, 600, '[6]'], [580, 588, 'c'], [620, 640, '[2]'],
  [624, 630, 'right shift'], [660, 663, 'z'], [690, 702, 'e'], [740, 743, '[7]'],
];
function roundScript() {
  const events = [];
  for (const [down, up, key] of ROUND_PRESSES)
    events.push([down, `down ${key}`], [up, `up ${key}`]);
  events.push([800, 'down escape']);
  events.sort((a, b) => a[0] - b[0]);
  events.forEach(([frame], i) => assert.ok(i === 0 || frame !== events[i - 1][0], `two events at frame ${frame}`));
  return events.map(([frame, what]) => `frame=${frame} ${what}`).join('\n') + '\n';
}

// A trace up to and including its first round end.
function firstRound(lines) {
  const end = lines.findIndex((line) => 'round_end' in line);
  return end < 0 ? lines : lines.slice(0, end + 1);
}

// The same match in kuvaro-sim: the title and the menu by the clock, the round by frames.
async function simTrace(menuKey, roundScript, cpuSeed) {
  const trace = join(scratch, `trace-${menuKey}.jsonl`);
  const args = ['--trace', trace, '--script',
                await scriptFile(`ms=100 down space\nms=200 down ${menuKey}\n${roundScript}ms=900000 down 4\n`)];
  if (cpuSeed >= 0)
    args.push('--cpu-seed', String(cpuSeed));
  await sim(args);
  return (await readFile(trace, 'utf8')).trim().split('\n').map((line) => JSON.parse(line));
}

for (const [menuKey, name, cpuSeed] of [['Digit2', 'two players', -1], ['Digit1', 'one player against the computer', 4242]]) {
  test(`real keys start a match of ${name}, and its script plays it as kuvaro-sim does, frame by frame`, async () => {
    const script = roundScript();
    const { page, errors } = await gameAtMenu(script, cpuSeed);
    await page.keyboard.press(menuKey);
    await waitForRoundEnds(page, 1, 60000);
    const web = firstRound(withoutClock(await traceLines(page)));
    const desktop = firstRound(withoutClock(await simTrace(menuKey.slice(-1), script, cpuSeed)));
    assert.equal(web.length, desktop.length, 'trace lines');
    for (let i = 0; i < web.length; i++)
      assert.deepEqual(web[i], desktop[i], `trace line ${i + 1}`);
    // The comparison was worth making: fighter 1 landed its punch.
    assert.ok(web.some((line) => line.f1 && line.f1.score > 0), 'fighter 1 never scored');
    // Every sound that broke a silence in the round (steps, strikes, hits) reached the audio output
    // within 50 ms of the frame that started it (the sound device adds its own latency after that,
    // which no page chooses). The title and the menu are the first two presents.
    const delays = (await page.evaluate(() => Module.kuvaro.stats.effectDelays)).filter((d) => d.presents > 2);
    assert.ok(delays.length > 0, 'no sound broke a silence in the round');
    const slowest = Math.max(...delays.map((d) => d.ms));
    assert.ok(slowest <= 50, `an effect sounded ${slowest.toFixed(1)} ms after its frame`);
    assert.deepEqual(errors, []);
    await page.close();
  });
}

// A key held for `ms` and let go, sent as raw events the way a keyboard with NumLock off sends
// them: the keypad's digits arrive as navigation keys (key "ArrowLeft", legacy keyCode 37) with
// codes of their own (Numpad4).
async function holdKey(page, { code, key, keyCode, location }, ms) {
  const session = await page.createCDPSession();
  const event = { code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, location };
  await session.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
  await sleep(ms);
  await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  await session.detach();
}
const KEYPAD_4_NUMLOCK_OFF = { code: 'Numpad4', key: 'ArrowLeft', keyCode: 37, location: 3 };
const RIGHT_SHIFT = { code: 'ShiftRight', key: 'Shift', keyCode: 16, location: 2 };

test('the keypad and right Shift play fighter 2 with NumLock off; the page neither scrolls nor finds', async () => {
  const { page, errors } = await gameAtMenu();
  await page.keyboard.press('Digit2');
  // Past the jingle and the bow: fighter 2 stands in its stance.
  await page.waitForFunction(() => Module.kuvaro.test.lines.length > 90, { timeout: 30000, polling: 50 });
  const before = (await traceLines(page)).at(-1).f2;
  // Keypad 4 is "left", toward the opponent for fighter 2, who faces left: it walks in.
  await holdKey(page, KEYPAD_4_NUMLOCK_OFF, 400);
  await sleep(100);
  const walked = (await traceLines(page)).at(-1).f2;
  assert.ok(walked.x < before.x, `fighter 2 walked in (x ${before.x} -> ${walked.x})`);
  // Right Shift alone is fighter 2's reverse punch, a move of its own.
  const lines = (await traceLines(page)).length;
  await holdKey(page, RIGHT_SHIFT, 150);
  await sleep(300);
  const after = (await traceLines(page)).slice(lines).map((line) => line.f2);
  assert.ok(after.some((f2) => f2.input & 16), 'fighter 2 read the attack key');
  assert.ok(after.some((f2) => f2.move_id !== after[0].move_id), 'fighter 2 struck');
  // The game's keys do nothing of the browser's own: no scrolling (Space, arrows), no quick find (/).
  for (const key of ['Space', 'ArrowDown', 'PageDown', 'Slash', 'Quote'])
    await page.keyboard.press(key);
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  // The keyboard taken elsewhere on the page comes back to the game with a click on it.
  await page.evaluate(() => { const help = document.getElementById('help'); help.tabIndex = -1; help.focus(); });
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.click('#screen');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.deepEqual(errors, []);
  await page.close();
});

test('a page held up for seconds goes on at its pace when it comes back, without a burst of frames', async () => {
  const { page, errors } = await gameAtMenu();
  await page.keyboard.press('Digit2');
  await page.waitForFunction(() => Module.kuvaro.test.lines.length > 120, { timeout: 30000, polling: 50 });
  // What a browser may do to a hidden tab at worst, done the sure way: the page's one thread is
  // kept busy for two seconds, so the game's timer fires that late.
  const before = await page.evaluate(() => Module.kuvaro.stats.presents);
  await page.evaluate(() => {
    const start = performance.now();
    while (performance.now() - start < 2000) {
    }
  });
  await sleep(1000);
  // From the last frame before the hold-up.
  const times = await page.evaluate((from) => Module.kuvaro.stats.presentTimes.slice(from), before - 1);
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  const frozen = gaps.findIndex((gap) => gap > 1000);
  assert.ok(frozen >= 0, 'the page was never held up');
  // The frame whose deadline went by while frozen comes at once; every one after it takes its period.
  const after = gaps.slice(frozen + 2, frozen + 40);
  assert.ok(after.length > 30, `only ${after.length} frames after the page came back`);
  assert.ok(Math.min(...after) > 8, `frames came in a burst: ${after.map((g) => g.toFixed(1)).join(', ')}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('sound starts with the first key: the audio context runs and the menu music is not silent', async () => {
  const { page, errors } = await gameAtTitle();
  assert.equal(await page.evaluate(() => Module.kuvaro.audioContext()), null, 'no audio before a key');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => Module.kuvaro.stats.audioFrames > 44100, { timeout: 10000, polling: 100 });
  const audio = await page.evaluate(() => ({ state: Module.kuvaro.audioContext().state, ...Module.kuvaro.stats }));
  assert.equal(audio.state, 'running');
  assert.ok(audio.audioPeak > 2000, `the menu music's loudest sample is ${audio.audioPeak}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('4. EXIT ends the game and the page says so, with a way to play again', async () => {
  const { page, errors } = await gameAtMenu();
  await page.keyboard.press('Digit4');
  await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 });
  assert.match(await page.$eval('#message', (m) => m.textContent), /Kuvaro has ended/);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#message button')]);
  await waitForPresents(page, 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a damaged data file stops the start with the crash log\'s sentence on the page', async () => {
  // The character file's bytes all 0xFF, in the package the page preloads: its first count is
  // absurd and the file too short for it.
  const data = Buffer.from(await readFile(join(WEB, 'kuvaro.data')));
  const loader = await readFile(join(WEB, 'kuvaro.js'), 'utf8');
  const [, start, end] = /"filename":"\/chars\/char01\.sch","start":(\d+),"end":(\d+)/.exec(loader);
  data.fill(0xff, Number(start), Number(end));
  server.override.set('kuvaro.data', data);
  try {
    const { page } = await openGame(browser, server.url);
    await page.waitForFunction(() => /could not start/.test(document.getElementById('message').textContent),
                               { timeout: 20000 });
    const text = await page.$eval('#message', (m) => m.textContent);
    assert.match(text, /chars\/char01\.sch/);
    assert.equal(await page.evaluate(() => Module.kuvaro.stats.presents), 0);
    await page.close();
  } finally {
    server.override.delete('kuvaro.data');
  }
});

test('a file of the page that does not arrive is said on the page', async () => {
  for (const name of ['kuvaro.wasm', 'kuvaro.js', 'kuvaro.data']) {
    server.missing.add(name);
    try {
      const { page } = await openGame(browser, server.url);
      await page.waitForFunction(() => /could not start/.test(document.getElementById('message').textContent),
                                 { timeout: 20000 });
      assert.equal(await page.evaluate(() => document.getElementById('message').hidden), false, name);
      await page.close();
    } finally {
      server.missing.delete(name);
    }
  }
});
