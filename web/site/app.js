// The page: its controls become a dotmold-cli command line and a glyph job,
// which the engine (worker.js, dotmold's own core) runs. Nothing leaves the
// browser.
'use strict';

const $ = (id) => document.getElementById(id);
const kMaxFontBytes = 64 * 1024 * 1024;
const kMaxTextBytes = 4 * 1024 * 1024;
const kMaxBinBytes = 16 * 1024 * 1024;
const kMaxPatchBytes = 4 * 1024 * 1024;
const kTextPath = '/work/text.txt';
const kPatchPath = '/work/fixes.patch';
const kHeaderPath = '/work/glyphs.h';
const kDecodePath = '/work/decode.bin';
// The preview's glyphs are placed this many at a time: the first with the
// output, the next as the preview scrolls to its end.
const kPreviewChunk = 256;
// The output box shows at most this much of the source (more than the
// preview's glyphs take): a box of megabytes takes a second to lay out, and
// even 256 KB a tenth of the page's time for the GB2312 hanzi. Copy and the
// downloads take the whole source.
const kMaxShownSource = 64 * 1024;
const kLitColour = [0x10, 0x18, 0x20, 255];
const kBandColour = [0xdc, 0xe6, 0xf5, 255];
const kPaperColour = [0xff, 0xff, 0xff, 255];

// ---- words ----------------------------------------------------------------

let language = (() => {
  try { return localStorage.getItem('dotmold-language') === 'en' ? 'en' : 'zh'; } catch (e) { return 'zh'; }
})();

function word(key, values = {}) {
  const text = (self.dotmoldWords[language] || {})[key] || self.dotmoldWords.zh[key] || key;
  return text.replace(/\{(\w+)\}/g, (_, name) => String(values[name] ?? ''));
}

function applyLanguage() {
  document.documentElement.lang = language === 'en' ? 'en' : 'zh-CN';
  for (const element of document.querySelectorAll('[data-i18n]')) {
    element.textContent = word(element.dataset.i18n);
  }
  $('language').textContent = word('language');
}

// ---- the engine -------------------------------------------------------------

// A worker where the browser gives one; a page opened from a folder on disk
// may not start one, and then the engine runs on the page itself.
class Engine {
  constructor() {
    this.files = new Map();  // path -> bytes, placed again after a restart
    this.pictures = new Map();  // the open picture: name -> its file's bytes
    this.start();
  }

  start() {
    this.pending = new Map();
    this.nextId = 1;
    this.worker = null;
    try {
      this.worker = new Worker('worker.js');
      this.worker.onmessage = (event) => this.answer(event.data);
      this.worker.onerror = (event) => this.failAll(event.message || 'the engine stopped');
      this.post = (message) => this.worker.postMessage(message);
    } catch (error) {
      this.worker = null;
      this.post = this.onThePage();
    }
    for (const [path, bytes] of this.files) this.request({ kind: 'file', path, bytes });
    for (const [path, bytes] of this.pictures) this.request({ kind: 'picture', path, bytes });
  }

  onThePage() {
    const loaded = (async () => {
      for (const script of ['dotmold-core.js', 'worker.js']) {
        await new Promise((resolve, reject) => {
          const element = document.createElement('script');
          element.src = script;
          element.onload = resolve;
          element.onerror = () => reject(new Error(`cannot load ${script}`));
          document.head.append(element);
        });
      }
    })();
    return (message) => {
      loaded.then(() => self.dotmoldEngine.handle(message, (answer) => this.answer(answer)),
                  (error) => this.answer({ id: message.id, error: error.message }));
    };
  }

  answer(data) {
    const waiting = this.pending.get(data.id);
    if (!waiting) return;
    if (data.progress) {
      if (waiting.progress) waiting.progress(...data.progress);
      return;
    }
    this.pending.delete(data.id);
    if ('error' in data) waiting.reject(new Error(data.error));
    else waiting.resolve(data.result);
  }

  failAll(why) {
    for (const waiting of this.pending.values()) waiting.reject(new Error(why));
    this.pending.clear();
  }

  request(message, progress) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, progress });
      this.post({ ...message, id });
    });
  }

  place(path, bytes) {
    this.files.set(path, bytes);
    return this.request({ kind: 'file', path, bytes });
  }

  // The core holds one picture: the one opened last.
  async placePicture(path, bytes) {
    this.pictures = new Map([[path, bytes]]);
    const placed = await this.request({ kind: 'picture', path, bytes });
    if (!placed.ok) this.pictures.clear();
    return placed;
  }

  // Stops whatever runs: the worker goes and a new one starts.
  cancel() {
    if (!this.worker) return false;
    this.worker.terminate();
    this.failAll(word('cancelled'));
    this.start();
    return true;
  }
}

const engine = new Engine();

// ---- settings ---------------------------------------------------------------

const state = {
  textFile: null,      // {name, bytes} while the text comes from a file
  userFonts: new Map(),  // path -> name
  patch: '',           // the patch file's text
  glyphs: placedGlyphsOf(null),  // the last placed glyphs (placedGlyphsOf)
  output: null,        // {source: Uint8Array, header: Uint8Array|null}
  settingsOfGlyphs: null,
  picture: null,       // {name, width, height} of the picture the core holds
  pictureOutput: null, // {source, bin, canvas: [w, h], tiles: [w, h], layout, pixels}
};

function layoutString() {
  const parts = [$('scan').value];
  if ($('word').value) parts.push($('word').value);
  if ($('invert').checked) parts.push('invert');
  if ($('rotation').value) parts.push($('rotation').value);
  if ($('mirror').checked) parts.push('mirror');
  return parts.join(',');
}

function settings() {
  return {
    font: $('font').value,
    width: Number($('width').value),
    height: Number($('height').value),
    proportional: $('proportional').checked,
    hinting: $('hinting').value,
    offsetX: Number($('offset-x').value) || 0,
    offsetY: Number($('offset-y').value) || 0,
    missingBlank: $('missing-blank').checked,
    display: $('display').value,
    layout: $('layout').value.trim(),
    format: $('format').value,
    style: $('style').value,
    prefix: $('prefix').value.trim(),
    static: $('static').checked,
    header: $('header').checked,
    art: $('art').checked,
    encoding: $('encoding').value,
    lvgl: $('lvgl').value,
    bpp: $('bpp').value,
    textEncoding: state.textFile ? $('text-encoding').value : 'utf-8',
  };
}

