// harness.mjs -- what the browser build's tests and benchmark share: a static server for build/web on
// 127.0.0.1 that counts what it sends, Debian's chromium started headless through puppeteer-core, and
// a page of the game opened in it, with every page error collected.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { join, extname, normalize, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Serves folder's files as any static host would: no special headers. `sent` adds up the bytes of
// every answer, raw and as gzip would make them. A test may replace a file's bytes (`override`) or
// take a file away (`missing`).
export async function serve(folder) {
  const root = resolve(folder);
  const served = { sent: { raw: 0, gzip: 0, files: {} }, override: new Map(), missing: new Set() };
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const name = path === '/' ? 'index.html' : path.slice(1);
    const file = join(root, name);
    if (!file.startsWith(root + '/') || served.missing.has(name)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = served.override.get(name) ?? await readFile(file);
      served.sent.raw += body.length;
      served.sent.gzip += gzipSync(body, { level: 9 }).length;
      served.sent.files[name] = body.length;
      response.writeHead(200, { 'Content-Type': TYPES[extname(name)] ?? 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  served.url = `http://127.0.0.1:${server.address().port}/`;
  served.close = () => new Promise((done) => server.close(done));
  return served;
}

// Flags a root user needs (no sandbox) and that keep chromium off this machine's closed network.
const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=user-gesture-required'];

export async function launch() {
  const executablePath = process.env.KUVARO_CHROMIUM ?? '/usr/bin/chromium';
  await stat(executablePath);
  return puppeteer.launch({ executablePath, headless: true, args: CHROMIUM_FLAGS,
                            defaultViewport: { width: 1280, height: 960 } });
}

// Opens the game's page; `errors` collects page errors and console errors from then on.
export async function openGame(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error')
      errors.push(message.text());
  });
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors };
}

// Waits until the game has presented `count` screens (the title is the first).
export async function waitForPresents(page, count, timeout = 20000) {
  await page.waitForFunction((n) => Module.kuvaro.stats.presents >= n, { timeout, polling: 20 }, count);
}

// The canvas's 320x240 pixels as RGBA bytes.
export async function canvasPixels(page) {
  const bytes = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return Array.from(data);
  });
  return Uint8Array.from(bytes);
}

export const BUILD = resolve(process.env.KUVARO_BUILD ?? join(import.meta.dirname, '../../build'));
export const WEB = join(BUILD, 'web');
