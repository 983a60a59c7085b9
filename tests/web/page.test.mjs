// The page in headless Chromium (the chromium found on PATH, driven by
// puppeteer-core), served on 127.0.0.1: its output against the native
// dotmold-cli for the same settings, a pixel fix through its patch file across
// a reload, bad files, and no request beyond the page's own files.
// Run by tests/web/run.sh, with DOTMOLD_SITE and DOTMOLD_CLI set;
// DOTMOLD_README_IMAGE=FILE also writes the README's screenshot to FILE.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const site = process.env.DOTMOLD_SITE;
const cli = process.env.DOTMOLD_CLI;
assert.ok(site && cli, 'DOTMOLD_SITE and DOTMOLD_CLI must be set (tests/web/run.sh sets them)');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dotmold-web-'));
const wqy12 = '/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf';
const wqy16 = '/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf';
const hzk16 = path.join(path.dirname(cli), 'Hzk16.fnb');

function chromiumOnPath() {
  for (const directory of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(directory, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.txt': 'text/plain' };
let server;
let origin;
let browser;
let page;
const foreignRequests = [];
const served = [];  // the paths the server was asked for

before(async () => {
  server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    served.push(wanted);
    const file = path.join(site, wanted === '/' ? 'index.html' : wanted);
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-quic'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium will not start as root without it
  browser = await puppeteer.launch({ executablePath: chromiumOnPath(), headless: true, args,
                                     userDataDir: path.join(work, 'profile') });
  page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1000 });
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(`${origin}/`) && !url.startsWith('data:') && !url.startsWith('blob:')) foreignRequests.push(url);
  });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  await openPage();
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function openPage() {
  await page.goto(`${origin}/index.html`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
}

function native(args) {
  return execFileSync(cli, args, { stdio: ['ignore', 'pipe', 'pipe'] });
}

// Sets the controls as a person would leave them, then generates.
async function generateWith(controls) {
  await page.evaluate((controls) => {
    // A display preset last: choosing another layout clears it.
    const entries = Object.entries(controls).sort(([a], [b]) => (a === 'display') - (b === 'display'));
    for (const [id, value] of entries) {
      const element = document.getElementById(id);
      if (element.type === 'checkbox') element.checked = value;
      else element.value = value;
      element.dispatchEvent(new Event(element.tagName === 'TEXTAREA' || element.type === 'text' ? 'input' : 'change'));
    }
  }, controls);
  await page.click('#generate');
  await page.waitForFunction(() => !document.getElementById('generate').disabled, { timeout: 120000 });
}

async function outputBytes() {
  return Buffer.from(await page.evaluate(() => (state.output ? Array.from(state.output.source) : [])));
}

async function message() {
  return page.$eval('#message', (element) => (element.hidden ? '' : element.textContent));
}

const defaults = {
  text: '中文', font: '/fonts/wenquanyi-16.strike', width: 16, height: 16, display: '', scan: 'rows-msb',
  word: '', rotation: '', invert: false, mirror: false, layout: 'rows-msb', proportional: false, hinting: 'auto',
  format: 'arrays', lvgl: '9', bpp: '1', style: 'keil', prefix: '', static: false, header: false, art: false, encoding: 'utf-8',
};

// Each: the page's controls, and the same settings for dotmold-cli.
const cases = [
  ['16 px rows-msb', {}, ['glyphs', '--font', wqy16, '--size', '16', '中文']],
  ['12 px SSD1306', { font: '/fonts/wenquanyi-12.strike', width: 12, height: 12, display: 'SSD1306', text: '字模ab' },
   ['glyphs', '--font', wqy12, '--size', '12', '--display', 'SSD1306', '字模ab']],
  ['16 px columns-lsb word16le invert', { scan: 'columns-lsb', word: 'word16le', invert: true, layout: 'columns-lsb,word16le,invert' },
   ['glyphs', '--font', wqy16, '--size', '16', '--layout', 'columns-lsb,word16le,invert', '中文']],
  ['16 px pages-msb rot90 in sdcc', { layout: 'pages-msb,rot90', style: 'sdcc', prefix: 'menu_' },
   ['glyphs', '--font', wqy16, '--size', '16', '--layout', 'pages-msb,rot90', '--style', 'sdcc', '--name', 'menu_', '中文']],
  ['16 px arduino static art', { style: 'arduino', static: true, art: true },
   ['glyphs', '--font', wqy16, '--size', '16', '--style', 'arduino', '--static', '--art', '中文']],
  ['16 px a51', { style: 'a51' }, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'a51', '中文']],
  ['16 px python', { style: 'python' }, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'python', '中文']],
  ['16 px c', { style: 'c' }, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'c', '中文']],
  ['16 px GFX proportional', { format: 'gfx', proportional: true, text: 'Hi' },
   ['glyphs', '--font', wqy16, '--size', '16', '--format', 'gfx', '--proportional', 'Hi']],
  ['16 px u8g2', { format: 'u8g2', text: 'Hi中' }, ['glyphs', '--font', wqy16, '--size', '16', '--format', 'u8g2', 'Hi中']],
  ['16 px LVGL 8 with 2 bits a pixel', { format: 'lvgl', lvgl: '8', bpp: '2', text: 'Hi中' },
   ['glyphs', '--font', wqy16, '--size', '16', '--format', 'lvgl', '--lvgl', '8', '--bpp', '2', 'Hi中']],
  ['16 px LVGL binary', { format: 'lvgl-bin', text: 'Hi中' }, ['glyphs', '--font', wqy16, '--size', '16', '--format', 'lvgl-bin', 'Hi中']],
  ['12 px BDF', { font: '/fonts/wenquanyi-12.strike', width: 12, height: 12, format: 'bdf', text: 'Hi中' },
   ['glyphs', '--font', wqy12, '--size', '12', '--format', 'bdf', 'Hi中']],
  ['Hzk16 image column-lsb', { font: '/app/Hzk16.fnb', layout: 'column-lsb' },
   ['glyphs', '--font', hzk16, '--size', '16', '--layout', 'column-lsb', '中文']],
];

for (const [name, controls, args] of cases) {
  test(`the page writes what dotmold-cli writes: ${name}`, async () => {
    await generateWith({ ...defaults, ...controls });
    assert.equal(await message(), '');
    const got = await outputBytes();
    assert.ok(got.length > 0);
    assert.deepEqual(got, native(args));
  });
}

// The shipped strikes hold ASCII and GB2312; the full font, opened from
// disk, has GBK's characters too.
test('a GBK-only character from the full font opened from disk', async () => {
  await generateWith({ ...defaults, text: '丂中', encoding: 'gbk' });
  assert.match(await message(), /U\+4E02/);
  const input = await page.$('#font-file');
  await input.uploadFile(wqy16);
  await page.waitForFunction(() => document.getElementById('font').value === '/fonts/user/wenquanyi_12pt.pcf'
    && !document.getElementById('generate').disabled, { timeout: 60000 });
  await generateWith({ ...defaults, font: '/fonts/user/wenquanyi_12pt.pcf', text: '丂中', encoding: 'gbk' });
  assert.equal(await message(), '');
  assert.deepEqual(await outputBytes(), native(['--encoding', 'gbk', 'glyphs', '--font', wqy16, '--size', '16', '丂中']));
});