// The command line the page runs: dotmold-cli glyphs with these settings.
function glyphsArguments(s) {
  const args = [];
  if (s.encoding === 'gbk') args.push('--encoding', 'gbk');
  args.push('glyphs', '--font', s.font, '--size', `${s.width}x${s.height}`);
  if (s.display) args.push('--display', s.display);
  else args.push('--layout', s.layout);
  if (s.proportional) args.push('--proportional');
  if (s.hinting !== 'auto') args.push('--hinting', s.hinting);
  if (s.offsetX || s.offsetY) args.push('--offset', `${s.offsetX},${s.offsetY}`);
  if (s.missingBlank) args.push('--missing', 'blank');
  if (s.art) args.push('--art');
  if (s.format !== 'arrays') args.push('--format', s.format);
  if (s.format === 'lvgl' && s.lvgl !== '9') args.push('--lvgl', s.lvgl);
  // A grey display preset gives its own bits a pixel, as --display does.
  if (s.bpp !== '1' && !greyDisplay(s.display)) args.push('--bpp', s.bpp);
  // The font formats are spelled as their libraries read them.
  if (s.style !== 'keil' && (s.format === 'arrays' || s.format === 'gfx')) args.push('--style', s.style);
  if (s.prefix) args.push('--name', s.prefix);
  if (s.static) args.push('--static');
  if (s.header) args.push('--header', kHeaderPath);
  if (state.patch) args.push('--patch', kPatchPath);
  args.push('--input-file', kTextPath, '--input-encoding', s.textEncoding);
  return args;
}

// ---- messages -----------------------------------------------------------------

function showMessage(element, text) {
  element.textContent = text;
  element.hidden = !text;
}

function setStatus(text) { $('status').textContent = text; }

const decoder = (encoding) => new TextDecoder(encoding === 'gbk' ? 'gbk' : 'utf-8');

// ---- generating -----------------------------------------------------------------

let running = null;

async function textBytes() {
  if (state.textFile) return state.textFile.bytes;
  return new TextEncoder().encode($('text').value);
}

async function generate() {
  if (running) return;
  const s = settings();
  showMessage($('message'), '');
  $('progress').hidden = false;
  $('progress').value = 0;
  $('cancel').hidden = !engine.worker;
  $('generate').disabled = true;
  setStatus(word('working'));
  running = true;
  try {
    const text = state.textFile ? decoder(s.textEncoding).decode(state.textFile.bytes) : $('text').value;
    const layout = s.display ? displayLayout(s.display) : s.layout;
    const characters = distinctCharacters(text);
    // The same text again (a fix, another layout): as many glyphs as the
    // preview had, so that it stays where it was scrolled to.
    const sameText = state.settingsOfGlyphs && state.settingsOfGlyphs.text === text;
    const previewCount = Math.max(kPreviewChunk, sameText ? state.glyphs.count : 0);
    // One round with the engine: the output (the command holds every
    // character), then the placed glyphs of the ones the preview draws.
    const { run, preview: placed } = await engine.request({
      kind: 'generate',
      files: [[kTextPath, await textBytes()], ...(state.patch ? [[kPatchPath, state.patch]] : [])],
      removed: state.patch ? [] : [kPatchPath],
      args: glyphsArguments(s),
      outputs: s.header ? [kHeaderPath] : [],
      preview: glyphSettings(s, layout, characters.slice(0, previewCount).join('') || text),
    }, (done, total) => { $('progress').max = total; $('progress').value = done; });
    const err = decoder(s.encoding).decode(run.err).trim();
    if (run.status !== 0) {
      showMessage($('message'), err || `dotmold-cli: exit status ${run.status}`);
      setStatus('');
      return;
    }
    if (!placed.ok) {
      showMessage($('message'), placed.message);
      return;
    }
    showMessage($('message'), err);
    state.glyphs = placedGlyphsOf(placed);
    state.characters = characters;
    state.settingsOfGlyphs = { ...s, layout, text };
    const binary = s.format === 'lvgl-bin';
    state.output = { source: run.out, header: run.files[kHeaderPath] || null, encoding: s.encoding, binary };
    $('output').value = binary ? word('binaryOutput', { n: run.out.length }) : shownSource(run.out, s.encoding);
    $('header-output').hidden = !state.output.header;
    $('header-output').value = state.output.header ? decoder(s.encoding).decode(state.output.header) : '';
    $('download-h').disabled = !state.output.header;
    drawPreview(!sameText);
    drawScreen();
    setStatus(word('done', { n: characters.length }));
  } catch (error) {
    showMessage($('message'), error.message);
    setStatus('');
  } finally {
    running = null;
    $('progress').hidden = true;
    $('cancel').hidden = true;
    $('generate').disabled = false;
    askPreviewPaint();  // a view near the sheet's end asks for the next glyphs
  }
}

// The source as the output box shows it: whole, or its first lines and a
// note where it is longer than kMaxShownSource bytes. Only the lines shown
// are decoded (a line feed byte ends a line in UTF-8 and in GBK alike).
function shownSource(bytes, encoding) {
  if (bytes.length <= kMaxShownSource) return decoder(encoding).decode(bytes);
  const cut = bytes.lastIndexOf(0x0a, kMaxShownSource - 1) + 1;
  const note = word('moreSource', { shown: Math.round(cut / 1024), n: Math.round(bytes.length / 1024) });
  return `${decoder(encoding).decode(bytes.subarray(0, cut))}\n${note}\n`;
}

// The whole source as text, for copying.
function sourceText(output) {
  return output.binary ? '' : decoder(output.encoding).decode(output.source);
}

// The characters of a text, each once, in order, without CR and LF: those
// the glyphs command writes an array for.
function distinctCharacters(text) {
  const seen = new Set();
  for (const character of text) if (character !== '\r' && character !== '\n') seen.add(character);
  return [...seen];
}

