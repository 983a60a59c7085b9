// The site's size, every file of it (bench/web.sh runs it): each file as it
// lies in the folder, and before compression, that is each script of data/
// counted as the file it carries, unpacked; the goal is the whole site under
// 3 MB before compression.
//   node bench/web_size.mjs SITE
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { gunzipSync } from 'node:zlib';

const site = path.resolve(process.argv[2] || 'build-web/site');

function siteFiles(directory) {
  return fs.readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(directory, entry.name);
    return entry.isDirectory() ? siteFiles(file) : [file];
  });
}

// The file a script of data/ carries: its name and its bytes unpacked.
function carried(file) {
  const sandbox = { self: {} };
  vm.runInNewContext(fs.readFileSync(file, 'utf8'), sandbox);
  const [name, packed] = Object.entries(sandbox.self.dotmoldData || {})[0] || [];
  return name ? { name, bytes: gunzipSync(Buffer.from(packed, 'base64')).length } : null;
}

const rows = siteFiles(site).map((file) => {
  const relative = path.relative(site, file);
  const onDisk = fs.statSync(file).size;
  const inside = relative.startsWith(`data${path.sep}`) ? carried(file) : null;
  return { relative, onDisk, unpacked: inside ? inside.bytes : onDisk, holds: inside ? inside.name : '' };
}).sort((a, b) => b.unpacked - a.unpacked);

const kb = (bytes) => (bytes / 1000).toFixed(1).padStart(9);
console.log(`${'file'.padEnd(42)} ${'on disk KB'.padStart(10)} ${'unpacked KB'.padStart(11)}`);
for (const row of rows) {
  const name = row.holds ? `${row.relative} (${row.holds})` : row.relative;
  console.log(`${name.padEnd(42)} ${kb(row.onDisk).padStart(10)} ${kb(row.unpacked).padStart(11)}`);
}
const onDisk = rows.reduce((sum, row) => sum + row.onDisk, 0);
const unpacked = rows.reduce((sum, row) => sum + row.unpacked, 0);
console.log(`${'all files'.padEnd(42)} ${kb(onDisk).padStart(10)} ${kb(unpacked).padStart(11)}`);
console.log(`site before compression: ${(unpacked / 1e6).toFixed(3)} MB (goal: under 3 MB); ` +
            `on disk ${(onDisk / 1e6).toFixed(3)} MB`);