// An outline font opened from disk, drawn with each hinting: each as
// dotmold-cli draws it, and the three unlike one another.
test('the hinting control reaches the outlines', async () => {
  const dejavu = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
  await generateWith({ ...defaults });
  const input = await page.$('#font-file');
  await input.uploadFile(dejavu);
  await page.waitForFunction(() => document.getElementById('font').value === '/fonts/user/DejaVuSans.ttf'
    && !document.getElementById('generate').disabled, { timeout: 60000 });
  const outputs = new Map();
  for (const hinting of ['auto', 'native', 'light', 'none']) {
    await generateWith({ ...defaults, font: '/fonts/user/DejaVuSans.ttf', width: 16, height: 16, text: 'Rae', hinting });
    assert.equal(await message(), '');
    const got = await outputBytes();
    const args = ['glyphs', '--font', dejavu, '--size', '16', ...(hinting === 'auto' ? [] : ['--hinting', hinting]), 'Rae'];
    assert.deepEqual(got, native(args), hinting);
    outputs.set(hinting, got.toString());
  }
  assert.notEqual(outputs.get('native'), outputs.get('light'));
  assert.notEqual(outputs.get('light'), outputs.get('none'));
  assert.notEqual(outputs.get('native'), outputs.get('none'));
});

test('the header goes with the source', async () => {
  await generateWith({ ...defaults, style: 'c', header: true });
  const header = await page.evaluate(() => Array.from(state.output.header || []));
  const file = path.join(work, 'glyphs.h');
  const source = native(['glyphs', '--font', wqy16, '--size', '16', '--style', 'c', '--header', file, '中文']);
  assert.deepEqual(await outputBytes(), source);  // both include "glyphs.h"
  assert.deepEqual(Buffer.from(header), fs.readFileSync(file));
});

async function waitForDownload(name) {
  const file = path.join(work, name);
  // Chromium names the file once it is whole; a test may still see it empty
  // for a moment after that.
  const whole = () => fs.existsSync(file) && fs.statSync(file).size > 0 && !fs.existsSync(`${file}.crdownload`);
  for (let i = 0; i < 100 && !whole(); ++i) await new Promise((resolve) => setTimeout(resolve, 100));
  assert.ok(fs.existsSync(file), `${name} was not downloaded`);
  return file;
}

test('a pixel fix survives a reload through its patch file', async () => {
  await generateWith({ ...defaults, text: '中' });
  const before = await outputBytes();
  // 中 at 16 px has its top-left pixel clear: the fix lights it, which puts
  // 0x80 in the first byte of rows-msb (bit 7 the leftmost).
  assert.equal(before.toString().match(/\n(0x[0-9A-F]{2}),/)[1], '0x01');
  const canvas = await page.$('#preview canvas');
  const box = await canvas.boundingBox();
  const zoom = Number(await page.$eval('#zoom', (element) => element.value));
  await page.mouse.click(box.x + zoom / 2, box.y + zoom / 2);
  await page.waitForFunction(() => state.patch !== '' && !document.getElementById('generate').disabled);
  const fixed = await outputBytes();
  assert.equal(fixed.toString().match(/\n(0x[0-9A-F]{2}),/)[1], '0x81');
  await page.click('#save-patch');
  const patchFile = await waitForDownload('dotmold-fixes.txt');
  assert.match(fs.readFileSync(patchFile, 'utf8'), /U\+4E2D/);

  await openPage();
  await generateWith({ ...defaults, text: '中' });
  assert.deepEqual(await outputBytes(), before);
  const input = await page.$('#patch-file');
  await input.uploadFile(patchFile);
  await page.waitForFunction(() => state.patch !== '' && !document.getElementById('generate').disabled);
  assert.deepEqual(await outputBytes(), fixed);
});

// Each array's character, cell and bytes in dotmold-cli's keil output.
function nativeArrays(source) {
  return [...source.toString().matchAll(/U\+([0-9A-F]{4,6})[^\n]*?(\d+)x(\d+)[^\n]*\n([^}]*)\}/g)].map((match) => ({
    character: parseInt(match[1], 16),
    width: Number(match[2]),
    height: Number(match[3]),
    bytes: [...match[4].matchAll(/0x([0-9A-F]{2})/g)].map((each) => parseInt(each[1], 16)),
  }));
}

// A rows-msb record drawn as lines of '#' and '.': each row starts a byte,
// bit 7 the leftmost pixel.
function rowsMsbDrawing(bytes, width, height) {
  const rowBytes = Math.ceil(width / 8);
  const lines = [];
  for (let y = 0; y < height; ++y) {
    let line = '';
    for (let x = 0; x < width; ++x) line += bytes[y * rowBytes + (x >> 3)] & (0x80 >> (x & 7)) ? '#' : '.';
    lines.push(line);
  }
  return lines.join('\n');
}

// The preview canvas's pixel at the centre of each of glyph `index`'s
// pixels, as red and alpha, row by row; null when the glyph is not in view.
async function previewCentres(index) {
  return page.evaluate((index) => {
    const canvas = document.getElementById('preview-canvas');
    const view = canvas.getBoundingClientRect();
    const sheet = document.getElementById('preview-sheet').getBoundingClientRect();
    const ratio = canvas.width / view.width;
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const zoom = Number(document.getElementById('zoom').value);
    const width = state.glyphs.widths[index];
    const height = state.glyphs.heights[index];
    const left = preview.places[2 * index];
    const top = preview.places[2 * index + 1] - (view.top - sheet.top);
    const centres = [];
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const px = Math.floor((left + x * zoom + zoom / 2) * ratio);
        const py = Math.floor((top + y * zoom + zoom / 2) * ratio);
        if (px < 0 || py < 0 || px >= canvas.width || py >= canvas.height) return null;  // not in view
        const at = (py * canvas.width + px) * 4;
        centres.push({ red: image.data[at], alpha: image.data[at + 3] });
      }
    }
    return { character: state.glyphs.characters[index], width, centres };
  }, index);
}

// What the preview canvas shows of glyph `index` (which must be in view):
// each pixel's centre read back, '#' where it is dark.
async function previewDrawing(index) {
  const shown = await previewCentres(index);
  if (shown === null) return null;
  const lines = [];
  for (let at = 0; at < shown.centres.length; at += shown.width) {
    const row = shown.centres.slice(at, at + shown.width);
    lines.push(row.map(({ red, alpha }) => (alpha === 255 && red < 0x80 ? '#' : '.')).join(''));
  }
  return { character: shown.character, drawing: lines.join('\n') };
}

// Takes away the fixes an earlier test left, as a person would.
async function clearFixes() {
  await page.click('#clear-patch');
  await page.waitForFunction(() => state.patch === '' && !document.getElementById('generate').disabled);
}

const afterPaint = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