// The bits a pixel the preview draws: the arrays' (a grey display's own, or
// the choice), an LVGL font's; the other fonts have one.
function previewBpp(s) {
  const grey = greyDisplay(s.display);
  if (s.format === 'arrays') return grey ? grey.bpp : Number(s.bpp);
  return s.format.startsWith('lvgl') ? Number(s.bpp) : 1;
}

const greyLayout = (layout) => /^rows-(msb|lsb)$/i.test(layout.trim());

function glyphSettings(s, layout, text) {
  const bpp = previewBpp(s);
  return {
    font: s.font, width: s.width, height: s.height, proportional: s.proportional, hinting: s.hinting,
    offsetX: s.offsetX, offsetY: s.offsetY, missing: s.missingBlank ? 'blank' : 'error',
    overflow: s.format === 'gfx' ? 'clip' : 'fit',  // as glyphs places a GFX font's cells
    // An LVGL font's grey levels, whatever the arrays' layout, are drawn in
    // the grey packing's rows.
    bpp, text, layout: bpp > 1 && !greyLayout(layout) ? 'rows-msb' : layout,
    ...(state.patch ? { patch: state.patch } : {}),
  };
}

// ---- the preview ------------------------------------------------------------------

let displays = [];

function displayLayout(name) {
  const found = displays.find((each) => each.name === name);
  return found ? found.layout : 'rows-msb';
}

// The grey display preset of that name ({name, layout, bpp, ...}), or null.
function greyDisplay(name) {
  return displays.find((each) => each.name === name && each.bpp > 1) || null;
}

function scanOf(layout) { return (layout.split(',')[0] || '').trim().toLowerCase(); }

// The placed glyphs as the engine answers them (flat arrays, one entry a
// glyph, and every glyph's pixels in one buffer: 0 or 1, or in grey a level
// of `bpp` bits), with where each glyph's pixels begin.
function placedGlyphsOf(placed) {
  const count = placed ? placed.characters.length : 0;
  const starts = new Uint32Array(count + 1);
  for (let i = 0; i < count; ++i) starts[i + 1] = starts[i] + placed.widths[i] * placed.heights[i];
  return placed ? { ...placed, bpp: placed.bpp || 1, count, starts }
    : { count, starts, bpp: 1, characters: new Uint32Array(0), widths: new Uint16Array(0), heights: new Uint16Array(0),
        missing: new Uint8Array(0), pixels: new Uint8Array(0), bytes: new Uint8Array(0) };
}

// The glyphs of `more` after those of `glyphs`.
function joinedGlyphs(glyphs, more) {
  const joined = (a, b) => {
    const both = new a.constructor(a.length + b.length);
    both.set(a);
    both.set(b, a.length);
    return both;
  };
  return placedGlyphsOf({
    bpp: glyphs.bpp,
    characters: joined(glyphs.characters, more.characters),
    widths: joined(glyphs.widths, more.widths),
    heights: joined(glyphs.heights, more.heights),
    missing: joined(glyphs.missing, more.missing),
    pixels: joined(glyphs.pixels, more.pixels),
    bytes: joined(glyphs.bytes, more.bytes),
    warnings: [],
  });
}

function glyphAt(glyphs, index) {
  return {
    character: glyphs.characters[index],
    width: glyphs.widths[index],
    height: glyphs.heights[index],
    pixels: glyphs.pixels.subarray(glyphs.starts[index], glyphs.starts[index + 1]),
  };
}

// The preview is one canvas the size of its box's view, over a sheet as tall
// as all the glyphs laid out: only the glyphs in view are drawn, again as the
// box scrolls, each one scaled copy from an atlas that holds a chunk's
// glyphs' pixels at one to one. An atlas is made once a chunk, in one pass
// over the pixels the engine gave. Once the view nears the sheet's end, the
// next chunk of the text's characters is placed and laid out after the last.
const kPreviewGap = 10;
const kCaptionHeight = 20;
const kAtlasColumns = 16;
const preview = {
  atlases: [],     // a chunk's {canvas, columns, slotWidth, slotHeight} each
  round: 0,        // counts the results, so that a chunk placed for an older one is dropped
  fetching: false, // a chunk is being placed
  places: null,    // Float64Array: x, y of each glyph on the sheet
  zoom: 1,
  width: 0,        // the sheet's width the places were made for
  drawing: false,  // a redraw is asked for the next frame
};

// The atlas of glyphs [first, end).
function previewAtlas(glyphs, layout, first, end) {
  const scan = scanOf(layout);
  const pages = scan.startsWith('pages') || scan.startsWith('column-');
  let slotWidth = 1;
  let slotHeight = 1;
  for (let i = first; i < end; ++i) {
    slotWidth = Math.max(slotWidth, glyphs.widths[i]);
    slotHeight = Math.max(slotHeight, glyphs.heights[i]);
  }
  const columns = Math.max(1, Math.min(end - first, kAtlasColumns));
  const rows = Math.max(1, Math.ceil((end - first) / columns));
  const image = new ImageData(columns * slotWidth, rows * slotHeight);
  const data = new Uint32Array(image.data.buffer);
  const colour = (rgba) => new Uint32Array(Uint8ClampedArray.from(rgba).buffer)[0];  // in the machine's byte order
  const band = colour(kBandColour);
  const paper = colour(kPaperColour);
  // Each level's colour, from the paper's (0) to the lit colour (the top).
  const topLevel = (1 << glyphs.bpp) - 1;
  const shades = Uint32Array.from({ length: topLevel + 1 }, (_, level) => colour(
    kPaperColour.map((channel, c) => Math.round(channel + ((kLitColour[c] - channel) * level) / topLevel))));
  for (let i = first; i < end; ++i) {
    const width = glyphs.widths[i];
    const height = glyphs.heights[i];
    const left = ((i - first) % columns) * slotWidth;
    const top = Math.floor((i - first) / columns) * slotHeight;
    let at = glyphs.starts[i];
    for (let y = 0; y < height; ++y) {
      const background = pages && Math.floor(y / 8) % 2 === 1 ? band : paper;
      const row = (top + y) * image.width + left;
      for (let x = 0; x < width; ++x) {
        const level = glyphs.pixels[at++];
        data[row + x] = level ? shades[level] : background;
      }
    }
  }
  const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(image.width, image.height)
    : Object.assign(document.createElement('canvas'), { width: image.width, height: image.height });
  canvas.getContext('2d').putImageData(image, 0, 0);
  return { canvas, columns, slotWidth, slotHeight };
}

