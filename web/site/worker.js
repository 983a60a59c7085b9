// The page's engine: dotmold's core module, run in a Web Worker (or, where the
// browser allows no worker, on the page itself: see app.js). The shipped
// fonts are fetched the first time they are used. It answers one message at a
// time:
//   {id, kind: 'file', path, bytes}          place a file in the module's file system
//   {id, kind: 'run', args, input, outputs}  run a dotmold-cli command; read back
//                                            the files named in `outputs`
//   {id, kind: 'glyphs', settings}           the placed glyphs, with progress
//   {id, kind: 'generate', files, removed, args, outputs, preview}
//                                            the glyph page's whole round: `files`
//                                            ([path, bytes or text]) placed and the
//                                            `removed` paths taken away, the command
//                                            run as 'run' does, and, when it succeeds,
//                                            the placed glyphs of the `preview`
//                                            settings: {run, preview}
//   {id, kind: 'putFix', settings}           a patch file's text with a fix put in
//   {id, kind: 'displays'}                   the display presets
//   {id, kind: 'picture', path, bytes}       a picture file: its header checked against
//                                            the bounds, then decoded by the browser and
//                                            handed to the core under `path`
//   {id, kind: 'decodePixels', bytes, width, height, layout, bpp}
//                                            the pixels bytes hold in a layout (in grey,
//                                            bpp 2, 4 or 8, their levels)
// and answers {id, result} or {id, error}; {id, progress: [done, total]} on the way.
// The answers' byte arrays are handed over, not copied.
'use strict';