// The preview draws only the glyphs in view, each from one shared atlas:
// what it shows is read back from its canvas and set against dotmold-cli's
// bytes for the same glyphs, drawn bit by bit.
const previewCases = [
  ['16 px at zoom 12', { text: '中文字', zoom: 12 }, wqy16, 16],
  ['16 px at zoom 4, pages-msb (bands)', { text: '永国', zoom: 4, layout: 'pages-msb' }, wqy16, 16],
  ['12 px at zoom 7', { text: '模A', zoom: 7, font: '/fonts/wenquanyi-12.strike', width: 12, height: 12 }, wqy12, 12],
  ['16 px, narrow letters in half-width cells', { text: 'Hi中', zoom: 8 }, wqy16, 16],
];
for (const [name, controls, font, size] of previewCases) {
  test(`the preview shows the glyphs dotmold-cli writes: ${name}`, async () => {
    await clearFixes();
    await generateWith({ ...defaults, ...controls });
    await afterPaint();
    const arrays = nativeArrays(native(['glyphs', '--font', font, '--size', String(size), controls.text]));
    assert.equal(arrays.length, [...controls.text].length);
    for (const [index, array] of arrays.entries()) {
      const shown = await previewDrawing(index);
      assert.equal(shown.character, array.character);
      assert.equal(shown.drawing, rowsMsbDrawing(array.bytes, array.width, array.height), String.fromCodePoint(array.character));
    }
  });
}

// The GB2312 hanzi of zone 16 onwards, `count` of them.
function gb2312Hanzi(count) {
  const decoder = new TextDecoder('gbk');
  let text = '';
  for (let code = 0; text.length < count; ++code) {
    text += decoder.decode(Uint8Array.from([0xb0 + Math.floor(code / 94), 0xa1 + (code % 94)]));
  }
  return text;
}

// 300 characters: the preview places 256 with the output and the rest once
// it is scrolled to its end.
test('the preview scrolled to its end: the next glyphs placed, the last drawn and fixed by a click', async () => {
  const text = gb2312Hanzi(300);
  await clearFixes();
  await generateWith({ ...defaults, text, zoom: 12 });
  const arrays = nativeArrays(native(['glyphs', '--font', wqy16, '--size', '16', text]));
  assert.equal(await page.evaluate(() => state.glyphs.count), 256);
  assert.equal(await page.$eval('#preview-more', (element) => !element.hidden && element.textContent.includes('300')), true);
  assert.equal(await previewDrawing(255), null);  // far below the view before scrolling
  await page.$eval('#preview', (element) => { element.scrollTop = element.scrollHeight; });
  await afterPaint();
  const lastOfFirst = await previewDrawing(255);
  assert.equal(lastOfFirst.character, arrays[255].character);
  assert.equal(lastOfFirst.drawing, rowsMsbDrawing(arrays[255].bytes, 16, 16));
  await page.waitForFunction(() => state.glyphs.count === 300 && !preview.fetching, { timeout: 60000 });
  assert.equal(await page.$eval('#preview-more', (element) => element.hidden), true);
  await page.$eval('#preview', (element) => { element.scrollTop = element.scrollHeight; });
  await afterPaint();
  for (const index of [298, 299]) {
    const shown = await previewDrawing(index);
    assert.equal(shown.character, arrays[index].character);
    assert.equal(shown.drawing, rowsMsbDrawing(arrays[index].bytes, 16, 16), String(index));
  }
  // A click on the last glyph's top-left pixel (clear in it) lights it; the
  // preview keeps its 300 glyphs and its place.
  assert.equal((await previewDrawing(299)).drawing[0], '.');
  const point = await page.evaluate(() => {
    const sheet = document.getElementById('preview-sheet').getBoundingClientRect();
    const zoom = Number(document.getElementById('zoom').value);
    return { x: sheet.left + preview.places[598] + zoom / 2, y: sheet.top + preview.places[599] + zoom / 2 };
  });
  await page.mouse.click(point.x, point.y);
  await page.waitForFunction(() => state.patch !== '' && !document.getElementById('generate').disabled);
  const code = arrays[299].character.toString(16).toUpperCase();
  assert.match(await page.evaluate(() => state.patch), new RegExp(`U\\+${code}`));
  const fixed = nativeArrays(await outputBytes())[299];
  assert.equal(fixed.bytes[0], arrays[299].bytes[0] | 0x80);
  assert.equal(await page.evaluate(() => state.glyphs.count), 300);
  await afterPaint();
  assert.equal((await previewDrawing(299)).drawing[0], '#');
  await clearFixes();
});

// A source longer than the output box shows: the box holds its first whole
// lines and a note, the download all of it, both as dotmold-cli writes it.
test('a long source: the box shows its start, the download holds it whole', async () => {
  const text = gb2312Hanzi(1500);
  await clearFixes();
  await generateWith({ ...defaults, text });
  const whole = native(['glyphs', '--font', wqy16, '--size', '16', text]);
  assert.ok(whole.length > 64 * 1024);
  const cut = whole.lastIndexOf(0x0a, 64 * 1024 - 1) + 1;
  const start = whole.subarray(0, cut).toString();
  const shown = await page.$eval('#output', (element) => element.value);
  assert.ok(shown.startsWith(start));
  assert.match(shown.slice(start.length), /^\n[^\n]*64[^\n]*\n$/);
  fs.rmSync(path.join(work, 'glyphs.c'), { force: true });
  await page.click('#download-c');
  assert.deepEqual(fs.readFileSync(await waitForDownload('glyphs.c')), whole);
});

// More characters than the preview draws, so the file cannot come from it.
const manyHanzi = '的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处理府研';
// Each: the page's controls, and the file's length worked out from the cells.
const binCases = [
  ['hanzi at 16 px', { text: manyHanzi }, 32 * new Set(manyHanzi).size],
  ['narrow letters in half-width cells', { text: 'Hi中' }, 16 + 16 + 32],
  // Two pixels a byte: 4 bytes a row of 8, 8 a row of 16.
  ['grey, 4 bits a pixel', { text: 'Hi中', bpp: '4' }, 4 * 16 + 4 * 16 + 8 * 16],
];
for (const [name, controls, length] of binCases) {
  test(`the .bin holds the records the source spells, glyph after glyph: ${name}`, async () => {
    await generateWith({ ...defaults, ...controls });
    const source = (await outputBytes()).toString();
    const spelled = Buffer.from([...source.matchAll(/0x([0-9A-F]{2})/g)].map((match) => parseInt(match[1], 16)));
    assert.equal(spelled.length, length);
    fs.rmSync(path.join(work, 'glyphs.bin'), { force: true });
    await page.click('#download-bin');
    const file = await waitForDownload('glyphs.bin');
    assert.deepEqual(fs.readFileSync(file), spelled);
  });
}

// ---- grey levels --------------------------------------------------------------