// Where each glyph goes on the sheet, in rows as wide as the box, and the
// sheet's height.
function layOutPreview(glyphs, zoom, width) {
  const places = new Float64Array(glyphs.count * 2);
  let x = 0;
  let y = 0;
  let rowHeight = 0;
  for (let i = 0; i < glyphs.count; ++i) {
    const cellWidth = glyphs.widths[i] * zoom + 1;
    const cellHeight = glyphs.heights[i] * zoom + 1 + kCaptionHeight;
    if (x > 0 && x + cellWidth > width) {
      x = 0;
      y += rowHeight + kPreviewGap;
      rowHeight = 0;
    }
    places[2 * i] = x;
    places[2 * i + 1] = y;
    x += cellWidth + kPreviewGap;
    rowHeight = Math.max(rowHeight, cellHeight);
  }
  return { places, height: y + rowHeight };
}

// The preview of a new result; from its top for a new text.
function drawPreview(fromTheTop) {
  preview.round += 1;
  preview.fetching = false;
  preview.atlases = [];
  const s = state.settingsOfGlyphs;
  if (s) addPreviewAtlases(0);
  if (fromTheTop) $('preview').scrollTop = 0;
  layOutAndDrawPreview();
  showPreviewCount();
}

// The atlases of the glyphs from `first` on, a chunk each.
function addPreviewAtlases(first) {
  const glyphs = state.glyphs;
  for (let at = first; at < glyphs.count; at += kPreviewChunk) {
    preview.atlases.push(previewAtlas(glyphs, state.settingsOfGlyphs.layout, at, Math.min(at + kPreviewChunk, glyphs.count)));
  }
}

function showPreviewCount() {
  const s = state.settingsOfGlyphs;
  const shown = state.glyphs.count;
  const all = s ? state.characters.length : 0;
  const more = $('preview-more');
  more.hidden = !(s && all > shown);
  if (!more.hidden) more.textContent = word('moreGlyphs', { shown, n: all });
  $('preview').setAttribute('aria-label', s ? word('previewOf', { n: shown }) : '');
}

// The next chunk of the text's characters placed and added to the preview.
async function placeMorePreviewGlyphs() {
  const s = state.settingsOfGlyphs;
  const from = state.glyphs.count;
  if (!s || preview.fetching || running || from >= state.characters.length) return;
  const round = preview.round;
  preview.fetching = true;
  try {
    const text = state.characters.slice(from, from + kPreviewChunk).join('');
    const placed = await engine.request({ kind: 'glyphs', settings: glyphSettings(s, s.layout, text) });
    if (round !== preview.round) return;
    if (!placed.ok) { showMessage($('message'), placed.message); return; }
    state.glyphs = joinedGlyphs(state.glyphs, placed);
    addPreviewAtlases(from);
    layOutAndDrawPreview();
    showPreviewCount();
  } catch (error) {
    if (round === preview.round) showMessage($('message'), error.message);
  } finally {
    if (round === preview.round) preview.fetching = false;
  }
}

function layOutAndDrawPreview() {
  const box = $('preview');
  const sheet = $('preview-sheet');
  const zoom = Number($('zoom').value);
  const layOut = (width) => {
    const laid = preview.atlases.length ? layOutPreview(state.glyphs, zoom, width) : { places: new Float64Array(0), height: 0 };
    preview.places = laid.places;
    preview.zoom = zoom;
    preview.width = width;
    sheet.style.height = `${laid.height}px`;
    return laid.height;
  };
  // A box not shown (another tab) has no width: lay out for a usual one, and
  // again once it is shown (the box's size watcher).
  let height = layOut(box.clientWidth || 600);
  if (box.clientWidth && box.clientWidth !== preview.width) height = layOut(box.clientWidth);  // a scroll bar came or went
  const maxHeight = parseFloat(getComputedStyle(box).maxHeight);
  const canvas = $('preview-canvas');
  const ratio = window.devicePixelRatio || 1;
  const viewWidth = preview.width;
  const viewHeight = Math.min(height, Number.isFinite(maxHeight) ? maxHeight : height);
  canvas.style.width = `${viewWidth}px`;
  canvas.style.height = `${viewHeight}px`;
  canvas.width = Math.round(viewWidth * ratio);
  canvas.height = Math.round(viewHeight * ratio);
  paintPreview();
}

function askPreviewPaint() {
  if (preview.drawing) return;
  preview.drawing = true;
  requestAnimationFrame(() => { preview.drawing = false; paintPreview(); });
}

