// The page against dotmold-cli on the same machine (bench/web.sh runs it):
//  - the time from opening the page to its first output, against dotmold-cli
//    writing the same glyphs (its start included);
//  - the time for the 6,763 GB2312 hanzi at 16 px, the page (from the text to
//    the output and the preview painted: the command, the preview's placed
//    glyphs, the output box) and its core's command alone, against
//    dotmold-cli glyphs with the same settings; in one bit, and in grey at
//    4 bits a pixel (--bpp 4);
//  - what a visitor of a host loads to the first output (bench/web_size.mjs
//    gives the size of every file of the site).
// dotmold-cli draws from the same 16 px strike as the page, taken from the site.
// Runs alternate page and native, ROUNDS times; prints medians and ratios.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { gunzipSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const { default: puppeteer } = await import(path.join(here, '..', 'tests', 'web', 'node_modules', 'puppeteer-core', 'lib', 'esm', 'puppeteer', 'puppeteer-core.js'));
const [site, cli, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 5);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dotmold-bench-web-'));

// The GB2312 hanzi: zones 16 to 87, 94 a zone, less the five unassigned at the end of zone 55.
function gb2312Hanzi() {
  const decoder = new TextDecoder('gbk');
  let text = '';
  for (let zone = 16; zone <= 87; ++zone) {
    for (let position = 1; position <= 94; ++position) {
      if (zone === 55 && position > 89) continue;
      text += decoder.decode(Uint8Array.from([0xa0 + zone, 0xa0 + position]));
    }
  }
  return text;
}

// The 16 px strike the page ships, unpacked from its script for dotmold-cli.
function shippedStrike() {
  const sandbox = { self: {} };
  vm.runInNewContext(fs.readFileSync(path.join(site, 'data', 'wqy-16.js'), 'utf8'), sandbox);
  const file = path.join(work, 'wenquanyi-16.strike');
  fs.writeFileSync(file, gunzipSync(Buffer.from(sandbox.self.dotmoldData['wenquanyi-16.strike'], 'base64')));
  return file;
}

const wqy16 = shippedStrike();
const hanzi = gb2312Hanzi();
const hanziFile = path.join(work, 'hanzi.txt');
fs.writeFileSync(hanziFile, hanzi);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function timeNative(args) {
  const start = process.hrtime.bigint();
  execFileSync(cli, args, { stdio: ['ignore', 'ignore', 'pipe'], maxBuffer: 1 << 28 });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const loaded = new Map();
const server = http.createServer((request, response) => {
  const wanted = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  const file = path.join(site, wanted === '/' ? 'index.html' : wanted);
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404).end();
    return;
  }
  const bytes = fs.readFileSync(file);
  loaded.set(wanted, bytes.length);
  response.writeHead(200, { 'Content-Type': file.endsWith('.html') ? 'text/html' : file.endsWith('.css') ? 'text/css' : 'text/javascript' });
  response.end(bytes);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const chromium = (process.env.PATH || '').split(':').map((d) => path.join(d, 'chromium')).find((f) => fs.existsSync(f));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: path.join(work, 'profile') });

async function timePageStart() {
  const page = await browser.newPage();
  const start = Date.now();
  await page.goto(`${origin}/index.html`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 120000 });
  const elapsed = Date.now() - start;
  await page.close();
  return elapsed;
}

const page = await browser.newPage();
await page.goto(`${origin}/index.html`);
await page.waitForSelector('body[data-ready="true"]', { timeout: 120000 });
const loadedAtStart = [...loaded.values()].reduce((sum, size) => sum + size, 0);
await page.evaluate((text) => {
  document.getElementById('text').value = text;
  document.getElementById('font').value = '/fonts/wenquanyi-16.strike';
}, hanzi);