// A BDF font drawn by hand (rows top first, '#' lit), 8 px: 中 fills its
// 8x8 cell; i, two columns of five rows standing on the baseline (row 6),
// goes at column 1 of its 4x8 half cell, rows 2-6.
function handDrawnBdf() {
  const glyphs = [
    [0x4e2d, 8, -1, ['...##...', '########', '#..##..#', '#..##..#', '########', '...##...', '...##...', '...##...']],
    [0x69, 4, 0, ['##', '..', '##', '##', '##']],
  ];
  const hex = (row) => (parseInt(row.replace(/#/g, '1').replace(/\./g, '0').padEnd(8, '0'), 2)).toString(16).toUpperCase().padStart(2, '0');
  let text = 'STARTFONT 2.1\nFONT -dotmold-grey-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n'
    + 'FONTBOUNDINGBOX 8 8 0 -1\nSTARTPROPERTIES 5\nPIXEL_SIZE 8\nFONT_ASCENT 7\nFONT_DESCENT 1\n'
    + 'CHARSET_REGISTRY "ISO10646"\nCHARSET_ENCODING "1"\nENDPROPERTIES\n' + `CHARS ${glyphs.length}\n`;
  for (const [code, advance, bottom, rows] of glyphs) {
    text += `STARTCHAR u${code}\nENCODING ${code}\nSWIDTH 500 0\nDWIDTH ${advance} 0\n`
      + `BBX ${rows[0].length} ${rows.length} 0 ${bottom}\nBITMAP\n${rows.map(hex).join('\n')}\nENDCHAR\n`;
  }
  const file = path.join(work, 'grey.bdf');
  fs.writeFileSync(file, `${text}ENDFONT\n`);
  return file;
}

// Opens a font file through the page's font picker, as a person would.
async function openFontFile(file) {
  const input = await page.$('#font-file');
  await input.uploadFile(file);
  const opened = `/fonts/user/${path.basename(file)}`;
  await page.waitForFunction((opened) => document.getElementById('font').value === opened
    && !document.getElementById('generate').disabled, { timeout: 60000 }, opened);
  return opened;
}

// The grey arrays of the hand-drawn font, each byte worked out from the
// drawing: every lit pixel of a bitmap font at the top level (3 at 2 bits,
// F at 4), each row from the top ending on a byte; msb has a byte's first
// pixel in its high bits, lsb in its low bits.
const greyBdfCases = [
  // 中 ...##... is 0 0 0 F | F 0 0 0 in four bytes: 0x00 0x0F 0xF0 0x00;
  // #..##..# is 0xF0 0x0F 0xF0 0x0F. i .##. is 0x0F 0xF0.
  ['4 bits a pixel, rows-msb, in c', { bpp: '4', style: 'c' }, ['--bpp', '4', '--style', 'c'],
   ['const uint8_t gm0[32] = {\n'
    + '    0x00,0x0F,0xF0,0x00,0xFF,0xFF,0xFF,0xFF,0xF0,0x0F,0xF0,0x0F,0xF0,0x0F,0xF0,0x0F,\n'
    + '    0xFF,0xFF,0xFF,0xFF,0x00,0x0F,0xF0,0x00,0x00,0x0F,0xF0,0x00,0x00,0x0F,0xF0,0x00,\n};',
    'const uint8_t gm1[16] = {\n'
    + '    0x00,0x00,0x00,0x00,0x0F,0xF0,0x00,0x00,0x0F,0xF0,0x0F,0xF0,0x0F,0xF0,0x00,0x00,\n};']],
  // The first pixel low: ...##... is 0x00 0xF0 0x0F 0x00; .##. is 0xF0 0x0F.
  ['4 bits a pixel, rows-lsb', { bpp: '4', scan: 'rows-lsb', layout: 'rows-lsb' }, ['--bpp', '4', '--layout', 'rows-lsb'],
   ['8x8  grey4-lsb  --*/\n0x00,0xF0,0x0F,0x00,0xFF,0xFF,0xFF,0xFF,0x0F,0xF0,0x0F,0xF0,0x0F,0xF0,0x0F,0xF0,\n'
    + '0xFF,0xFF,0xFF,0xFF,0x00,0xF0,0x0F,0x00,0x00,0xF0,0x0F,0x00,0x00,0xF0,0x0F,0x00};',
    '4x8  grey4-lsb  --*/\n0x00,0x00,0x00,0x00,0xF0,0x0F,0x00,0x00,0xF0,0x0F,0xF0,0x0F,0xF0,0x0F,0x00,0x00};']],
  // The SSD1327 preset: 4 bits, the left pixel high, as rows-msb.
  ['the SSD1327 preset', { display: 'SSD1327' }, ['--display', 'SSD1327'],
   ['8x8  grey4-msb  --*/\n0x00,0x0F,0xF0,0x00,0xFF,0xFF,0xFF,0xFF,0xF0,0x0F,0xF0,0x0F,0xF0,0x0F,0xF0,0x0F,\n'
    + '0xFF,0xFF,0xFF,0xFF,0x00,0x0F,0xF0,0x00,0x00,0x0F,0xF0,0x00,0x00,0x0F,0xF0,0x00};']],
  // Four pixels a byte: ...##... is 00 00 00 11 | 11 00 00 00, 0x03 0xC0;
  // #..##..# 0xC3 0xC3; i .##. 00 11 11 00, 0x3C.
  ['2 bits a pixel', { bpp: '2' }, ['--bpp', '2'],
   ['8x8  grey2-msb  --*/\n0x03,0xC0,0xFF,0xFF,0xC3,0xC3,0xC3,0xC3,0xFF,0xFF,0x03,0xC0,0x03,0xC0,0x03,0xC0};',
    '4x8  grey2-msb  --*/\n0x00,0x00,0x3C,0x00,0x3C,0x3C,0x3C,0x00};']],
];

test('grey arrays of a hand-drawn font: the shown source holds the bytes worked by hand, as dotmold-cli writes them', async () => {
  const file = handDrawnBdf();
  await clearFixes();
  const font = await openFontFile(file);
  for (const [name, controls, options, arrays] of greyBdfCases) {
    await generateWith({ ...defaults, font, width: 8, height: 8, text: '中i', ...controls });
    assert.equal(await message(), '', name);
    const shown = await page.$eval('#output', (element) => element.value);
    for (const array of arrays) assert.ok(shown.includes(array), `${name}: ${array}\nin\n${shown}`);
    assert.deepEqual(await outputBytes(), native(['glyphs', '--font', file, '--size', '8', ...options, '中i']), name);
    // A grey preset gives the control its 4 bits a pixel.
    if (controls.display) assert.equal(await page.$eval('#bpp', (element) => element.value), '4');
  }
});

const dejavu = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const greyOutlineCases = [
  ['2 bits a pixel', { bpp: '2' }, ['--bpp', '2']],
  ['4 bits a pixel, rows-lsb, in sdcc', { bpp: '4', scan: 'rows-lsb', layout: 'rows-lsb', style: 'sdcc' },
   ['--bpp', '4', '--layout', 'rows-lsb', '--style', 'sdcc']],
  ['8 bits a pixel in python with art', { bpp: '8', style: 'python', art: true }, ['--bpp', '8', '--style', 'python', '--art']],
  ['the SSD1322 preset in c with a name prefix', { display: 'SSD1322', style: 'c', prefix: 'oled_' },
   ['--display', 'SSD1322', '--style', 'c', '--name', 'oled_']],
  ['4 bits a pixel, proportional', { bpp: '4', proportional: true }, ['--bpp', '4', '--proportional']],
  // Too wide for the cell at 20 px: drawn smaller, as dotmold-cli warns.
  ['4 bits a pixel at 12x20, hinting none, drawn smaller to fit', { bpp: '4', width: 12, height: 20, hinting: 'none' },
   ['--bpp', '4', '--size', '12x20', '--hinting', 'none'], /so the font is drawn at 17 px/],
];

test('grey arrays of an outline font: the page writes what dotmold-cli writes', async () => {
  await clearFixes();
  const font = await openFontFile(dejavu);
  for (const [name, controls, options, warning] of greyOutlineCases) {
    await generateWith({ ...defaults, font, text: 'Ag&', ...controls });
    if (warning) assert.match(await message(), warning, name);
    else assert.equal(await message(), '', name);
    const args = ['glyphs', '--font', dejavu, ...(controls.width ? [] : ['--size', '16']), ...options, 'Ag&'];
    assert.deepEqual(await outputBytes(), native(args), name);
  }
});

// What the preview canvas shows of glyph `index` (in view), each pixel's
// centre read back as the level of `bpp` bits its red is the shade of:
// paper (0xff) is 0, the lit colour (0x10) the top level.
async function previewLevels(index, bpp) {
  const top = (1 << bpp) - 1;
  const { centres } = await previewCentres(index);
  return centres.map(({ red }) => Math.round(((0xff - red) * top) / (0xff - 0x10)));
}

// Levels packed row by row at 4 bits, the first pixel high, unpacked.
function greyMsbLevels(bytes, width, height) {
  const rowBytes = Math.ceil(width / 2);
  const levels = [];
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) levels.push(bytes[y * rowBytes + (x >> 1)] >> (x & 1 ? 0 : 4) & 0xf);
  }
  return levels;
}

test('the preview draws the grey levels dotmold-cli writes, and a click fixes nothing', async () => {
  await clearFixes();
  const font = await openFontFile(dejavu);
  await generateWith({ ...defaults, font, text: 'Ag', bpp: '4', zoom: 8 });
  await afterPaint();
  const arrays = nativeArrays(native(['glyphs', '--font', dejavu, '--size', '16', '--bpp', '4', 'Ag']));
  assert.equal(arrays.length, 2);
  for (const [index, array] of arrays.entries()) {
    const levels = greyMsbLevels(array.bytes, array.width, array.height);
    // Enough of the faint edge for the test to tell greys apart.
    assert.ok(new Set(levels.filter((level) => level > 0 && level < 15)).size >= 5, String(index));
    assert.deepEqual(await previewLevels(index, 4), levels, String.fromCodePoint(array.character));
  }
  // A fix lights or clears a pixel: grey glyphs take none.
  const canvas = await page.$('#preview canvas');
  const box = await canvas.boundingBox();
  await page.mouse.click(box.x + 4 * 8 + 4, box.y + 4 * 8 + 4);
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  assert.match(await message(), /修正只用于黑白字模|black-and-white/);
  assert.equal(await page.evaluate(() => state.patch), '');
});

test('bad font files give a message and leave the page working', async () => {
  const truncated = path.join(work, 'truncated.pcf');
  fs.writeFileSync(truncated, fs.readFileSync(wqy12).subarray(0, 2000));
  const notAFont = path.join(work, 'notes.ttf');
  fs.writeFileSync(notAFont, 'these are notes, not a font\n'.repeat(40));
  await openPage();  // without the fixes of the test before
  for (const file of [truncated, notAFont]) {
    await generateWith({ ...defaults });
    const input = await page.$('#font-file');
    await input.uploadFile(file);
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 60000 });
    assert.match(await message(), new RegExp(path.basename(file)));
    await generateWith({ ...defaults });
    assert.equal(await message(), '');
    assert.deepEqual(await outputBytes(), native(['glyphs', '--font', wqy16, '--size', '16', '中文']));
  }
});