// The glyphs in view, drawn on the canvas where the sheet has scrolled to.
function paintPreview() {
  const canvas = $('preview-canvas');
  const g = canvas.getContext('2d');
  const ratio = canvas.width / Math.max(1, parseFloat(canvas.style.width) || canvas.width);
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.clearRect(0, 0, canvas.width, canvas.height);
  const s = state.settingsOfGlyphs;
  if (!preview.atlases.length || !s) return;
  const glyphs = state.glyphs;
  const zoom = preview.zoom;
  const top = canvas.getBoundingClientRect().top - $('preview-sheet').getBoundingClientRect().top;
  const viewHeight = canvas.height / ratio;
  g.setTransform(ratio, 0, 0, ratio, 0, -top * ratio);
  g.imageSmoothingEnabled = false;
  const scan = scanOf(s.layout);
  const rowBytes = scan.startsWith('row') || scan.startsWith('groups');
  const columnBytes = glyphs.bpp === 1 && (scan.startsWith('pages') || scan.startsWith('column-') || scan.startsWith('columns'));
  const rowBytePixels = 8 / glyphs.bpp;  // in grey, a byte holds 8 / bpp pixels of a row
  const showBytes = $('show-bytes').checked;
  const grid = new Path2D();
  const bytes = new Path2D();
  g.fillStyle = '#1d2733';
  g.font = '14px system-ui, "Noto Sans CJK SC", "WenQuanYi Zen Hei", sans-serif';
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  for (let i = 0; i < glyphs.count; ++i) {
    const x = preview.places[2 * i];
    const y = preview.places[2 * i + 1];
    const width = glyphs.widths[i];
    const height = glyphs.heights[i];
    const cellWidth = width * zoom + 1;
    const cellHeight = height * zoom + 1;
    if (y + cellHeight + kCaptionHeight < top || y > top + viewHeight) continue;
    const atlas = preview.atlases[Math.floor(i / kPreviewChunk)];
    const slot = i % kPreviewChunk;
    g.drawImage(atlas.canvas, (slot % atlas.columns) * atlas.slotWidth, Math.floor(slot / atlas.columns) * atlas.slotHeight,
                width, height, x, y, width * zoom, height * zoom);
    for (let column = 0; column <= width; ++column) {
      grid.moveTo(x + column * zoom + 0.5, y);
      grid.lineTo(x + column * zoom + 0.5, y + cellHeight);
    }
    for (let row = 0; row <= height; ++row) {
      grid.moveTo(x, y + row * zoom + 0.5);
      grid.lineTo(x + cellWidth, y + row * zoom + 0.5);
    }
    // Where one byte of the record ends and the next begins.
    if (showBytes && rowBytes) {
      for (let column = rowBytePixels; rowBytePixels > 1 && column < width; column += rowBytePixels) {
        bytes.moveTo(x + column * zoom + 0.5, y);
        bytes.lineTo(x + column * zoom + 0.5, y + cellHeight);
      }
    }
    if (showBytes && columnBytes) {
      for (let row = 8; row < height; row += 8) {
        bytes.moveTo(x, y + row * zoom + 0.5);
        bytes.lineTo(x + cellWidth, y + row * zoom + 0.5);
      }
    }
    g.fillText(String.fromCodePoint(glyphs.characters[i]), x + cellWidth / 2, y + cellHeight + kCaptionHeight / 2);
  }
  g.strokeStyle = '#c8ccd2';
  g.lineWidth = 1;
  g.stroke(grid);
  if (showBytes) {
    g.strokeStyle = '#d9480f';
    g.lineWidth = 2;
    g.stroke(bytes);
  }
  // Within a view of the sheet's end: the next glyphs, before they are needed.
  const sheetHeight = parseFloat($('preview-sheet').style.height) || 0;
  if (top + 2 * viewHeight >= sheetHeight) placeMorePreviewGlyphs();
}

// The glyph and its pixel under a point of the page: {index, x, y} or null.
function previewPixelAt(clientX, clientY) {
  const glyphs = state.glyphs;
  if (!preview.atlases.length || !preview.places) return null;
  const sheet = $('preview-sheet').getBoundingClientRect();
  const left = clientX - sheet.left;
  const top = clientY - sheet.top;
  const zoom = preview.zoom;
  for (let i = 0; i < glyphs.count; ++i) {
    const x = Math.floor((left - preview.places[2 * i]) / zoom);
    const y = Math.floor((top - preview.places[2 * i + 1]) / zoom);
    if (x >= 0 && y >= 0 && x < glyphs.widths[i] && y < glyphs.heights[i]) return { index: i, x, y };
  }
  return null;
}

function wirePreview() {
  const box = $('preview');
  const canvas = $('preview-canvas');
  box.addEventListener('scroll', askPreviewPaint, { passive: true });
  if (typeof ResizeObserver === 'function') {
    new ResizeObserver(() => { if (box.clientWidth && box.clientWidth !== preview.width) layOutAndDrawPreview(); }).observe(box);
  }
  canvas.addEventListener('click', (event) => {
    const at = previewPixelAt(event.clientX, event.clientY);
    if (at) fixPixel(at.index, at.x, at.y);
  });
  canvas.addEventListener('mousemove', (event) => {
    const at = previewPixelAt(event.clientX, event.clientY);
    const character = at ? state.glyphs.characters[at.index] : null;
    canvas.title = character === null ? ''
      : `${String.fromCodePoint(character)} U+${character.toString(16).toUpperCase().padStart(4, '0')}`;
  });
}

async function fixPixel(index, x, y) {
  const s = state.settingsOfGlyphs;
  if (!s || index >= state.glyphs.count) return;
  const glyph = glyphAt(state.glyphs, index);
  if (state.glyphs.bpp > 1) {
    showMessage($('message'), word('greyNoFix'));
    return;
  }
  if (s.proportional) {
    showMessage($('message'), language === 'en'
      ? 'Fixes are drawn on the whole cell: turn proportional off to fix a pixel.'
      : '修正画在整个字格上：请先关闭比例宽度再修正像素。');
    return;
  }
  const pixels = Array.from(glyph.pixels);
  pixels[y * glyph.width + x] = pixels[y * glyph.width + x] ? 0 : 1;
  const result = await engine.request({
    kind: 'putFix',
    settings: { patch: state.patch, font: s.font, width: s.width, height: s.height, character: glyph.character, pixels },
  });
  if (!result.ok) { showMessage($('message'), result.message); return; }
  setPatch(result.patch, result.count);
  await generate();
}

function setPatch(text, count) {
  state.patch = count > 0 ? text : '';
  $('patch-count').textContent = count > 0 ? word('fixes', { n: count }) : word('noFixes');
}

// ---- the mock screen ------------------------------------------------------------------

function drawScreen() {
  const [width, height] = $('screen-size').value.split('x').map(Number);
  const canvas = $('screen');
  canvas.width = width;
  canvas.height = height;
  const g = canvas.getContext('2d');
  g.fillStyle = '#0b1a2a';
  g.fillRect(0, 0, width, height);
  const image = g.getImageData(0, 0, width, height);
  const glyphs = state.glyphs;
  const top = (1 << glyphs.bpp) - 1;
  const background = [0x0b, 0x1a, 0x2a];
  const lit = [0x7d, 0xe3, 0xff];
  let penX = 0;
  let penY = 0;
  for (let i = 0; i < glyphs.count; ++i) {
    const glyph = glyphAt(glyphs, i);
    if (penX + glyph.width > width) { penX = 0; penY += glyph.height; }
    if (penY + glyph.height > height) break;
    for (let y = 0; y < glyph.height; ++y) {
      for (let x = 0; x < glyph.width; ++x) {
        const level = glyph.pixels[y * glyph.width + x];
        if (!level) continue;
        const at = ((penY + y) * width + penX + x) * 4;
        for (let c = 0; c < 3; ++c) image.data[at + c] = Math.round(background[c] + ((lit[c] - background[c]) * level) / top);
        image.data[at + 3] = 255;
      }
    }
    penX += glyph.width;
  }
  g.putImageData(image, 0, 0);
}