(function () {
  const inWorker = typeof importScripts === 'function';
  if (inWorker) importScripts('dotmold-core.js');

  // The binary files the page ships, each once, gzip-compressed in a script
  // of data/: a page may load scripts when served and when opened from a
  // folder on disk alike, where it may fetch nothing.
  const shipped = {
    'dotmold-core.wasm': 'core-wasm.js',
    'Hzk16.fnb': 'hzk16.js',
    'wenquanyi-12.strike': 'wqy-12.js',
    'wenquanyi-16.strike': 'wqy-16.js',
  };
  // The shipped fonts, placed in the module's file system the first time a
  // command or a glyph job names them.
  const shippedFonts = new Map([
    ['/fonts/wenquanyi-12.strike', 'wenquanyi-12.strike'],
    ['/fonts/wenquanyi-16.strike', 'wenquanyi-16.strike'],
  ]);

  function loadScript(source) {
    if (inWorker) {
      importScripts(source);
      return Promise.resolve();
    }
    return new Promise((resolve, reject) => {
      const element = document.createElement('script');
      element.src = source;
      element.onload = resolve;
      element.onerror = () => reject(new Error(`cannot load ${source}`));
      document.head.append(element);
    });
  }

  async function gunzip(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  async function packedBytes(name) {
    await loadScript(`data/${shipped[name]}`);
    const text = atob(self.dotmoldData[name]);
    delete self.dotmoldData[name];
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  const unpack = async (name) => gunzip(await packedBytes(name));

  let memory = null;  // the module's own memory, never handed over

  async function start() {
    const wasm = await unpack('dotmold-core.wasm');
    const core = await self.createDotmoldCore({
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then((result) => {
          const found = [...Object.values(result.instance.exports), ...Object.values(imports.env || {})];
          memory = found.find((each) => each instanceof WebAssembly.Memory) || null;
          done(result.instance);
        });
        return {};
      },
      print() {},
      printErr() {},
    });
    core.FS.mkdir('/app');
    core.FS.mkdir('/fonts');
    core.FS.mkdir('/work');
    core.FS.writeFile('/app/Hzk16.fnb', await unpack('Hzk16.fnb'));
    return core;
  }

  const placedFonts = new Map();  // path -> the promise of its placing
  function placeShippedFonts(core, words) {
    const waits = [];
    for (const word of words) {
      const name = shippedFonts.get(word);
      if (!name) continue;
      if (!placedFonts.has(word)) {
        placedFonts.set(word, unpack(name).then((bytes) => core.FS.writeFile(word, bytes))
          .catch((error) => { placedFonts.delete(word); throw error; }));
      }
      waits.push(placedFonts.get(word));
    }
    return Promise.all(waits);
  }

  const ready = start();

  function makeDirectories(core, path) {
    const parts = path.split('/').slice(1, -1);
    let at = '';
    for (const part of parts) {
      at += `/${part}`;
      try { core.FS.mkdir(at); } catch (error) { /* already there */ }
    }
  }

  // The browser decodes the picture only once the core has found its declared
  // size within the bounds, so a small file declaring a huge picture costs
  // nothing. The pixels are read back unscaled, without colour conversion.
  async function decodePicture(core, path, bytes) {
    const header = core.pictureHeader(bytes, path);
    if (!header.ok) return header;
    const kind = header.format.toUpperCase();
    let bitmap;
    try {
      bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    } catch (error) {
      return { ok: false, message: `${path}: the ${kind} data cannot be decoded (the browser refused it; the file is damaged or cut short)` };
    }
    const { width, height } = bitmap;
    if (width !== header.width || height !== header.height) {
      bitmap.close();
      return { ok: false, message: `${path}: the decoded picture is not the size its header declares` };
    }
    const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(width, height)
      : Object.assign(document.createElement('canvas'), { width, height });
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const pixels = context.getImageData(0, 0, width, height).data;
    const placed = core.placePicture(path, width, height, pixels);
    return placed.ok ? { ok: true, width, height, format: header.format } : placed;
  }

  function removeFile(core, path) {
    try { core.FS.unlink(path); } catch (error) { /* not there */ }
  }

  async function runCommand(core, message) {
    await placeShippedFonts(core, message.args);
    for (const path of message.outputs || []) removeFile(core, path);
    const result = core.run(message.args, message.input || '');
    const files = {};
    for (const path of message.outputs || []) files[path] = readBack(core, path);
    return { status: result.status, out: result.out, err: result.err, files };
  }

  function placedGlyphs(core, message, post) {
    let told = 0;
    return core.glyphs(message.settings, (done, total) => {
      const now = Date.now();
      if (done === total || now - told >= 50) {  // a message a character would cost more than the glyph
        told = now;
        post({ id: message.id, progress: [done, total] });
      }
    });
  }

  // The byte arrays of an answer, to be handed over rather than copied (each
  // is the core's copy; never the module's own memory).
  function buffersOf(value, found = new Set()) {
    if (ArrayBuffer.isView(value)) {
      if (value.buffer instanceof ArrayBuffer && !(memory && value.buffer === memory.buffer)) found.add(value.buffer);
    } else if (value && typeof value === 'object') for (const each of Object.values(value)) buffersOf(each, found);
    return [...found];
  }

  function readBack(core, path) {
    try { return core.FS.readFile(path); } catch (error) { return null; }
  }

  async function handle(message, post) {
    let core;
    try {
      core = await ready;
    } catch (error) {
      post({ id: message.id, error: `the engine did not start: ${error.message}` });
      return;
    }
    try {
      switch (message.kind) {
        case 'file':
          makeDirectories(core, message.path);
          core.FS.writeFile(message.path, message.bytes);
          post({ id: message.id, result: true });
          break;
        case 'run':
          post({ id: message.id, result: await runCommand(core, message) });
          break;
        case 'glyphs':
          await placeShippedFonts(core, [message.settings.font]);
          post({ id: message.id, result: placedGlyphs(core, message, post) });
          break;
        case 'generate': {
          for (const [path, bytes] of message.files) {
            makeDirectories(core, path);
            core.FS.writeFile(path, bytes);
          }
          for (const path of message.removed) removeFile(core, path);
          const run = await runCommand(core, message);
          const preview = run.status === 0 ? placedGlyphs(core, { id: message.id, settings: message.preview }, post) : null;
          post({ id: message.id, result: { run, preview } });
          break;
        }
        case 'putFix':
          post({ id: message.id, result: core.putFix(message.settings) });
          break;
        case 'displays':
          post({ id: message.id, result: core.displays() });
          break;
        case 'picture':
          post({ id: message.id, result: await decodePicture(core, message.path, message.bytes) });
          break;
        case 'decodePixels':
          post({ id: message.id, result: core.decodePixels(message.bytes, message.width, message.height, message.layout, message.bpp || 1) });
          break;
        default:
          post({ id: message.id, error: `unknown request ${message.kind}` });
      }
    } catch (error) {
      post({ id: message.id, error: String(error && error.message ? error.message : error) });
    }
  }

  if (inWorker) {
    self.onmessage = (event) => handle(event.data, (answer) => self.postMessage(answer, buffersOf(answer)));
  } else {
    self.dotmoldEngine = { handle };
  }
})();