test('the decode tab draws pasted C', async () => {
  await page.click('[data-tab="decode"]');
  const source = native(['glyphs', '--font', wqy16, '--size', '16', '中']).toString();
  await page.$eval('#decode-input', (element, text) => { element.value = text; }, source);
  await page.click('#decode');
  await page.waitForFunction(() => document.getElementById('decode-output').textContent.length > 0);
  const art = await page.$eval('#decode-output', (element) => element.textContent);
  const expected = execFileSync(cli, ['decode', '--layout', 'rows-msb', '-'],
                                { input: source }).toString();
  assert.equal(art, expected);
  await page.click('[data-tab="glyphs"]');
});

// With no layout given, decode reads the one each array's heading names: the
// grey arrays the page writes are drawn back level by level.
test('the decode tab draws the grey arrays the page writes', async () => {
  await clearFixes();
  const font = await openFontFile(handDrawnBdf());
  await generateWith({ ...defaults, font, width: 8, height: 8, text: '中i', bpp: '4' });
  const source = (await outputBytes()).toString();
  await page.click('[data-tab="decode"]');
  await page.$eval('#decode-input', (element, text) => { element.value = text; }, source);
  await page.$eval('#decode-output', (element) => { element.textContent = ''; });
  await page.click('#decode');
  await page.waitForFunction(() => document.getElementById('decode-output').textContent.length > 0
    || !document.getElementById('decode-message').hidden);
  assert.equal(await page.$eval('#decode-message', (element) => (element.hidden ? '' : element.textContent)), '');
  const art = await page.$eval('#decode-output', (element) => element.textContent);
  assert.match(art, /read as grey4-msb/);
  assert.equal(art, execFileSync(cli, ['decode', '-'], { input: source }).toString());
  await page.click('[data-tab="glyphs"]');
});