// ---- files ------------------------------------------------------------------------

function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function readFileBounded(file, limit) {
  if (file.size > limit) throw new Error(word('tooLarge', { name: file.name, limit: Math.round(limit / 1048576) }));
  return new Uint8Array(await file.arrayBuffer());
}

async function openFont(file) {
  try {
    const bytes = await readFileBounded(file, kMaxFontBytes);
    const safe = file.name.replace(/[^\w.\-]+/g, '_') || 'font';
    const path = `/fonts/user/${safe}`;
    await engine.place(path, bytes);
    let option = [...$('font').options].find((each) => each.value === path);
    if (!option) {
      option = new Option(file.name, path);
      $('font').add(option);
    }
    $('font').value = path;
    setStatus(word('fontOpened', { name: file.name }));
    await generate();
  } catch (error) {
    showMessage($('message'), word('badFont', { name: file.name, why: error.message }));
  }
}

// ---- the decode tab ------------------------------------------------------------------

async function decode() {
  showMessage($('decode-message'), '');
  const args = ['decode'];
  const layout = $('decode-layout').value.trim();
  if (layout) args.push('--layout', layout);
  const size = $('decode-size').value.trim();
  if (size) args.push('--size', size);
  let input = '';
  if (state.decodeFile) {
    await engine.place(kDecodePath, state.decodeFile);
    args.push('--binary', kDecodePath);
  } else {
    input = $('decode-input').value;
    args.push('-');
  }
  try {
    const run = await engine.request({ kind: 'run', args, input });
    const err = decoder('utf-8').decode(run.err).trim();
    showMessage($('decode-message'), err);
    $('decode-output').textContent = run.status === 0 ? decoder('utf-8').decode(run.out) : '';
  } catch (error) {
    showMessage($('decode-message'), error.message);
  }
}

// ---- the picture tab ------------------------------------------------------------------

const kMaxPictureBytes = 32 * 1024 * 1024;  // as dotmold-cli image reads at most
const kPictureBinPath = '/work/picture.bin';

function pictureSettings() {
  return {
    size: $('picture-size').value.trim(),
    fit: $('picture-fit').value,
    align: $('picture-align').value,
    resample: $('picture-resample').value,
    background: $('picture-background').value.toLowerCase(),
    rotate: $('picture-rotate').value,
    flip: $('picture-flip').value,
    threshold: Number($('picture-threshold').value),
    dither: $('picture-dither').value,
    invert: $('picture-invert').checked,
    display: $('picture-display').value,
    layout: $('picture-layout').value.trim(),
    bpp: $('picture-bpp').value,
    tiles: $('picture-tiles').value.trim(),
    style: $('picture-style').value,
    prefix: $('picture-prefix').value.trim(),
    static: $('picture-static').checked,
    art: $('picture-art').checked,
  };
}

// The command line the page runs: dotmold-cli image with these settings, on
// the picture the browser decoded, named as its file.
function imageArguments(s, name) {
  const args = ['image'];
  if (s.size) args.push('--size', s.size);
  if (s.fit !== 'contain') args.push('--fit', s.fit);
  if (s.align !== 'center') args.push('--align', s.align);
  if (s.resample !== 'smooth') args.push('--resample', s.resample);
  if (s.background !== '#ffffff') args.push('--background', s.background);
  if (s.rotate !== '0') args.push('--rotate', s.rotate);
  if (s.flip) args.push('--flip', s.flip);
  if (s.threshold !== 128) args.push('--threshold', String(s.threshold));
  if (s.dither !== 'none') args.push('--dither', s.dither);
  if (s.invert) args.push('--invert');
  if (s.tiles) args.push('--tiles', s.tiles);
  if (s.display) args.push('--display', s.display);
  else args.push('--layout', s.layout);
  if (s.bpp !== '1' && !greyDisplay(s.display)) args.push('--bpp', s.bpp);
  if (s.style !== 'keil') args.push('--style', s.style);
  if (s.prefix) args.push('--name', s.prefix);
  if (s.static) args.push('--static');
  if (s.art) args.push('--art');
  args.push('--bin', kPictureBinPath, name);
  return args;
}

function sizeOf(text) {
  const match = /^(\d+)x(\d+)$/.exec(text);
  return match ? [Number(match[1]), Number(match[2])] : null;
}

async function openPicture(file) {
  showMessage($('picture-message'), '');
  $('picture-name').textContent = '';
  state.picture = null;
  try {
    const bytes = await readFileBounded(file, kMaxPictureBytes);
    const name = file.name.replace(/[/\\]/g, '_') || 'picture';
    const placed = await engine.placePicture(name, bytes);
    if (!placed.ok) {
      showMessage($('picture-message'), placed.message);
      return;
    }
    state.picture = { name, width: placed.width, height: placed.height };
    $('picture-name').textContent = word('pictureOpened', { name, width: placed.width, height: placed.height });
    await generatePicture();
  } catch (error) {
    showMessage($('picture-message'), error.message);
  }
}

