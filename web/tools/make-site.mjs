// Puts the page together in a site folder (scripts/build-web.sh runs it):
// the page's own files, the core module, and the shipped fonts. Each binary
// file is there once, gzip-compressed inside a small script in "data/" that
// hands it to the page: a page may load scripts both when served and when
// opened from a folder on disk, where it may not fetch files.
// The gzip files are made by zopfli, a fifth smaller than zlib's best for the
// fonts, and kept in a cache folder by their content, as they take seconds.
//   node make-site.mjs --core DIR --native DIR --strikes DIR --freetype DIR --site DIR --cache DIR
import { execFile } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageSource = path.join(here, '..', 'site');

function options() {
  const given = {};
  const words = process.argv.slice(2);
  for (let i = 0; i < words.length; i += 2) {
    if (!words[i].startsWith('--') || i + 1 >= words.length) {
      throw new Error(`usage: make-site.mjs --core DIR --native DIR --strikes DIR --freetype DIR --site DIR --cache DIR`);
    }
    given[words[i].slice(2)] = words[i + 1];
  }
  for (const name of ['core', 'native', 'strikes', 'freetype', 'site', 'cache']) {
    if (!given[name]) throw new Error(`make-site.mjs: --${name} is missing`);
  }
  return given;
}

// A script that hands the page one compressed file: dotmoldData[name].
function dataScript(name, packed) {
  return `(self.dotmoldData = self.dotmoldData || {})[${JSON.stringify(name)}] = "${packed.toString('base64')}";\n`;
}

// The file gzip-compressed by zopfli (`iterations` rounds), from the cache
// when it holds the same bytes compressed alike.
async function packed(file, iterations, cache) {
  const bytes = fs.readFileSync(file);
  const key = crypto.createHash('sha256').update(bytes).digest('hex');
  const cached = path.join(cache, `${key}-${iterations}.gz`);
  if (fs.existsSync(cached)) return fs.readFileSync(cached);
  const made = await new Promise((resolve, reject) => {
    execFile('zopfli', ['--gzip', `--i${iterations}`, '-c', file], { encoding: 'buffer', maxBuffer: 1 << 28 },
             (error, stdout) => (error ? reject(new Error(`make-site.mjs: zopfli failed on ${file} (scripts/install-deps.sh installs it): ${error.message}`))
                                       : resolve(stdout)));
  });
  fs.mkdirSync(cache, { recursive: true });
  fs.writeFileSync(`${cached}.part`, made);
  fs.renameSync(`${cached}.part`, cached);
  return made;
}

function copyTree(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    const source = path.join(from, entry.name);
    const target = path.join(to, entry.name);
    if (entry.isDirectory()) copyTree(source, target);
    else fs.copyFileSync(source, target);
  }
}

function need(file, what) {
  if (!fs.existsSync(file)) throw new Error(`make-site.mjs: ${what} ${file} is missing`);
  return file;
}

async function main() {
  const given = options();
  const staging = `${given.site}.part`;
  fs.rmSync(staging, { recursive: true, force: true });
  copyTree(pageSource, staging);
  fs.copyFileSync(need(path.join(given.core, 'dotmold-core.js'), 'the core module'),
                  path.join(staging, 'dotmold-core.js'));
  const data = path.join(staging, 'data');
  fs.mkdirSync(data, { recursive: true });
  // The module changes with every build: fewer rounds for it.
  const shipped = [
    ['core-wasm.js', 'dotmold-core.wasm', path.join(given.core, 'dotmold-core.wasm'), 'the core module', 5],
    ['wqy-12.js', 'wenquanyi-12.strike', path.join(given.strikes, 'wenquanyi-12.strike'), 'WenQuanYi Bitmap Song 12 px', 15],
    ['wqy-16.js', 'wenquanyi-16.strike', path.join(given.strikes, 'wenquanyi-16.strike'), 'WenQuanYi Bitmap Song 16 px', 15],
    ['hzk16.js', 'Hzk16.fnb', path.join(given.native, 'Hzk16.fnb'), 'the Hzk16 image', 15],
  ];
  await Promise.all(shipped.map(async ([script, name, file, what, iterations]) => {
    const bytes = await packed(need(file, what), iterations, given.cache);
    fs.writeFileSync(path.join(data, script), dataScript(name, bytes));
  }));
  const licences = path.join(staging, 'licences');
  fs.mkdirSync(licences, { recursive: true });
  fs.copyFileSync(need('/usr/share/doc/xfonts-wqy/copyright', 'the WenQuanYi licence'),
                  path.join(licences, 'wenquanyi-bitmap-song.txt'));
  fs.copyFileSync(need(path.join(given.freetype, 'docs', 'FTL.TXT'), 'the FreeType licence'),
                  path.join(licences, 'freetype.txt'));
  fs.copyFileSync(need(path.join(here, '..', '..', 'LICENSE'), "dotmold's licence"),
                  path.join(licences, 'dotmold.txt'));
  fs.rmSync(given.site, { recursive: true, force: true });
  fs.renameSync(staging, given.site);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