async function timePageAll(bpp = '1') {
  return page.evaluate(async (bpp) => {
    document.getElementById('bpp').value = bpp;
    const start = performance.now();
    document.getElementById('generate').click();
    await new Promise((resolve) => {
      const check = () => (document.getElementById('generate').disabled ? setTimeout(check, 1) : resolve());
      setTimeout(check, 1);
    });
    // Until the output is on the screen: the next frame laid out and painted.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    return performance.now() - start;
  }, bpp);
}

async function timeCoreAll(more = []) {
  return page.evaluate(async (args) => {
    const start = performance.now();
    const result = await engine.request({ kind: 'run', args });
    if (result.status !== 0) throw new Error(new TextDecoder().decode(result.err));
    return performance.now() - start;
  }, ['glyphs', '--font', '/fonts/wenquanyi-16.strike', '--size', '16x16', '--layout', 'rows-msb', ...more, '--input-file', '/work/text.txt', '--input-encoding', 'utf-8']);
}

const figures = { pageStart: [], nativeFirst: [], pageAll: [], coreAll: [], nativeAll: [], pageGrey: [], coreGrey: [], nativeGrey: [] };
// The page's first output is drawn from the Hzk16 image.
const nativeFirstArgs = ['glyphs', '--font', path.join(path.dirname(cli), 'Hzk16.fnb'), '--size', '16', '中文字模'];
const nativeAllArgs = ['glyphs', '--font', wqy16, '--size', '16', '--input-file', hanziFile];
const nativeGreyArgs = ['glyphs', '--font', wqy16, '--size', '16', '--bpp', '4', '--input-file', hanziFile];
await timePageAll();  // warm-up: the text file is placed, the module compiled
for (let round = 0; round < rounds; ++round) {
  const steps = [
    async () => figures.pageStart.push(await timePageStart()),
    async () => figures.nativeFirst.push(timeNative(nativeFirstArgs)),
    async () => figures.pageAll.push(await timePageAll()),
    async () => figures.coreAll.push(await timeCoreAll()),
    async () => figures.nativeAll.push(timeNative(nativeAllArgs)),
    async () => figures.pageGrey.push(await timePageAll('4')),
    async () => figures.coreGrey.push(await timeCoreAll(['--bpp', '4'])),
    async () => figures.nativeGrey.push(timeNative(nativeGreyArgs)),
  ];
  if (round % 2 === 1) steps.reverse();
  for (const step of steps) await step();
}
await browser.close();
server.close();

const show = (name, values) => `${name.padEnd(44)} ${median(values).toFixed(0).padStart(6)} ms  (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)})`;
console.log(`${rounds} rounds, page and dotmold-cli alternating; medians (range)`);
console.log(show('page: open to first output (中文字模, Hzk16)', figures.pageStart));
console.log(show('dotmold-cli: the same glyphs, whole process', figures.nativeFirst));
console.log(show('page: 6,763 GB2312 hanzi, preview and output', figures.pageAll));
console.log(show('page core: the glyphs command alone', figures.coreAll));
console.log(show('dotmold-cli: 6,763 hanzi, whole process', figures.nativeAll));
console.log(`ratio, page / dotmold-cli, all hanzi: ${(median(figures.pageAll) / median(figures.nativeAll)).toFixed(2)} (core alone ${(median(figures.coreAll) / median(figures.nativeAll)).toFixed(2)}; goal 3)`);
console.log(show('page: the hanzi at 4 bits a pixel', figures.pageGrey));
console.log(show('page core: the glyphs command alone, --bpp 4', figures.coreGrey));
console.log(show('dotmold-cli: the hanzi, --bpp 4, whole process', figures.nativeGrey));
console.log(`ratio, page / dotmold-cli, all hanzi at 4 bits a pixel: ${(median(figures.pageGrey) / median(figures.nativeGrey)).toFixed(2)} (core alone ${(median(figures.coreGrey) / median(figures.nativeGrey)).toFixed(2)})`);
console.log(`site: a visitor of a host loads ${(loadedAtStart / 1e6).toFixed(2)} MB to the first output`);
fs.rmSync(work, { recursive: true, force: true });