async function generatePicture() {
  showMessage($('picture-message'), '');
  if (!state.picture) {
    showMessage($('picture-message'), word('noPicture'));
    return;
  }
  const s = pictureSettings();
  $('picture-generate').disabled = true;
  $('picture-status').textContent = word('working');
  try {
    const run = await engine.request({ kind: 'run', args: imageArguments(s, state.picture.name), outputs: [kPictureBinPath] });
    const err = decoder('utf-8').decode(run.err).trim();
    if (run.status !== 0) {
      state.pictureOutput = null;
      $('picture-output').value = '';
      showMessage($('picture-message'), err || `dotmold-cli: exit status ${run.status}`);
      $('picture-status').textContent = '';
      return;
    }
    showMessage($('picture-message'), err);
    const turned = s.rotate === '90' || s.rotate === '270';
    const canvas = sizeOf(s.size) || (turned ? [state.picture.height, state.picture.width]
                                             : [state.picture.width, state.picture.height]);
    const layout = s.display ? displayLayout(s.display) : s.layout;
    const grey = greyDisplay(s.display);
    const bpp = grey ? grey.bpp : Number(s.bpp);
    state.pictureOutput = { source: run.out, bin: run.files[kPictureBinPath], canvas, tiles: sizeOf(s.tiles) || canvas, layout, bpp };
    $('picture-output').value = decoder('utf-8').decode(run.out);
    await drawPicturePreview();
    $('picture-status').textContent = word('pictureDone', { width: canvas[0], height: canvas[1] });
  } catch (error) {
    showMessage($('picture-message'), error.message);
    $('picture-status').textContent = '';
  } finally {
    $('picture-generate').disabled = false;
  }
}

// What the display shows: the .bin's bytes read back in the layout (in grey,
// their levels), tile by tile, row by row from the top left.
async function drawPicturePreview() {
  const output = state.pictureOutput;
  const canvas = $('picture-preview');
  if (!output || !output.bin) return;
  const [width, height] = output.canvas;
  const [tileWidth, tileHeight] = output.tiles;
  const across = width / tileWidth;
  const count = across * (height / tileHeight);
  const tileBytes = output.bin.length / count;
  const lit = new Uint8Array(width * height);
  for (let tile = 0; tile < count; ++tile) {
    const decoded = await engine.request({
      kind: 'decodePixels', bytes: output.bin.subarray(tile * tileBytes, (tile + 1) * tileBytes),
      width: tileWidth, height: tileHeight, layout: output.layout, bpp: output.bpp,
    });
    if (!decoded.ok) throw new Error(decoded.message);
    const left = (tile % across) * tileWidth;
    const top = Math.floor(tile / across) * tileHeight;
    for (let y = 0; y < tileHeight; ++y) {
      for (let x = 0; x < tileWidth; ++x) lit[(top + y) * width + left + x] = decoded.pixels[y * tileWidth + x];
    }
  }
  output.pixels = lit;
  const zoom = Number($('picture-zoom').value);
  canvas.width = width;
  canvas.height = height;
  canvas.style.width = `${width * zoom}px`;
  canvas.style.height = `${height * zoom}px`;
  const g = canvas.getContext('2d');
  const image = g.createImageData(width, height);
  const top = (1 << output.bpp) - 1;
  for (let i = 0; i < lit.length; ++i) {
    // Each level a shade from the paper (0) to the ink (the top level).
    const value = kPaperColour.map((channel, c) => Math.round(channel + ((kLitColour[c] - channel) * lit[i]) / top));
    image.data.set([...value.slice(0, 3), 255], i * 4);
  }
  g.putImageData(image, 0, 0);
}

function zoomPicturePreview() {
  const output = state.pictureOutput;
  if (!output) return;
  const zoom = Number($('picture-zoom').value);
  $('picture-preview').style.width = `${output.canvas[0] * zoom}px`;
  $('picture-preview').style.height = `${output.canvas[1] * zoom}px`;
}

function wirePicture() {
  $('picture-file').addEventListener('change', () => {
    const file = $('picture-file').files[0];
    if (file) openPicture(file);
    $('picture-file').value = '';
  });
  $('picture-generate').addEventListener('click', generatePicture);
  $('picture-threshold').addEventListener('input', () => { $('picture-threshold-value').value = $('picture-threshold').value; });
  $('picture-layout').addEventListener('input', () => { $('picture-display').value = ''; });
  $('picture-display').addEventListener('change', () => {
    if (!$('picture-display').value) return;
    $('picture-layout').value = displayLayout($('picture-display').value);
    const grey = greyDisplay($('picture-display').value);
    $('picture-bpp').value = grey ? String(grey.bpp) : '1';
  });
  $('picture-bpp').addEventListener('change', () => {
    const grey = greyDisplay($('picture-display').value);
    const bpp = Number($('picture-bpp').value);
    if ($('picture-display').value && (grey ? grey.bpp !== bpp : bpp > 1)) $('picture-display').value = '';
    if (bpp > 1 && !greyLayout($('picture-layout').value)) $('picture-layout').value = 'rows-msb';
  });
  $('picture-zoom').addEventListener('input', zoomPicturePreview);
  $('picture-copy').addEventListener('click', async () => {
    try { await navigator.clipboard.writeText($('picture-output').value); } catch (error) {
      $('picture-output').select();
      document.execCommand('copy');
    }
    $('picture-status').textContent = word('copied');
  });
  $('picture-download-c').addEventListener('click', () => {
    if (!state.pictureOutput) return;
    download($('picture-style').value === 'python' ? 'picture.py' : 'picture.c', state.pictureOutput.source, 'text/plain');
  });
  $('picture-download-bin').addEventListener('click', () => {
    if (state.pictureOutput && state.pictureOutput.bin) download('picture.bin', state.pictureOutput.bin);
  });
}

// ---- wiring ------------------------------------------------------------------------

// The scan and option controls as a layout string gives them.
function showLayoutParts(layout) {
  const parts = layout.split(',').map((part) => part.trim().toLowerCase());
  if ([...$('scan').options].some((option) => option.value === parts[0])) $('scan').value = parts[0];
  $('word').value = parts.find((part) => part.startsWith('word') && part !== 'word8') || '';
  $('rotation').value = parts.find((part) => /^rot(90|180|270)$/.test(part)) || '';
  $('invert').checked = parts.includes('invert');
  $('mirror').checked = parts.includes('mirror');
}

function syncLayoutControls() {
  $('layout').value = layoutString();
}