// ---- the picture tab ----------------------------------------------------------------

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}
function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
// A PNG of 8-bit RGBA pixels (colour(x, y) gives [r, g, b, a]), or one whose
// header declares `declared` but holds next to nothing.
function png(width, height, colour, declared = null) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(declared ? declared[0] : width, 0);
  header.writeUInt32BE(declared ? declared[1] : height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < height; ++y) {
    rows.push(0);
    for (let x = 0; x < width; ++x) rows.push(...colour(x, y));
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), pngChunk('IHDR', header),
                        pngChunk('IDAT', zlib.deflateSync(Buffer.from(rows))), pngChunk('IEND', Buffer.alloc(0))]);
}
// A 24-bit BMP, rows from the bottom, each padded to 4 bytes.
function bmp(width, height, colour) {
  const stride = Math.ceil((width * 3) / 4) * 4;
  const file = Buffer.alloc(54 + stride * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const [r, g, b] = colour(x, y);
      file.set([b, g, r], 54 + (height - 1 - y) * stride + x * 3);
    }
  }
  return file;
}
// A GIF89a of frames over the whole screen: a global colour table
// (`palette`, up to 256 [r, g, b]), each frame's `index(x, y)` a pixel, and
// `transparent` an index shown as transparency, or null (each frame has a
// graphic control extension for it and a delay). The pixels are LZW-coded
// with 8-bit codes and a clear code every 200 pixels, so that every code
// stays 9 bits wide and the table never grows.
function gif(width, height, palette, frames, transparent = null) {
  const bytes = [...Buffer.from('GIF89a', 'latin1')];
  const word = (value) => bytes.push(value & 0xff, value >> 8);
  word(width);
  word(height);
  bytes.push(0xf7, 0, 0);  // a global table of 256 colours, 8 bits a channel
  for (let i = 0; i < 256; ++i) bytes.push(...(palette[i] || [0, 0, 0]));
  for (const index of frames) {
    bytes.push(0x21, 0xf9, 4, transparent === null ? 0 : 1, 10, 0, transparent ?? 0, 0);
    bytes.push(0x2c);
    word(0);
    word(0);
    word(width);
    word(height);
    bytes.push(0);  // no local table, not interlaced
    const clear = 256;
    const end = 257;
    const codes = [clear];
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        if ((y * width + x) % 200 === 199) codes.push(clear);
        codes.push(index(x, y));
      }
    }
    codes.push(end);
    // The codes packed 9 bits each, the lowest bit first.
    const data = [];
    let bits = 0;
    let held = 0;
    for (const code of codes) {
      held |= code << bits;
      bits += 9;
      while (bits >= 8) {
        data.push(held & 0xff);
        held >>= 8;
        bits -= 8;
      }
    }
    if (bits > 0) data.push(held & 0xff);
    bytes.push(8);  // the LZW code size
    for (let at = 0; at < data.length; at += 255) {
      const block = data.slice(at, at + 255);
      bytes.push(block.length, ...block);
    }
    bytes.push(0);
  }
  bytes.push(0x3b);
  return Buffer.from(bytes);
}
// Sixteen greys and colours, in bands with the dark disc.
const gifPalette = Array.from({ length: 16 }, (_, i) => [i * 17, (i * 53) % 256, 255 - i * 13]);
const gifScene = (x, y) => ((x - 14) ** 2 + (y - 11) ** 2 < 64 ? 0 : 1 + ((x + 2 * y) % 15));
// Soft gradients with a dark disc: every threshold and dither has work.
const scene = (x, y) => {
  const inDisc = (x - 14) ** 2 + (y - 11) ** 2 < 64;
  return inDisc ? [20, 30, 40, 255] : [(x * 6) % 256, (y * 10) % 256, (x * y * 3) % 256, 255];
};
// The disc alone, on transparency.
const cutOut = (x, y) => ((x - 14) ** 2 + (y - 11) ** 2 < 64 ? [200, 60, 60, 255] : [0, 0, 0, 0]);

const pictures = {
  'scene.png': () => png(40, 24, scene),
  'big.png': () => png(200, 100, (x, y) => scene(x % 40, y % 24)),
  'disc.png': () => png(40, 24, cutOut),
  'scene.bmp': () => bmp(37, 21, scene),
  'half.png': () => png(40, 24, (x, y) => [(x * 6) % 256, 40, 200, (y * 11) % 256]),
  'scene.gif': () => gif(40, 24, gifPalette, [gifScene]),
  'disc.gif': () => gif(40, 24, [[0, 0, 0], [200, 60, 60]], [(x, y) => ((x - 14) ** 2 + (y - 11) ** 2 < 64 ? 1 : 0)], 0),
  // Two frames: the second all dark, so only its first frame gives the disc.
  'moving.gif': () => gif(40, 24, gifPalette, [gifScene, () => 0]),
  // Six greys, each its own luminance: 0, 40, 100, 128, 200, 255.
  'ramp.png': () => png(6, 1, (x) => [...Array(3).fill([0, 40, 100, 128, 200, 255][x]), 255]),
};

function writePicture(name) {
  const file = path.join(work, name);
  if (!fs.existsSync(file)) fs.writeFileSync(file, pictures[name]());
  return file;
}

function nativeImage(args) {
  return execFileSync(cli, ['image', ...args], { cwd: work, stdio: ['ignore', 'pipe', 'pipe'] });
}

const pictureDefaults = {
  'picture-size': '', 'picture-fit': 'contain', 'picture-align': 'center', 'picture-resample': 'smooth',
  'picture-background': '#ffffff', 'picture-rotate': '0', 'picture-flip': '', 'picture-threshold': '128',
  'picture-dither': 'none', 'picture-invert': false, 'picture-display': '', 'picture-layout': 'rows-msb', 'picture-bpp': '1',
  'picture-tiles': '', 'picture-style': 'keil', 'picture-prefix': '', 'picture-static': false, 'picture-art': false,
};

let openedPicture = null;
async function openPicture(file) {
  await page.click('[data-tab="picture"]');
  const input = await page.$('#picture-file');
  await page.evaluate(() => { state.picture = null; state.pictureOutput = null; });
  await input.uploadFile(file);
  await page.waitForFunction(() => (state.picture || !document.getElementById('picture-message').hidden)
    && !document.getElementById('picture-generate').disabled, { timeout: 60000 });
  openedPicture = file;
}

async function pictureWith(file, controls) {
  if (openedPicture !== file) await openPicture(file);
  await page.evaluate((controls) => {
    const entries = Object.entries(controls).sort(([a], [b]) => (a === 'picture-display') - (b === 'picture-display'));
    for (const [id, value] of entries) {
      const element = document.getElementById(id);
      if (element.type === 'checkbox') element.checked = value;
      else element.value = value;
      element.dispatchEvent(new Event(element.type === 'text' ? 'input' : 'change'));
    }
  }, { ...pictureDefaults, ...controls });
  await page.click('#picture-generate');
  await page.waitForFunction(() => !document.getElementById('picture-generate').disabled, { timeout: 60000 });
  return {
    source: Buffer.from(await page.evaluate(() => (state.pictureOutput ? Array.from(state.pictureOutput.source) : []))),
    message: await page.$eval('#picture-message', (element) => (element.hidden ? '' : element.textContent)),
  };
}

