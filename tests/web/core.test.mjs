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
import path from 'node:path';
import vm from 'node:vm';

const require = createRequire(import.meta.url);
const site = process.env.DOTMOLD_SITE;
const cli = process.env.DOTMOLD_CLI;
assert.ok(site && cli, 'DOTMOLD_SITE and DOTMOLD_CLI must be set (tests/web/run.sh sets them)');

// A shipped file as a served page fetches it.
function shipped(name) {
  return { name, bytes: gunzipSync(fs.readFileSync(path.join(site, 'data', `${name}.gz`))) };
}

// The same file as a page opened from disk loads it, from its script.
function offlineCopy(script) {
  const sandbox = { self: {} };
  vm.runInNewContext(fs.readFileSync(path.join(site, 'offline', script), 'utf8'), sandbox);
  const [name, packed] = Object.entries(sandbox.self.dotmoldData)[0];
  return { name, bytes: gunzipSync(Buffer.from(packed, 'base64')) };
}

test('a page opened from disk loads the same files as a served one', () => {
  for (const [script, name] of [['core-wasm.js', 'dotmold-core.wasm'], ['hzk16.js', 'Hzk16.fnb'],
                                ['wqy-12.js', 'wenquanyi_9pt.pcf'], ['wqy-16.js', 'wenquanyi_12pt.pcf']]) {
    const copy = offlineCopy(script);
    assert.equal(copy.name, name);
    assert.ok(copy.bytes.equals(shipped(name).bytes), name);
  }
});

async function loadCore() {
  const createDotmoldCore = require(path.resolve(site, 'dotmold-core.js'));
  const wasm = shipped('dotmold-core.wasm').bytes;
  const core = await createDotmoldCore({
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(wasm, imports).then((result) => done(result.instance));
      return {};
    },
  });
  // The fonts at the same paths as the native run reads them, so that the
  // commands are word for word the same.
  for (const file of ['wenquanyi_9pt.pcf', 'wenquanyi_12pt.pcf']) {
    const { name, bytes } = shipped(file);
    core.FS.mkdirTree('/usr/share/fonts/X11/misc');
    core.FS.writeFile(`/usr/share/fonts/X11/misc/${name}`, bytes);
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

const wqy12 = '/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf';
const wqy16 = '/usr/share/fonts/X11/misc/wenquanyi_12pt.pcf';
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
