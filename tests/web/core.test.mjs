// The page's core module against the native dotmold-cli: the same command
// with the same font files gives the same bytes. Run by tests/web/run.sh:
//   node --no-experimental-fetch --test tests/web/core.test.mjs
// with DOTMOLD_CLI (the native dotmold-cli) and DOTMOLD_SITE (build-web/site).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { gunzipSync } from 'node:zlib';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';

const require = createRequire(import.meta.url);
const site = process.env.DOTMOLD_SITE;
const cli = process.env.DOTMOLD_CLI;
assert.ok(site && cli, 'DOTMOLD_SITE and DOTMOLD_CLI must be set (tests/web/run.sh sets them)');
const wqy12 = '/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf';
const wqy16 = '/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf';

// A shipped file as the page loads it, from its script in data/.
function shipped(script) {
  const sandbox = { self: {} };
  vm.runInNewContext(fs.readFileSync(path.join(site, 'data', script), 'utf8'), sandbox);
  const [name, packed] = Object.entries(sandbox.self.dotmoldData)[0];
  return { name, bytes: gunzipSync(Buffer.from(packed, 'base64')) };
}

// The site's fonts are the installed PCF fonts' strikes as dotmold-cli cuts
// them: 7,540 glyphs each (95 ASCII, 7,445 GB2312).
test('the shipped strikes are those of the installed fonts', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dotmold-web-strike-'));
  try {
    for (const [script, name, pcf, pixels] of [['wqy-12.js', 'wenquanyi-12.strike', wqy12, '12'],
                                                ['wqy-16.js', 'wenquanyi-16.strike', wqy16, '16']]) {
      const file = path.join(work, name);
      const said = execFileSync(cli, ['strike', '--font', pcf, '--size', pixels, '--output', file]).toString();
      assert.match(said, new RegExp(`: 7540 glyphs of ${pixels} pixels`));
      const copy = shipped(script);
      assert.equal(copy.name, name);
      assert.ok(copy.bytes.equals(fs.readFileSync(file)), name);
    }
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

// The size goal: every file of the site, each script of data/ counted as
// the file it carries unpacked, under 3 MB (3,000,000 bytes).
test('the site is under 3 MB before compression', () => {
  const files = (directory) => fs.readdirSync(directory, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? files(path.join(directory, entry.name)) : [path.join(directory, entry.name)]);
  let total = 0;
  for (const file of files(site)) {
    const inData = path.relative(site, file).startsWith(`data${path.sep}`);
    total += inData ? shipped(path.basename(file)).bytes.length : fs.statSync(file).size;
  }
  assert.ok(total < 3000000, `the site holds ${total} bytes before compression`);
});

async function loadCore() {
  const createDotmoldCore = require(path.resolve(site, 'dotmold-core.js'));
  const wasm = shipped('core-wasm.js').bytes;
  const core = await createDotmoldCore({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasm, imports).then((result) => done(result.instance));
      return {};
    },
  });
  // The full fonts, as a user opens them from disk, at the same paths as the
  // native run reads them, so that the commands are word for word the same;
  // the shipped strikes where the page puts them.
  core.FS.mkdirTree('/usr/share/fonts/X11/misc');
  for (const file of [wqy12, wqy16]) core.FS.writeFile(file, fs.readFileSync(file));
  core.FS.mkdirTree('/fonts');
  for (const script of ['wqy-12.js', 'wqy-16.js']) {
    const { name, bytes } = shipped(script);
    core.FS.writeFile(`/fonts/${name}`, bytes);
  }
  return core;
}

const core = await loadCore();
const decoder = new TextDecoder();

function native(args) {
  try {
    return { status: 0, out: execFileSync(cli, args, { stdio: ['ignore', 'pipe', 'pipe'] }) };
  } catch (error) {
    return { status: error.status, out: error.stdout, err: String(error.stderr) };
  }
}