// Each: the picture, the page's controls, and the same for dotmold-cli image.
// None scales smoothly: the page scales with dotmold's own arithmetic, the
// native program with Qt's (see the test after these).
const pictureCases = [
  ['a PNG as it is', 'scene.png', {}, ['scene.png']],
  ['turned, flipped, inverted, threshold 100', 'scene.png',
   { 'picture-rotate': '90', 'picture-flip': 'h', 'picture-invert': true, 'picture-threshold': '100' },
   ['--rotate', '90', '--flip', 'h', '--invert', '--threshold', '100', 'scene.png']],
  ['Floyd-Steinberg for an SSD1306', 'scene.png', { 'picture-dither': 'floyd-steinberg', 'picture-display': 'SSD1306' },
   ['--dither', 'floyd-steinberg', '--display', 'SSD1306', 'scene.png']],
  ['Atkinson in sdcc with art', 'scene.png', { 'picture-dither': 'atkinson', 'picture-style': 'sdcc', 'picture-art': true },
   ['--dither', 'atkinson', '--style', 'sdcc', '--art', 'scene.png']],
  ['Bayer 8 in 8x8 tiles, arduino, static, a prefix', 'scene.png',
   { 'picture-dither': 'bayer8', 'picture-tiles': '8x8', 'picture-style': 'arduino', 'picture-static': true, 'picture-prefix': 'logo_' },
   ['--dither', 'bayer8', '--tiles', '8x8', '--style', 'arduino', '--static', '--name', 'logo_', 'scene.png']],
  ['Bayer 4, turned 270, pages-lsb', 'scene.png', { 'picture-dither': 'bayer4', 'picture-rotate': '270', 'picture-layout': 'pages-lsb' },
   ['--dither', 'bayer4', '--rotate', '270', '--layout', 'pages-lsb', 'scene.png']],
  ['nearest to 128x64, bottom-right', 'scene.png',
   { 'picture-size': '128x64', 'picture-resample': 'nearest', 'picture-align': 'bottom-right' },
   ['--size', '128x64', '--resample', 'nearest', '--align', 'bottom-right', 'scene.png']],
  ['nearest, cover 16x16, flipped top-bottom', 'big.png',
   { 'picture-size': '16x16', 'picture-fit': 'cover', 'picture-resample': 'nearest', 'picture-flip': 'v' },
   ['--size', '16x16', '--fit', 'cover', '--resample', 'nearest', '--flip', 'v', 'big.png']],
  ['not scaled on 64x32, top-left, black background', 'scene.png',
   { 'picture-size': '64x32', 'picture-fit': 'none', 'picture-align': 'top-left', 'picture-background': '#000000' },
   ['--size', '64x32', '--fit', 'none', '--align', 'top-left', '--background', '#000000', 'scene.png']],
  ['transparency over a grey background', 'disc.png', { 'picture-background': '#808080', 'picture-threshold': '140' },
   ['--background', '#808080', '--threshold', '140', 'disc.png']],
  ['partial transparency', 'half.png', {}, ['half.png']],
  ['a BMP, columns-msb word16le', 'scene.bmp', { 'picture-layout': 'columns-msb,word16le', 'picture-style': 'c' },
   ['--layout', 'columns-msb,word16le', '--style', 'c', 'scene.bmp']],
  ['a GIF of 16 colours, Floyd-Steinberg', 'scene.gif', { 'picture-dither': 'floyd-steinberg' },
   ['--dither', 'floyd-steinberg', 'scene.gif']],
  ['a GIF of 16 colours, threshold 90, pages-msb', 'scene.gif', { 'picture-threshold': '90', 'picture-layout': 'pages-msb' },
   ['--threshold', '90', '--layout', 'pages-msb', 'scene.gif']],
  ['the first frame of a GIF of two', 'moving.gif', {}, ['moving.gif']],
  ['a GIF with a transparent colour over grey', 'disc.gif', { 'picture-background': '#808080', 'picture-threshold': '110' },
   ['--background', '#808080', '--threshold', '110', 'disc.gif']],
  ['4 bits a pixel, Floyd-Steinberg', 'scene.png', { 'picture-bpp': '4', 'picture-dither': 'floyd-steinberg' },
   ['--bpp', '4', '--dither', 'floyd-steinberg', 'scene.png']],
  ['2 bits a pixel, rows-lsb, Atkinson, in c with art', 'scene.png',
   { 'picture-bpp': '2', 'picture-layout': 'rows-lsb', 'picture-dither': 'atkinson', 'picture-style': 'c', 'picture-art': true },
   ['--bpp', '2', '--layout', 'rows-lsb', '--dither', 'atkinson', '--style', 'c', '--art', 'scene.png']],
  ['8 bits a pixel in 8x8 tiles, inverted', 'scene.png', { 'picture-bpp': '8', 'picture-tiles': '8x8', 'picture-invert': true },
   ['--bpp', '8', '--tiles', '8x8', '--invert', 'scene.png']],
  ['the SSD1322 preset, Bayer 4, over grey', 'disc.png', { 'picture-display': 'SSD1322', 'picture-dither': 'bayer4', 'picture-background': '#808080' },
   ['--display', 'SSD1322', '--dither', 'bayer4', '--background', '#808080', 'disc.png']],
];

// Grey pictures worked by hand: the six greys' ink 255 - luminance is 255,
// 215, 155, 127, 55, 0; the nearest level (i M + 127) / 255 is 3 3 2 1 1 0
// at 2 bits (M 3), F D 9 7 3 0 at 4 (M 15), the ink itself at 8.
const greyRampCases = [
  // 11 11 10 01 | 01 00 00 00 (the rest of the row blank).
  ['2 bits, rows-msb', { 'picture-bpp': '2' }, '0xF9,0x40};'],
  // The first pixel in the low bits: 01 10 11 11 | 00 00 00 01.
  ['2 bits, rows-lsb', { 'picture-bpp': '2', 'picture-layout': 'rows-lsb' }, '0x6F,0x01};'],
  ['4 bits', { 'picture-bpp': '4' }, '0xFD,0x97,0x30};'],
  ['the SSD1327 preset', { 'picture-display': 'SSD1327' }, '0xFD,0x97,0x30};'],
  ['8 bits', { 'picture-bpp': '8' }, '0xFF,0xD7,0x9B,0x7F,0x37,0x00};'],
];
test('grey pictures: the shown source holds the bytes worked by hand', async () => {
  for (const [name, controls, bytes] of greyRampCases) {
    const got = await pictureWith(writePicture('ramp.png'), controls);
    assert.equal(got.message, '', name);
    const shown = await page.$eval('#picture-output', (element) => element.value);
    assert.ok(shown.endsWith(`\n${bytes}\n`), `${name}: ${shown}`);
  }
});

for (const [name, picture, controls, args] of pictureCases) {
  test(`the picture tab writes what dotmold-cli image writes: ${name}`, async () => {
    const got = await pictureWith(writePicture(picture), controls);
    assert.equal(got.message, '');
    assert.ok(got.source.length > 0);
    assert.deepEqual(got.source, nativeImage(args));
  });
}

// A JPEG (made by the browser's encoder, as no JPEG encoder is at hand here)
// decodes to the same pixels in the browser as in Qt's reader.
test('the picture tab writes what dotmold-cli image writes: a JPEG', async () => {
  const file = path.join(work, 'scene.jpg');
  const bytes = await page.evaluate(async (pixels) => {
    const canvas = new OffscreenCanvas(40, 24);
    const context = canvas.getContext('2d');
    context.putImageData(new ImageData(new Uint8ClampedArray(pixels), 40, 24), 0, 0);
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.85 });
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  }, Array.from({ length: 40 * 24 }, (_, i) => scene(i % 40, Math.floor(i / 40))).flat());
  fs.writeFileSync(file, Buffer.from(bytes));
  for (const [controls, args] of [[{}, ['scene.jpg']],
                                  [{ 'picture-dither': 'floyd-steinberg' }, ['--dither', 'floyd-steinberg', 'scene.jpg']]]) {
    const got = await pictureWith(file, controls);
    assert.equal(got.message, '');
    assert.deepEqual(got.source, nativeImage(args));
  }
});