function wire() {
  for (const tab of document.querySelectorAll('.tab')) {
    tab.addEventListener('click', () => {
      for (const other of document.querySelectorAll('.tab')) other.setAttribute('aria-selected', String(other === tab));
      for (const page of document.querySelectorAll('.tab-page')) page.hidden = page.id !== `${tab.dataset.tab}-tab`;
    });
  }
  $('language').addEventListener('click', () => {
    language = language === 'zh' ? 'en' : 'zh';
    try { localStorage.setItem('dotmold-language', language); } catch (e) { /* private mode */ }
    applyLanguage();
  });
  for (const id of ['scan', 'word', 'rotation', 'invert', 'mirror']) {
    $(id).addEventListener('change', () => { $('display').value = ''; syncLayoutControls(); });
  }
  $('layout').addEventListener('input', () => { $('display').value = ''; });
  $('display').addEventListener('change', () => {
    if (!$('display').value) return;
    const layout = displayLayout($('display').value);
    $('layout').value = layout;
    showLayoutParts(layout);
    // A grey display takes its bits a pixel; a one-bit one's arrays one.
    const grey = greyDisplay($('display').value);
    if (grey) $('bpp').value = String(grey.bpp);
    else if ($('format').value === 'arrays') $('bpp').value = '1';
  });
  $('bpp').addEventListener('change', () => {
    const grey = greyDisplay($('display').value);
    const bpp = Number($('bpp').value);
    if ($('display').value && (grey ? grey.bpp !== bpp : bpp > 1 && $('format').value === 'arrays')) $('display').value = '';
    // Grey arrays are packed row by row: another layout becomes rows-msb,
    // the grey default (rows-lsb stays).
    if (bpp > 1 && $('format').value === 'arrays' && !greyLayout($('layout').value)) {
      $('layout').value = 'rows-msb';
      showLayoutParts('rows-msb');
    }
  });
  $('format').addEventListener('change', () => {
    // GFX, u8g2 and BDF fonts have one bit a pixel.
    if (!['arrays', 'lvgl', 'lvgl-bin'].includes($('format').value)) $('bpp').value = '1';
  });
  $('font').addEventListener('change', () => {
    const size = $('font').selectedOptions[0].dataset.size;
    if (size) { $('width').value = size; $('height').value = size; }
  });
  $('font-file').addEventListener('change', () => {
    const file = $('font-file').files[0];
    if (file) openFont(file);
    $('font-file').value = '';
  });
  $('text-file').addEventListener('change', async () => {
    const file = $('text-file').files[0];
    if (!file) return;
    try {
      const bytes = await readFileBounded(file, kMaxTextBytes);
      state.textFile = { name: file.name, bytes };
      $('text').value = decoder($('text-encoding').value).decode(bytes);
      $('text').readOnly = true;
    } catch (error) {
      showMessage($('message'), error.message);
    }
  });
  $('text').addEventListener('focus', () => {
    if (state.textFile) { state.textFile = null; $('text').readOnly = false; $('text-file').value = ''; }
  });
  $('generate').addEventListener('click', generate);
  $('cancel').addEventListener('click', () => {
    if (engine.cancel()) setStatus(word('cancelled'));
  });
  $('zoom').addEventListener('input', layOutAndDrawPreview);
  $('show-bytes').addEventListener('change', paintPreview);
  wirePreview();
  $('screen-size').addEventListener('change', drawScreen);
  $('copy').addEventListener('click', async () => {
    const text = state.output && !state.output.binary ? sourceText(state.output) : $('output').value;
    try { await navigator.clipboard.writeText(text); setStatus(word('copied')); } catch (error) {
      $('output').select();
      document.execCommand('copy');
      setStatus(word('copied'));
    }
  });
  $('download-c').addEventListener('click', () => {
    if (!state.output) return;
    const s = state.settingsOfGlyphs;
    const name = s.format === 'lvgl-bin' ? 'font.bin' : s.format === 'bdf' ? 'font.bdf'
      : s.style === 'python' && s.format === 'arrays' ? 'glyphs.py' : 'glyphs.c';
    download(name, state.output.source, 'text/plain');
  });
  $('download-h').addEventListener('click', () => {
    if (state.output && state.output.header) download('glyphs.h', state.output.header, 'text/plain');
  });
  $('download-bin').addEventListener('click', async () => {
    const s = state.settingsOfGlyphs;
    if (!s) return;
    // Every character's record in the layout, one after another.
    const placed = await engine.request({ kind: 'glyphs', settings: glyphSettings(s, s.layout, s.text) });
    if (!placed.ok) { showMessage($('message'), placed.message); return; }
    download('glyphs.bin', placed.bytes);
  });
  $('save-patch').addEventListener('click', () => download('dotmold-fixes.txt', new TextEncoder().encode(state.patch), 'text/plain'));
  $('patch-file').addEventListener('change', async () => {
    const file = $('patch-file').files[0];
    if (!file) return;
    try {
      const text = new TextDecoder().decode(await readFileBounded(file, kMaxPatchBytes));
      const checked = await engine.request({ kind: 'putFix', settings: { patch: text, font: '', width: 1, height: 1, character: 0, pixels: null } });
      if (!checked.ok) throw new Error(checked.message);
      setPatch(checked.patch, checked.count);
      await generate();
    } catch (error) {
      showMessage($('message'), error.message);
    }
    $('patch-file').value = '';
  });
  $('clear-patch').addEventListener('click', async () => { setPatch('', 0); await generate(); });
  $('decode-file').addEventListener('change', async () => {
    const file = $('decode-file').files[0];
    try {
      state.decodeFile = file ? await readFileBounded(file, kMaxBinBytes) : null;
    } catch (error) {
      state.decodeFile = null;
      showMessage($('decode-message'), error.message);
    }
  });
  $('decode-input').addEventListener('input', () => { state.decodeFile = null; $('decode-file').value = ''; });
  $('decode').addEventListener('click', decode);
  wirePicture();
}

async function main() {
  applyLanguage();
  wire();
  setPatch('', 0);
  setStatus(word('starting'));
  try {
    displays = await engine.request({ kind: 'displays' });
    for (const each of displays) {
      const name = each.bpp > 1 ? `${each.name} — ${each.layout}, ${each.bpp} bpp` : `${each.name} — ${each.layout}`;
      $('display').add(new Option(name, each.name));
      $('picture-display').add(new Option(name, each.name));
    }
    setStatus(word('ready'));
    await generate();
  } catch (error) {
    showMessage($('message'), error.message);
  }
  document.body.dataset.ready = 'true';
}

main();