// 丂 (U+4E02) is GBK's and not GB2312's: its code comes from the code page 936 table.
const cases = [
  ['12 px, default layout', 0, ['glyphs', '--font', wqy12, '--size', '12', '中文字模']],
  ['16 px, SSD1306', 0, ['glyphs', '--font', wqy16, '--size', '16', '--display', 'SSD1306', '中文']],
  ['16 px, columns-msb word16le', 0, ['glyphs', '--font', wqy16, '--size', '16', '--layout', 'columns-msb,word16le', '永']],
  ['12 px, pages-lsb invert rot90', 0, ['glyphs', '--font', wqy12, '--size', '12', '--layout', 'pages-lsb,invert,rot90', 'Ab中']],
  ['16 px, style sdcc', 0, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'sdcc', '--name', 'font', '国']],
  ['16 px, style arduino static', 0, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'arduino', '--static', '是']],
  ['16 px, style a51', 0, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'a51', '中']],
  ['16 px, style python', 0, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'python', '中']],
  ['16 px, style c', 0, ['glyphs', '--font', wqy16, '--size', '16', '--style', 'c', '中']],
  ['16 px, GFX proportional', 0, ['glyphs', '--font', wqy16, '--size', '16', '--format', 'gfx', '--proportional', 'Hello']],
  ['12 px, proportional art', 0, ['glyphs', '--font', wqy12, '--size', '12', '--proportional', '--art', 'iW中']],
  ['16 px, a GBK-only character', 0, ['glyphs', '--font', wqy16, '--size', '16', '丂']],
  ['16 px, GBK output', 0, ['--encoding', 'gbk', 'glyphs', '--font', wqy16, '--size', '16', '丂中']],
  ['a size the font lacks', 1, ['glyphs', '--font', wqy12, '--size', '14', '中']],
  ['a bad layout', 2, ['glyphs', '--font', wqy12, '--size', '12', '--layout', 'diagonal', '中']],
  ['16 px, grey arrays at 4 bits, rows-lsb', 0, ['glyphs', '--font', wqy16, '--size', '16', '--bpp', '4', '--layout', 'rows-lsb', 'A中']],
  ['12 px, the SSD1322 preset with art', 0, ['glyphs', '--font', wqy12, '--size', '12', '--display', 'SSD1322', '--art', 'A中']],
  ['grey arrays in a page layout', 2, ['glyphs', '--font', wqy12, '--size', '12', '--bpp', '2', '--layout', 'pages-lsb', '中']],
];

for (const [name, status, args] of cases) {
  test(`core and dotmold-cli agree: ${name}`, () => {
    const expected = native(args);
    assert.equal(expected.status, status, `dotmold-cli ${args.join(' ')}: ${expected.err}`);
    const got = core.run(args, '');
    assert.equal(got.status, status, decoder.decode(got.err));
    assert.deepEqual(Buffer.from(got.out), Buffer.from(expected.out));
    if (status === 0) assert.ok(got.out.length > 0);
    else assert.match(decoder.decode(got.err), /^dotmold-cli: /m);
  });
}

// The page's shipped strikes draw what dotmold-cli draws from the PCF fonts.
const strikeCases = [
  ['12 px', '/fonts/wenquanyi-12.strike', wqy12, ['--size', '12', 'Ab中文字模，。']],
  ['16 px SSD1306', '/fonts/wenquanyi-16.strike', wqy16, ['--size', '16', '--display', 'SSD1306', 'Ab中文']],
  ['16 px proportional GFX', '/fonts/wenquanyi-16.strike', wqy16, ['--size', '16', '--format', 'gfx', '--proportional', 'Hello']],
  ['16 px LVGL 4 bits', '/fonts/wenquanyi-16.strike', wqy16, ['--size', '16', '--format', 'lvgl', '--bpp', '4', 'Hi中']],
  ['12 px BDF', '/fonts/wenquanyi-12.strike', wqy12, ['--size', '12', '--format', 'bdf', 'Hi中']],
  ['16 px grey arrays at 2 bits', '/fonts/wenquanyi-16.strike', wqy16, ['--size', '16', '--bpp', '2', 'Hi中']],
];
for (const [name, strike, pcf, args] of strikeCases) {
  test(`a shipped strike draws as its font: ${name}`, () => {
    const expected = native(['glyphs', '--font', pcf, ...args]);
    assert.equal(expected.status, 0, expected.err);
    const got = core.run(['glyphs', '--font', strike, ...args], '');
    assert.equal(got.status, 0, decoder.decode(got.err));
    assert.deepEqual(Buffer.from(got.out), Buffer.from(expected.out));
  });
}

test('a character outside a shipped strike is missing, named', () => {
  const got = core.run(['glyphs', '--font', '/fonts/wenquanyi-16.strike', '--size', '16', '丂'], '');
  assert.equal(got.status, 1);
  assert.match(decoder.decode(got.err), /U\+4E02/);
});

test('a text file in code page 936 reads the same', () => {
  // 丂中 as code page 936 bytes: 81 40, D6 D0.
  const file = '/tmp/dotmold-web-core-test-gbk.txt';
  const bytes = Uint8Array.from([0x81, 0x40, 0xd6, 0xd0]);
  fs.writeFileSync(file, bytes);
  core.FS.mkdirTree('/tmp');
  core.FS.writeFile(file, bytes);
  const args = ['glyphs', '--font', wqy16, '--size', '16', '--input-file', file, '--input-encoding', 'gbk'];
  const expected = native(args);
  const got = core.run(args, '');
  fs.rmSync(file);
  assert.equal(got.status, 0, decoder.decode(got.err));
  assert.deepEqual(Buffer.from(got.out), Buffer.from(expected.out));
  assert.match(decoder.decode(got.out), /U\+4E02 {2}GBK 8140/);
});

test('a GBK-only character is named by its GBK code, worked out by hand', () => {
  // 丂 is 0x81 0x40 in code page 936: lead 0x81, trail 0x40, GBK's first pair.
  const got = decoder.decode(core.run(['glyphs', '--font', wqy16, '--size', '16', '丂'], '').out);
  assert.match(got, /U\+4E02 {2}GBK 8140/);
});