// The page's .bin holds the bytes its source spells, and its preview is what
// those bytes draw.
test('the picture .bin and preview follow the source', async () => {
  const got = await pictureWith(writePicture('scene.png'), { 'picture-display': 'SSD1306', 'picture-tiles': '8x8' });
  const spelled = Buffer.from([...got.source.toString().matchAll(/0x([0-9A-F]{2})/g)].map((m) => parseInt(m[1], 16)));
  await page.click('#picture-download-bin');
  const file = await waitForDownload('picture.bin');
  assert.deepEqual(fs.readFileSync(file), spelled);
  fs.rmSync(file);
  // The preview's pixels (read back from the .bin in 8x8 pages) against the
  // drawing dotmold-cli image puts in its comment.
  const lit = await page.evaluate(() => Array.from(state.pictureOutput.pixels));
  const drawn = nativeImage(['--layout', 'rows-msb', '--art', 'scene.png']).toString().split('\n')
    .map((line) => /^\/\*\s+([#.]+)\s+\*\/$/.exec(line.trim())).filter(Boolean).map((match) => match[1]);
  assert.equal(drawn.length, 24);
  assert.equal(lit.length, 40 * 24);
  assert.equal(lit.map((bit) => (bit ? '#' : '.')).join(''), drawn.join(''));
});

// In grey, the .bin holds the packed levels the source spells, and the
// preview draws each level (read back from the .bin) as its shade, as
// dotmold-cli image --art draws the levels in hex.
test('the grey picture .bin and preview follow the source', async () => {
  const got = await pictureWith(writePicture('scene.png'), { 'picture-bpp': '4', 'picture-tiles': '8x8', 'picture-dither': 'atkinson' });
  const spelled = Buffer.from([...got.source.toString().matchAll(/0x([0-9A-F]{2})/g)].map((m) => parseInt(m[1], 16)));
  assert.equal(spelled.length, 40 * 24 / 2);
  await page.click('#picture-download-bin');
  const file = await waitForDownload('picture.bin');
  assert.deepEqual(fs.readFileSync(file), spelled);
  fs.rmSync(file);
  const drawn = nativeImage(['--bpp', '4', '--dither', 'atkinson', '--art', 'scene.png']).toString().split('\n')
    .map((line) => /^\/\*\s+([0-9a-f.]+)\s+\*\/$/.exec(line.trim())).filter(Boolean).map((match) => match[1]).join('');
  assert.equal(drawn.length, 40 * 24);
  const levels = [...drawn].map((digit) => (digit === '.' ? 0 : parseInt(digit, 16)));
  assert.ok(new Set(levels).size > 8);
  assert.deepEqual(await page.evaluate(() => Array.from(state.pictureOutput.pixels)), levels);
  // The canvas: level 0 the paper (0xff), 15 the ink's red (0x10), linear between.
  const reds = await page.evaluate(() => {
    const canvas = document.getElementById('picture-preview');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return Array.from({ length: canvas.width * canvas.height }, (_, i) => data[4 * i]);
  });
  assert.deepEqual(reds, levels.map((level) => Math.round(0xff + ((0x10 - 0xff) * level) / 15)));
});

// Smooth scaling is where the two differ: Qt rounds in fixed point on the
// way, dotmold's own arithmetic once at the end, so a pixel whose luminance
// lies within a step or two of the threshold may fall on the other side
// (measured: 17 of 8192 pixels for the scene enlarged to 128x64, 5 of 2048
// for the large picture shrunk to 64x32).
test('smooth scaling: the page is within a few pixels of dotmold-cli image', async () => {
  for (const [picture, size] of [['scene.png', '128x64'], ['big.png', '64x32']]) {
    const got = await pictureWith(writePicture(picture), { 'picture-size': size, 'picture-art': true });
    const expected = nativeImage(['--size', size, '--art', picture]);
    const art = (text) => text.toString().split('\n').filter((line) => /[#.]{16,}/.test(line)).join('\n');
    const [a, b] = [art(got.source), art(expected)];
    assert.equal(a.length, b.length);
    let differing = 0;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++differing;
    const [w, h] = size.split('x').map(Number);
    assert.ok(differing <= (w * h) / 100, `${picture} to ${size}: ${differing} of ${w * h} pixels differ`);
  }
});

test('a picture bomb and a non-picture give a message and leave the tab working', async () => {
  const bomb = path.join(work, 'bomb.png');
  fs.writeFileSync(bomb, png(1, 1, () => [0, 0, 0, 255], [100000, 100000]));
  const notes = path.join(work, 'notes.png');
  fs.writeFileSync(notes, 'these are notes, not a picture\n');
  for (const [file, says] of [[bomb, 'bomb.png: the picture declares 100000x100000 pixels; at most 16777216 pixels and 16384 a side are read'],
                              [notes, 'notes.png: not a PNG, BMP, JPEG or GIF picture']]) {
    await openPicture(file);
    assert.equal(await page.$eval('#picture-message', (element) => element.textContent), says);
    assert.equal(await page.evaluate(() => state.picture), null);
    let native = '';
    try { nativeImage([path.basename(file)]); } catch (error) { native = error.stderr.toString(); }
    assert.equal(native.trim(), `dotmold-cli: ${says}`);
  }
  const got = await pictureWith(writePicture('scene.png'), {});
  assert.equal(got.message, '');
  assert.deepEqual(got.source, nativeImage(['scene.png']));
  await page.click('[data-tab="glyphs"]');
  openedPicture = null;
});

// The 16 px strike is the largest font: a visitor loads it only on choosing
// it. Each binary is loaded once, as a script of data/.
test('the 16 px font is loaded when it is first used', async () => {
  served.length = 0;
  await openPage();
  await generateWith({ ...defaults, font: '/app/Hzk16.fnb' });
  assert.ok(served.includes('/data/core-wasm.js'));
  assert.ok(!served.includes('/data/wqy-16.js'), served.join(' '));
  assert.deepEqual(await outputBytes(), native(['glyphs', '--font', hzk16, '--size', '16', '中文']));
  await generateWith({ ...defaults });
  assert.ok(served.includes('/data/wqy-16.js'));
  assert.equal(served.filter((wanted) => wanted === '/data/core-wasm.js').length, 1, served.join(' '));
  assert.deepEqual(await outputBytes(), native(['glyphs', '--font', wqy16, '--size', '16', '中文']));
});

// Opened from a folder on disk: no worker, nothing fetched; the engine runs
// on the page with the same scripts of data/.
test('the page works from a folder on disk', async () => {
  const local = await browser.newPage();
  try {
    await local.goto(`file://${site}/index.html`);
    await local.waitForSelector('body[data-ready="true"]', { timeout: 60000 });
    const first = Buffer.from(await local.evaluate(() => Array.from(state.output.source)));
    assert.deepEqual(first, native(['glyphs', '--font', hzk16, '--size', '16', '中文字模']));
    await local.evaluate(() => {
      document.getElementById('font').value = '/fonts/wenquanyi-12.strike';
      document.getElementById('font').dispatchEvent(new Event('change'));
      document.getElementById('generate').click();
    });
    await local.waitForFunction(() => !document.getElementById('generate').disabled
      && state.settingsOfGlyphs && state.settingsOfGlyphs.font === '/fonts/wenquanyi-12.strike', { timeout: 60000 });
    const second = Buffer.from(await local.evaluate(() => Array.from(state.output.source)));
    assert.deepEqual(second, native(['glyphs', '--font', wqy12, '--size', '12', '中文字模']));
  } finally {
    await local.close();
  }
});

test('the page asks for nothing but its own files', () => {
  assert.deepEqual(foreignRequests, []);
});

test('the README screenshot', async () => {
  await generateWith({ ...defaults, text: '中文字模', display: 'SSD1306', layout: 'pages-lsb' });
  const shot = path.join(work, 'web-page.png');
  await page.screenshot({ path: shot });
  assert.ok(fs.statSync(shot).size > 10000);
  if (process.env.DOTMOLD_README_IMAGE) fs.copyFileSync(shot, process.env.DOTMOLD_README_IMAGE);
});
