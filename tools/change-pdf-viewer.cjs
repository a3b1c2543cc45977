// Writes Debian's PDF viewer scripts, with the changes below, into the folder
// named first:
//   node change-pdf-viewer.cjs OUT-FOLDER pdf.js pdf.worker.js
//   node change-pdf-viewer.cjs --takes     (the version of the viewer it takes)
// They are written for one version of the viewer (VIEWER_VERSION): another
// version fails the build, saying which it is, and so does a script where a
// change's text is not found once, rather than going out unchanged.
//
// Why: office programs write one resource dictionary for a whole document,
// naming every page's pictures, and the viewer reads everything a page's
// resources name before it draws the page: page 1 of a document of pictures
// waited for the whole file. A picture's bytes are now read when a page draws
// it (its object is found as before; what it holds is read at its drawing).
// And a JPEG the browser decodes exactly as the viewer would (8-bit grey or
// RGB, no decode array, no colour transform of the document's own) is
// decoded by the browser, several times faster than the viewer's own decoder.
//
// No document holds the page: a page's drawing and the reading of its text
// each cost at most so many steps, however far its forms and patterns fan
// out, and what lies past them is left out, the page told. A picture is kept
// at the pixels it is drawn at, decoded in turn with the others, within what
// its page may hold of pictures; one the viewer cannot decode within that is
// left out, told. A long drawing lets the page's other work run between its
// slices. An object not where the document's table tells is looked for by
// its header in the file's bytes, and a picture that cannot be read is told.
'use strict';
const fs = require('fs');
const path = require('path');

// The viewer these changes are written against: Debian's libjs-pdf
// 2.14.305 (tools/packages.txt pins it), which calls itself 2.14.0.
const VIEWER_VERSION = '2.14.0';

function viewerVersion(source) {
  const found = /const pdfjsVersion = '([^']*)';/.exec(source);
  return found ? found[1] : 'unknown';
}

// The number the bundle gives a module: from the line that loads it.
function moduleNumber(source, name) {
  const found = new RegExp('var ' + name + ' = __w_pdfjs_require__\\((\\d+)\\);').exec(source);
  if (!found) throw new Error('no module ' + name + ' in the viewer');
  return found[1];
}

// A task of the page's, after what waits now: a message, not a timer, which
// the page's clock may hold. Both the drawing and the reading use it.
const A_TURN_LATER = `function aTurnLater() {
  if (typeof MessageChannel !== "function") {
    return Promise.resolve();
  }
  return new Promise(resolve => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}
`;

// What the drawing of a page holds to, in the module that draws.
const EVALUATOR_HELPERS = `
// What one page may cost to draw: a step for every operator read, of its
// content and of all it draws, FORM_STEPS more for a form or a pattern
// entered, and a step for every AREA_STEP pixels painted. Past its steps the
// rest of the page is left out, and the page told; so are forms and patterns
// drawn within one another deeper than NESTING. The reading of its text
// holds to as many steps of its own.
const PAGE_STEPS = 1000000;
const FORM_STEPS = 16;
const AREA_STEP = 1 << 10;
const NESTING = 100;
// The pixels of the pictures one page holds decoded, however many it draws.
const PAGE_PICTURE_PIXELS = 1 << 24;
class PageCut extends Error {}
function pageWork(task) {
  if (!task.work) {
    task.work = {
      steps: PAGE_STEPS,
      nesting: 0,
      pixels: PAGE_PICTURE_PIXELS,
      told: new Set(),
      pictures: new Map()
    };
  }
  return task.work;
}
function spend(task, steps) {
  const work = pageWork(task);
  work.steps -= steps;
  if (work.steps < 0) {
    throw new PageCut("the page holds more than its drawing may cost");
  }
}
// What a page left out, told once a page.
function tellPage(evaluator, task, what) {
  if (!evaluator || !task || task.terminated) {
    return;
  }
  const work = pageWork(task);
  if (work.told.has(what)) {
    return;
  }
  work.told.add(what);
  evaluator.handler.send("UnsupportedFeature", {
    featureId: what + ":" + (evaluator.pageIndex + 1)
  });
}
function enterNesting(evaluator, task) {
  const work = pageWork(task);
  if (work.nesting >= NESTING) {
    tellPage(evaluator, task, "pageCut");
    return false;
  }
  spend(task, FORM_STEPS);
  work.nesting++;
  return true;
}
function leaveNesting(task) {
  pageWork(task).nesting--;
}
// The pixels the page's canvas holds, and of those what \`units\` of the
// space \`ctm\` maps cover.
function pagePixels(task) {
  const scale = task.drawnScale || 1;
  return (task.pageArea || 612 * 792) * scale * scale;
}
function paintedPixels(task, units, ctm) {
  const scale = task.drawnScale || 1;
  const painted = Math.abs(units * (ctm[0] * ctm[3] - ctm[1] * ctm[2])) * scale * scale;
  return Number.isFinite(painted) ? Math.min(painted, pagePixels(task)) : pagePixels(task);
}
const PAINTING = new Set([_util.OPS.stroke, _util.OPS.closeStroke, _util.OPS.fill, _util.OPS.eoFill, _util.OPS.fillStroke, _util.OPS.eoFillStroke, _util.OPS.closeFillStroke, _util.OPS.closeEOFillStroke]);
// A picture drawn, as many steps as a form entered; a transparency group
// (drawn apart, then laid over the page) GROUP_COVER times what it covers;
// a tiling pattern's cell PATTERN_COVER times its pixels as the page draws
// it (up to PATTERN_SIDE a side), and a path painted with a pattern as many
// steps as a form more.
const PICTURE_STEPS = FORM_STEPS;
const GROUP_COVER = 4;
const PATTERN_COVER = 4;
const PATTERN_SIDE = 3000;
function cellPixels(task, patternDict) {
  const scale = task.drawnScale || 1;
  const matrix = patternDict.getArray("Matrix");
  const m = Array.isArray(matrix) && matrix.length === 6 ? matrix : _util.IDENTITY_MATRIX;
  const across = Math.abs(patternDict.get("XStep") * Math.hypot(m[0], m[1]) * scale);
  const down = Math.abs(patternDict.get("YStep") * Math.hypot(m[2], m[3]) * scale);
  const pixels = Math.min(PATTERN_SIDE, Math.max(1, across)) * Math.min(PATTERN_SIDE, Math.max(1, down));
  return Number.isFinite(pixels) ? pixels : PATTERN_SIDE * PATTERN_SIDE;
}
function operatorCost(task, fn, operatorList, state) {
  switch (fn) {
    case _util.OPS.paintXObject:
    case _util.OPS.endInlineImage:
      return PICTURE_STEPS + paintedPixels(task, 1, state.ctm) / AREA_STEP;
    case _util.OPS.shadingFill:
      return 1 + 2 * pagePixels(task) / AREA_STEP;
  }
  if (!PAINTING.has(fn)) {
    return 1;
  }
  const last = operatorList.length - 1;
  const box = last >= 0 && operatorList.fnArray[last] === _util.OPS.constructPath ? operatorList.argsArray[last][2] : null;
  const units = box ? (box[1] - box[0]) * (box[3] - box[2]) : Infinity;
  const patterned = state.fillColorSpace?.name === "Pattern" || state.strokeColorSpace?.name === "Pattern";
  return 1 + (patterned ? FORM_STEPS : 0) + paintedPixels(task, units > 0 ? units : 0, state.ctm) / AREA_STEP;
}
` + A_TURN_LATER + `// Whether the page's work has had its slot: SLOT_STEPS of its steps since
// it last let the page's other work run (each level of forms reads its own
// stream, so the slot is the page's; counted in steps, not by a clock, which
// the program may hold).
const SLOT_STEPS = 8192;
function slotOver(task) {
  const work = pageWork(task);
  if (work.slotFrom === undefined || work.slotFrom - work.steps < SLOT_STEPS) {
    if (work.slotFrom === undefined) {
      work.slotFrom = work.steps;
    }
    return false;
  }
  work.slotFrom = work.steps;
  return true;
}
// Pictures are decoded in turn: a few at once while the pixels they decode
// together stay within DECODING_PIXELS, a larger one alone.
const DECODING_PIXELS = 1 << 24;
const DECODING_AT_ONCE = 4;
const decoding = {
  pixels: 0,
  count: 0,
  waiting: []
};
function nextDecodings() {
  while (decoding.waiting.length) {
    const first = decoding.waiting[0];
    if (decoding.count && (decoding.count >= DECODING_AT_ONCE || decoding.pixels + first.pixels > DECODING_PIXELS)) {
      return;
    }
    decoding.waiting.shift();
    decoding.count++;
    decoding.pixels += first.pixels;
    first.start();
  }
}
function inTurn(task, pixels, decode) {
  return new Promise((resolve, reject) => {
    decoding.waiting.push({
      pixels,
      start() {
        const done = () => {
          decoding.count--;
          decoding.pixels -= pixels;
          aTurnLater().then(nextDecodings);
        };
        Promise.resolve().then(() => task && task.terminated ? null : decode()).then(value => {
          done();
          resolve(value);
        }, reason => {
          done();
          reject(reason);
        });
      }
    });
    nextDecodings();
  });
}
// The pixels a picture is kept at: those it is drawn at, when it has more
// than twice as many across or down.
function pictureSize(task, w, h, ctm) {
  let width = w,
    height = h;
  const scale = task && task.drawnScale;
  if (scale && ctm) {
    const across = Math.hypot(ctm[0], ctm[1]) * scale,
      down = Math.hypot(ctm[2], ctm[3]) * scale;
    if (across * 2 < w) {
      width = Math.max(1, Math.ceil(across));
    }
    if (down * 2 < h) {
      height = Math.max(1, Math.ceil(down));
    }
  }
  return {
    width,
    height
  };
}
// Within what the page has left of its pixels: smaller still, or none.
function takePixels(task, size) {
  if (!task) {
    return size;
  }
  const work = pageWork(task);
  let width = size.width,
    height = size.height;
  if (width * height > work.pixels) {
    const fit = Math.sqrt(work.pixels / (width * height));
    width = Math.floor(width * fit);
    height = Math.floor(height * fit);
  }
  if (width < 1 || height < 1) {
    return null;
  }
  work.pixels -= width * height;
  return {
    width,
    height
  };
}
// Pictures whose filters decode them whole at once.
function decodedWhole(dict) {
  const filter = dict.get("F", "Filter");
  const names = filter instanceof _primitives.Name ? [filter] : Array.isArray(filter) ? filter : [];
  return names.some(name => (0, _primitives.isName)(name, "DCTDecode") || (0, _primitives.isName)(name, "DCT") || (0, _primitives.isName)(name, "JPXDecode"));
}
// The most bytes of samples a picture read a band at a time may hold, and
// the samples read between two turns of the page's other work.
const STREAMED_BYTES = 1 << 27;
const SLOT_PIXELS = 1 << 21;
function streamable(pdfImage) {
  const bpc = pdfImage.bpc;
  return !pdfImage.smask && !pdfImage.mask && !pdfImage.imageMask && !pdfImage.needsDecode && !!pdfImage.colorSpace && [1, 2, 4, 8, 16].includes(bpc) && !decodedWhole(pdfImage.image.dict) && pdfImage.width * pdfImage.height * pdfImage.numComps * bpc / 8 <= STREAMED_BYTES;
}
function unpackSamples(bytes, samples, bpc, count) {
  if (bpc === 8) {
    samples.set(bytes.subarray(0, count));
    if (bytes.length < count) {
      samples.fill(0, bytes.length);
    }
    return;
  }
  if (bpc === 16) {
    for (let i = 0; i < count; i++) {
      samples[i] = bytes[i * 2] || 0;
    }
    return;
  }
  const mask = (1 << bpc) - 1;
  for (let i = 0, bit = 0; i < count; i++, bit += bpc) {
    samples[i] = (bytes[bit >> 3] || 0) >> 8 - bpc - (bit & 7) & mask;
  }
}
// A picture of samples read a band of rows at a time, each band averaged
// into one row of the kept size: the picture is never held whole decoded.
async function streamedPicture(pdfImage, size, task) {
  const image = pdfImage.image,
    w = pdfImage.width,
    h = pdfImage.height,
    comps = pdfImage.numComps,
    bpc = pdfImage.bpc;
  const rowBytes = w * comps * bpc + 7 >> 3;
  const out = new Uint8ClampedArray(size.width * size.height * 3);
  const column = new Uint32Array(w);
  const perColumn = new Float64Array(size.width);
  for (let x = 0; x < w; x++) {
    column[x] = Math.floor(x * size.width / w);
    perColumn[column[x]]++;
  }
  const sums = new Float64Array(size.width * 3);
  const samples = new Uint8Array(w * comps);
  const rgb = new Uint8ClampedArray(w * 3);
  image.reset();
  let y = 0,
    slot = 0;
  for (let row = 0; row < size.height; row++) {
    const end = Math.max(y + 1, Math.floor((row + 1) * h / size.height));
    const band = end - y;
    sums.fill(0);
    for (; y < end; y++) {
      unpackSamples(image.getBytes(rowBytes), samples, bpc, w * comps);
      pdfImage.colorSpace.getRgbBuffer(samples, 0, w, rgb, 0, bpc === 16 ? 8 : bpc, 0);
      for (let x = 0, i = 0; x < w; x++, i += 3) {
        const at = column[x] * 3;
        sums[at] += rgb[i];
        sums[at + 1] += rgb[i + 1];
        sums[at + 2] += rgb[i + 2];
      }
    }
    for (let x = 0, at = row * size.width * 3; x < size.width; x++) {
      const count = perColumn[x] * band || 1;
      out[at++] = sums[x * 3] / count;
      out[at++] = sums[x * 3 + 1] / count;
      out[at++] = sums[x * 3 + 2] / count;
    }
    slot += band * w;
    if (slot > SLOT_PIXELS) {
      await aTurnLater();
      slot = 0;
      if (task && task.terminated) {
        return null;
      }
    }
  }
  return {
    width: size.width,
    height: size.height,
    interpolate: pdfImage.interpolate,
    kind: _util.ImageKind.RGB_24BPP,
    data: out
  };
}
// A picture the viewer decoded, averaged down to the kept size.
function reducedPicture(imgData, size) {
  if (!imgData || !imgData.data || size.width >= imgData.width && size.height >= imgData.height) {
    return imgData;
  }
  const w = imgData.width,
    h = imgData.height,
    data = imgData.data;
  const width = Math.min(w, size.width),
    height = Math.min(h, size.height);
  const kind = imgData.kind;
  const channels = kind === _util.ImageKind.RGBA_32BPP ? 4 : 3;
  const bits = kind === _util.ImageKind.GRAYSCALE_1BPP;
  const rowBytes = bits ? w + 7 >> 3 : w * channels;
  const out = new Uint8ClampedArray(width * height * channels);
  const column = new Uint32Array(w);
  const perColumn = new Float64Array(width);
  for (let x = 0; x < w; x++) {
    column[x] = Math.floor(x * width / w);
    perColumn[column[x]]++;
  }
  const sums = new Float64Array(width * channels);
  let y = 0;
  for (let row = 0; row < height; row++) {
    const end = Math.max(y + 1, Math.floor((row + 1) * h / height));
    const band = end - y;
    sums.fill(0);
    for (; y < end; y++) {
      const start = y * rowBytes;
      for (let x = 0; x < w; x++) {
        const at = column[x] * channels;
        if (bits) {
          const value = data[start + (x >> 3)] >> 7 - (x & 7) & 1 ? 255 : 0;
          sums[at] += value;
          sums[at + 1] += value;
          sums[at + 2] += value;
        } else {
          for (let c = 0; c < channels; c++) {
            sums[at + c] += data[start + x * channels + c];
          }
        }
      }
    }
    for (let x = 0, at = row * width * channels; x < width; x++) {
      const count = perColumn[x] * band || 1;
      for (let c = 0; c < channels; c++) {
        out[at++] = sums[x * channels + c] / count;
      }
    }
  }
  return {
    width,
    height,
    interpolate: imgData.interpolate,
    kind: channels === 4 ? _util.ImageKind.RGBA_32BPP : _util.ImageKind.RGB_24BPP,
    data: out
  };
}
// A picture decoded at \`size\`: a JPEG the browser decodes as the viewer
// would by the browser, a picture of samples a band at a time, any other by
// the viewer whole and then averaged down; null when it is too large for
// that, and the page told.
async function decodedPicture(evaluator, image, size, {
  resources,
  isInline,
  localColorSpaceCache,
  masked,
  task,
  w,
  h
}) {
  const maxImageSize = evaluator.options.maxImageSize;
  const whole = size.width === w && size.height === h;
  if (!masked) {
    const bitmap = await browserDecodedJpeg(image, whole ? null : size);
    if (bitmap) {
      return {
        width: bitmap.width,
        height: bitmap.height,
        interpolate: image.dict.get("I", "Interpolate"),
        bitmap,
        data: null
      };
    }
  }
  const pdfImage = await _image.PDFImage.buildImage({
    xref: evaluator.xref,
    res: resources,
    image,
    isInline,
    pdfFunctionFactory: evaluator._pdfFunctionFactory,
    localColorSpaceCache
  });
  const tooLarge = maxImageSize !== -1 && w * h > maxImageSize;
  if (streamable(pdfImage) && (tooLarge || !whole)) {
    return streamedPicture(pdfImage, size, task);
  }
  if (tooLarge) {
    tellPage(evaluator, task, "pictureLeftOut");
    return null;
  }
  return reducedPicture(pdfImage.createImageData(false), size);
}
// Whether a picture past the decoder's bound is still drawn, scaled: a
// JPEG the browser decodes (which it decodes no larger than its bound), or
// a picture of samples read a band at a time.
function pictureScalable(image, w, h) {
  const dict = image.dict;
  if (dict.get("IM", "ImageMask") || dict.has("SMask") || dict.has("Mask")) {
    return false;
  }
  if (browserJpeg(image)) {
    return true;
  }
  const bpc = dict.get("BPC", "BitsPerComponent");
  const colours = dict.get("CS", "ColorSpace");
  const comps = (0, _primitives.isName)(colours, "DeviceGray") || (0, _primitives.isName)(colours, "G") ? 1 : (0, _primitives.isName)(colours, "DeviceRGB") || (0, _primitives.isName)(colours, "RGB") ? 3 : 4;
  return !decodedWhole(dict) && !dict.has("D") && !dict.has("Decode") && [1, 2, 4, 8, 16].includes(bpc) && w * h * comps * bpc / 8 <= STREAMED_BYTES;
}
`;

// The document's objects found where they lie when the table that tells
// where is wrong.
const XREF_HELPERS = `
// Where each object "N G obj" begins in \`bytes\`, by its header: the last
// of a number (of its highest generation) where several are.
function objectHeaders(bytes) {
  const found = new Map();
  const white = c => c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09 || c === 0x0c || c === 0x00;
  const digit = c => c >= 0x30 && c <= 0x39;
  const ends = c => c === undefined || white(c) || c === 0x3c || c === 0x5b || c === 0x2f || c === 0x28 || c === 0x25;
  const numberAt = (from, to) => {
    let value = 0;
    for (let i = from; i < to; i++) {
      value = value * 10 + bytes[i] - 0x30;
    }
    return value;
  };
  for (let i = bytes.indexOf(0x6f); i >= 0; i = bytes.indexOf(0x6f, i + 1)) {
    if (bytes[i + 1] !== 0x62 || bytes[i + 2] !== 0x6a || !ends(bytes[i + 3]) || !white(bytes[i - 1])) {
      continue;
    }
    let at = i - 1;
    while (at >= 0 && white(bytes[at])) {
      at--;
    }
    const genEnd = at + 1;
    while (at >= 0 && digit(bytes[at])) {
      at--;
    }
    if (at + 1 === genEnd || at < 0 || !white(bytes[at])) {
      continue;
    }
    const gen = numberAt(at + 1, genEnd);
    while (at >= 0 && white(bytes[at])) {
      at--;
    }
    const numEnd = at + 1;
    while (at >= 0 && digit(bytes[at])) {
      at--;
    }
    if (at + 1 === numEnd || numEnd - at > 11 || at >= 0 && !ends(bytes[at])) {
      continue;
    }
    const num = numberAt(at + 1, numEnd);
    const known = found.get(num);
    if (!known || gen >= known.gen) {
      found.set(num, {
        offset: at + 1,
        gen
      });
    }
  }
  return found;
}
`;

const workerChanges = (source) => [
  {
    why: 'a JPEG, JPEG 2000 or JBIG2 picture names the bytes it decodes, so that they can be read',
    find: `  getBaseStreams() {
    return this.str ? this.str.getBaseStreams() : null;
  }
}
exports.DecodeStream = DecodeStream;`,
    replace: `  getBaseStreams() {
    const source = this.str || this.stream;
    return source ? source.getBaseStreams() : null;
  }
}
exports.DecodeStream = DecodeStream;`
  },
  {
    why: 'a page\'s drawing knows the scale it is drawn at',
    find: `        const task = new WorkerTask(\`GetOperatorList: page \${pageIndex}\`);
        startWorkerTask(task);`,
    replace: `        const task = new WorkerTask(\`GetOperatorList: page \${pageIndex}\`);
        task.drawnScale = data.drawnScale;
        startWorkerTask(task);`
  },
  {
    why: 'a form drawn within itself, or too deep within others, is left out there, and what it draws is placed',
    find: `  async buildFormXObject(resources, xobj, smask, operatorList, task, initialState, localColorSpaceCache) {
    const dict = xobj.dict;
    const matrix = dict.getArray("Matrix");`,
    replace: `  async buildFormXObject(resources, xobj, smask, operatorList, task, initialState, localColorSpaceCache) {
    const id = xobj.dict.objId;
    const drawing = operatorList.formsDrawing || (operatorList.formsDrawing = new Set());
    if (id && drawing.has(id)) {
      (0, _util.warn)(\`buildFormXObject - a form drawn within itself: "\${id}".\`);
      return;
    }
    const placed = xobj.dict.getArray("Matrix");
    if (initialState && Array.isArray(placed) && placed.length === 6) {
      initialState.ctm = _util.Util.transform(initialState.ctm, placed);
    }
    const box = xobj.dict.getArray("BBox");
    if (xobj.dict.has("Group") && initialState && Array.isArray(box) && box.length === 4) {
      spend(task, GROUP_COVER * paintedPixels(task, Math.abs((box[2] - box[0]) * (box[3] - box[1])), initialState.ctm) / AREA_STEP);
    }
    if (!enterNesting(this, task)) {
      return;
    }
    if (id) {
      drawing.add(id);
    }
    try {
      await this.buildFormXObjectOnce(resources, xobj, smask, operatorList, task, initialState, localColorSpaceCache);
    } finally {
      drawing.delete(id);
      leaveNesting(task);
    }
  }
  async buildFormXObjectOnce(resources, xobj, smask, operatorList, task, initialState, localColorSpaceCache) {
    const dict = xobj.dict;
    const matrix = dict.getArray("Matrix");`
  },
  {
    why: 'a pattern drawn within itself, or too deep within forms and patterns, is left out there, and what it draws is placed',
    find: `  handleTilingType(fn, color, resources, pattern, patternDict, operatorList, task, localTilingPatternCache) {
    const tilingOpList = new _operator_list.OperatorList();
    const patternResources = _primitives.Dict.merge({
      xref: this.xref,
      dictArray: [patternDict.get("Resources"), resources]
    });
    return this.getOperatorList({
      stream: pattern,
      task,
      resources: patternResources,
      operatorList: tilingOpList
    }).then(function () {`,
    replace: `  handleTilingType(fn, color, resources, pattern, patternDict, operatorList, task, localTilingPatternCache) {
    const tilingOpList = new _operator_list.OperatorList();
    tilingOpList.formsDrawing = new Set(operatorList.formsDrawing || []);
    if (patternDict.objId && tilingOpList.formsDrawing.has(patternDict.objId)) {
      (0, _util.warn)(\`handleTilingType - a pattern drawn within itself: "\${patternDict.objId}".\`);
      return Promise.resolve();
    }
    if (patternDict.objId) {
      tilingOpList.formsDrawing.add(patternDict.objId);
    }
    if (!enterNesting(this, task)) {
      return Promise.resolve();
    }
    // The page draws each pattern's cell once and holds it, within what
    // the page may hold of pictures.
    const cell = cellPixels(task, patternDict);
    const work = pageWork(task);
    work.patterns = work.patterns || new Set();
    if (!work.patterns.has(patternDict.objId)) {
      work.patterns.add(patternDict.objId);
      if (cell > work.pixels) {
        leaveNesting(task);
        throw new PageCut("the page holds more patterns than it may");
      }
      work.pixels -= cell;
    }
    try {
      spend(task, PATTERN_COVER * cell / AREA_STEP);
    } catch (ex) {
      leaveNesting(task);
      throw ex;
    }
    const patternResources = _primitives.Dict.merge({
      xref: this.xref,
      dictArray: [patternDict.get("Resources"), resources]
    });
    const cellState = new EvalState();
    const placed = patternDict.getArray("Matrix");
    if (Array.isArray(placed) && placed.length === 6) {
      cellState.ctm = _util.Util.transform(cellState.ctm, placed);
    }
    return this.getOperatorList({
      stream: pattern,
      task,
      resources: patternResources,
      operatorList: tilingOpList,
      initialState: cellState
    }).finally(() => leaveNesting(task)).then(function () {`
  },
  {
    why: 'every operator a page\'s drawing reads is counted against the page\'s cost',
    find: `        operation.args = null;
        if (!preprocessor.read(operation)) {
          break;
        }
        let args = operation.args;
        let fn = operation.fn;`,
    replace: `        operation.args = null;
        if (!preprocessor.read(operation)) {
          break;
        }
        let args = operation.args;
        let fn = operation.fn;
        spend(task, operatorCost(task, fn, operatorList, stateManager.state));`
  },
  {
    why: 'a page past its cost is drawn as far as it got, and told',
    find: `      if (this.options.ignoreErrors) {
        this.handler.send("UnsupportedFeature", {
          featureId: _util.UNSUPPORTED_FEATURES.errorOperatorList
        });`,
    replace: `      if (reason instanceof PageCut) {
        tellPage(this, task, "pageCut");
        closePendingRestoreOPS();
        return;
      }
      if (this.options.ignoreErrors) {
        this.handler.send("UnsupportedFeature", {
          featureId: _util.UNSUPPORTED_FEATURES.errorOperatorList
        });`
  },
  {
    why: 'every operator the reading of a page\'s text reads is counted against its cost',
    find: `        args.length = 0;
        operation.args = args;
        if (!preprocessor.read(operation)) {
          break;
        }`,
    replace: `        args.length = 0;
        operation.args = args;
        if (!preprocessor.read(operation)) {
          break;
        }
        spend(task, 1);`
  },
  {
    why: 'a long drawing or reading lets the page\'s other work run between its time slots',
    find: `        next(deferred);
        return;`,
    count: 2,
    replace: `        next(aTurnLater());
        return;`
  },
  {
    why: 'and so does one that reads a long stream',
    find: `      while (!(stop = timeSlotManager.check())) {`,
    count: 2,
    replace: `      while (!(stop = timeSlotManager.check() || slotOver(task))) {`
  },
  {
    why: 'and so does one of many forms, each of which reads little',
    find: `      task.ensureNotTerminated();
      timeSlotManager.reset();
      const operation = {};`,
    count: 2,
    replace: `      task.ensureNotTerminated();
      if (slotOver(task)) {
        next(aTurnLater());
        return;
      }
      timeSlotManager.reset();
      const operation = {};`
  },
  {
    why: 'the text of a form read within itself, or too deep within others, is left out there',
    find: `              if (type.name !== "Form") {
                emptyXObjectCache.set(name, xobj.dict.objId, true);
                resolveXObject();
                return;
              }
              const currentState = stateManager.state.clone();`,
    replace: `              if (type.name !== "Form") {
                emptyXObjectCache.set(name, xobj.dict.objId, true);
                resolveXObject();
                return;
              }
              const formId = xobj.dict.objId;
              const reading = self.formsReading || (self.formsReading = new Set());
              if (formId && reading.has(formId) || !enterNesting(null, task)) {
                resolveXObject();
                return;
              }
              if (formId) {
                reading.add(formId);
              }
              const currentState = stateManager.state.clone();`
  },
  {
    why: 'the end of that reading',
    find: `              }).then(function () {
                if (!sinkWrapper.enqueueInvoked) {
                  emptyXObjectCache.set(name, xobj.dict.objId, true);
                }
                resolveXObject();
              }, rejectXObject);`,
    replace: `              }).then(function () {
                reading.delete(formId);
                leaveNesting(task);
                if (!sinkWrapper.enqueueInvoked) {
                  emptyXObjectCache.set(name, xobj.dict.objId, true);
                }
                resolveXObject();
              }, function (reason) {
                reading.delete(formId);
                leaveNesting(task);
                rejectXObject(reason);
              });`
  },
  {
    why: 'a Type 3 font\'s glyphs are read within a cost of their own, whatever the page that first shows them spent',
    find: `    for (const key of charProcs.getKeys()) {
      loadCharProcsPromise = loadCharProcsPromise.then(() => {
        const glyphStream = charProcs.get(key);
        const operatorList = new _operator_list.OperatorList();
        return type3Evaluator.getOperatorList({
          stream: glyphStream,
          task,`,
    replace: `    const glyphTask = Object.create(task);
    glyphTask.work = null;
    for (const key of charProcs.getKeys()) {
      loadCharProcsPromise = loadCharProcsPromise.then(() => {
        const glyphStream = charProcs.get(key);
        const operatorList = new _operator_list.OperatorList();
        return type3Evaluator.getOperatorList({
          stream: glyphStream,
          task: glyphTask,`
  },
  {
    why: 'a resource walk may leave pictures\' bytes to their drawing',
    find: `class ObjectLoader {
  constructor(dict, keys, xref) {
    this.dict = dict;
    this.keys = keys;
    this.xref = xref;
    this.refSet = null;
  }`,
    replace: `class ObjectLoader {
  constructor(dict, keys, xref, leavingPictures = false) {
    this.dict = dict;
    this.keys = keys;
    this.xref = xref;
    this.refSet = null;
    this.leavingPictures = leavingPictures;
  }
  static async loadWhole(node, xref) {
    if (xref.stream.isDataLoaded) {
      return undefined;
    }
    const loader = new ObjectLoader(null, [], xref);
    loader.refSet = new _primitives.RefSet();
    return loader._walk([node]);
  }`
  },
  {
    why: 'the resource walk can leave pictures\' bytes to their drawing',
    find: `      if (currentNode instanceof _base_stream.BaseStream) {
        const baseStreams = currentNode.getBaseStreams();`,
    replace: `      if (currentNode instanceof _base_stream.BaseStream && !(this.leavingPictures && (0, _primitives.isName)(currentNode.dict?.getRaw("Subtype"), "Image"))) {
        const baseStreams = currentNode.getBaseStreams();`
  },
  {
    why: 'a picture\'s object is made without its bytes; what reads them asks for them',
    find: `  makeSubStream(start, length, dict = null) {
    if (length) {
      if (start + length > this.progressiveDataLength) {`,
    replace: `  makeSubStream(start, length, dict = null) {
    if (length) {
      if (start + length > this.progressiveDataLength && dict?.getRaw?.("Subtype")?.name !== "Image") {`
  },
  {
    why: 'a page\'s resources can be read without their pictures\' bytes',
    find: `  loadResources(keys) {
    if (!this.resourcesPromise) {
      this.resourcesPromise = this.pdfManager.ensure(this, "resources");
    }
    return this.resourcesPromise.then(() => {
      const objectLoader = new _object_loader.ObjectLoader(this.resources, keys, this.xref);`,
    replace: `  loadResources(keys, leavingPictures = false) {
    if (!this.resourcesPromise) {
      this.resourcesPromise = this.pdfManager.ensure(this, "resources");
    }
    return this.resourcesPromise.then(() => {
      const objectLoader = new _object_loader.ObjectLoader(this.resources, keys, this.xref, leavingPictures);`
  },
  {
    why: 'drawing a page reads its pictures as it draws them, and knows the page\'s size',
    find: `    const contentStreamPromise = this.getContentStream(handler);
    const resourcesPromise = this.loadResources(["ColorSpace", "ExtGState", "Font", "Pattern", "Properties", "Shading", "XObject"]);`,
    replace: `    task.pageArea = Math.abs((this.view[2] - this.view[0]) * (this.view[3] - this.view[1]));
    const contentStreamPromise = this.getContentStream(handler);
    const resourcesPromise = this.loadResources(["ColorSpace", "ExtGState", "Font", "Pattern", "Properties", "Shading", "XObject"], true);`
  },
  {
    why: 'a page\'s text needs none of its pictures',
    find: `    const resourcesPromise = this.loadResources(["ExtGState", "Font", "Properties", "XObject"]);
    const dataPromises = Promise.all([contentStreamPromise, resourcesPromise]);
    return dataPromises.then(([contentStream]) => {`,
    replace: `    const resourcesPromise = this.loadResources(["ExtGState", "Font", "Properties", "XObject"], true);
    const dataPromises = Promise.all([contentStreamPromise, resourcesPromise]);
    return dataPromises.then(([contentStream]) => {`
  },
  {
    why: 'an object not where the table tells is looked for by its header, as the file\'s bytes have it',
    find: `  fetchUncompressed(ref, xrefEntry, suppressEncryption = false) {
    const gen = ref.gen;
    let num = ref.num;`,
    replace: `  fetchUncompressed(ref, xrefEntry, suppressEncryption = false) {
    try {
      return this.fetchUncompressedAt(ref, xrefEntry, suppressEncryption);
    } catch (ex) {
      if (ex instanceof _core_utils.MissingDataException) {
        throw ex;
      }
      const found = this.foundByHeader(ref);
      if (!found || found.offset === xrefEntry.offset) {
        throw ex;
      }
      (0, _util.warn)(\`fetchUncompressed - "\${ref}" is not where the table tells: found by its header.\`);
      this.entries[ref.num] = found;
      return this.fetchUncompressedAt(ref, found, suppressEncryption);
    }
  }
  foundByHeader(ref) {
    if (!this.headers) {
      const stream = this.stream;
      if (!stream.isDataLoaded) {
        throw new _core_utils.MissingDataException(stream.start, stream.end);
      }
      this.headers = objectHeaders(stream.getByteRange(stream.start, stream.end));
    }
    const found = this.headers.get(ref.num);
    return found && found.gen === ref.gen ? {
      offset: found.offset,
      gen: found.gen,
      uncompressed: true
    } : null;
  }
  fetchUncompressedAt(ref, xrefEntry, suppressEncryption = false) {
    const gen = ref.gen;
    let num = ref.num;`
  },
  {
    why: 'a tiling pattern names its object, so that the page draws its cell once',
    find: `  return ["TilingPattern", color, operatorList, matrix, bbox, xstep, ystep, paintType, tilingType];`,
    replace: `  return ["TilingPattern", color, operatorList, matrix, bbox, xstep, ystep, paintType, tilingType, dict.objId || null];`
  },
  {
    why: 'the finding of objects by their headers',
    find: `class XRef {
  constructor(stream, pdfManager) {`,
    replace: XREF_HELPERS + `class XRef {
  constructor(stream, pdfManager) {`
  },
  {
    why: 'the drawing has the modules and the bounds it needs for that',
    find: `var _image = __w_pdfjs_require__(63);
const DefaultPartialEvaluatorOptions = Object.freeze({`,
    replace: `var _image = __w_pdfjs_require__(63);
var _object_loader = __w_pdfjs_require__(${moduleNumber(source, '_object_loader')});
var _jpeg_stream = __w_pdfjs_require__(${moduleNumber(source, '_jpeg_stream')});
function jpegHeader(bytes) {
  const header = {
    jfif: false,
    exif: false,
    adobe: undefined,
    frame: 0,
    precision: 0,
    ids: []
  };
  let at = 2;
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) {
    return null;
  }
  while (at + 4 <= bytes.length) {
    if (bytes[at] !== 0xff) {
      return null;
    }
    const marker = bytes[at + 1];
    if (marker === 0xff) {
      at++;
      continue;
    }
    const length = bytes[at + 2] << 8 | bytes[at + 3];
    const body = at + 4;
    if (length < 2 || body + length - 2 > bytes.length) {
      return null;
    }
    const says = text => {
      for (let i = 0; i < text.length; i++) {
        if (bytes[body + i] !== text.charCodeAt(i)) {
          return false;
        }
      }
      return true;
    };
    if (marker === 0xe0 && says("JFIF\\0")) {
      header.jfif = true;
    } else if (marker === 0xe1 && says("Exif\\0")) {
      header.exif = true;
    } else if (marker === 0xee && length >= 14 && says("Adobe")) {
      header.adobe = bytes[body + 11];
    } else if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      header.frame = marker;
      header.precision = bytes[body];
      const count = bytes[body + 5];
      for (let i = 0; i < count; i++) {
        header.ids.push(bytes[body + 6 + i * 3]);
      }
      return header;
    }
    at = body + length - 2;
  }
  return null;
}
async function pictureAtHand(xref, raw) {
  if (!(raw instanceof _primitives.Ref) || xref.stream.isDataLoaded) {
    return;
  }
  try {
    // A range that came and still leaves the object missing will never
    // complete it: the picture is then left to the page's own reading.
    let asked = "";
    for (let tries = 0; tries < 64; tries++) {
      let object;
      try {
        object = xref.fetch(raw);
      } catch (ex) {
        if (!(ex instanceof _core_utils.MissingDataException)) {
          return;
        }
        const range = ex.begin + "-" + ex.end;
        if (range === asked) {
          return;
        }
        asked = range;
        await xref.stream.manager.requestRange(ex.begin, ex.end);
        continue;
      }
      if (object instanceof _base_stream.BaseStream && (0, _primitives.isName)(object.dict.getRaw("Subtype"), "Image")) {
        await _object_loader.ObjectLoader.loadWhole(object, xref);
      }
      return;
    }
  } catch (ex) {}
}
// The most pixels of a progressive JPEG the browser decodes: it holds all
// of such a picture's coefficients while it decodes, whatever the size it
// decodes it at. Any other it decodes no larger than its own bound.
const PROGRESSIVE_PIXELS = 1 << 25;
// A JPEG the browser decodes exactly as the viewer would (8-bit grey or
// RGB, no decode array, no colour transform of the document's own): its
// bytes; null for any other.
function browserJpeg(image) {
  if (typeof createImageBitmap !== "function" || typeof Blob !== "function" || !(image instanceof _jpeg_stream.JpegStream)) {
    return null;
  }
  const dict = image.dict;
  const colorSpace = dict.get("CS", "ColorSpace");
  const bits = dict.get("BPC", "BitsPerComponent");
  const components = (0, _primitives.isName)(colorSpace, "DeviceRGB") ? 3 : (0, _primitives.isName)(colorSpace, "DeviceGray") ? 1 : 0;
  if (!components || bits !== undefined && bits !== 8 || dict.has("D") || dict.has("Decode") || dict.has("DP") || dict.has("DecodeParms")) {
    return null;
  }
  const bytes = image.bytes;
  const header = jpegHeader(bytes);
  if (!header || header.exif || header.precision !== 8 || header.ids.length !== components || ![0xc0, 0xc1, 0xc2].includes(header.frame)) {
    return null;
  }
  if (components === 3 && (header.adobe !== undefined && header.adobe !== 0 && header.adobe !== 1 || header.jfif && header.adobe === 0)) {
    return null;
  }
  if (header.frame === 0xc2 && dict.get("W", "Width") * dict.get("H", "Height") > PROGRESSIVE_PIXELS) {
    return null;
  }
  return bytes;
}
// Decoded by the browser, at \`size\` when given.
function browserDecodedJpeg(image, size) {
  const bytes = browserJpeg(image);
  if (!bytes) {
    return Promise.resolve(null);
  }
  const options = {
    colorSpaceConversion: "none",
    premultiplyAlpha: "none"
  };
  if (size) {
    options.resizeWidth = size.width;
    options.resizeHeight = size.height;
    options.resizeQuality = "medium";
  }
  return createImageBitmap(new Blob([bytes], {
    type: "image/jpeg"
  }), options).then(bitmap => bitmap, () => null);
}` + EVALUATOR_HELPERS + `const DefaultPartialEvaluatorOptions = Object.freeze({`
  },
  {
    why: 'a picture a page draws is read first, and the page drawing it given a picture it cannot read, told',
    find: `                args = null;
                continue;
              }
            }
            next(new Promise(function (resolveXObject, rejectXObject) {`,
    replace: `                args = null;
                continue;
              }
            }
            next(pictureAtHand(xref, isValidName ? xobjs.getRaw(name) : null).then(() => new Promise(function (resolveXObject, rejectXObject) {`
  },
  {
    why: 'the end of that reading',
    find: `              if (self.options.ignoreErrors) {
                self.handler.send("UnsupportedFeature", {
                  featureId: _util.UNSUPPORTED_FEATURES.errorXObject
                });
                (0, _util.warn)(\`getOperatorList - ignoring XObject: "\${reason}".\`);
                return;
              }
              throw reason;
            }));`,
    replace: `              if (reason instanceof PageCut) {
                throw reason;
              }
              if (self.options.ignoreErrors) {
                self.handler.send("UnsupportedFeature", {
                  featureId: _util.UNSUPPORTED_FEATURES.errorXObject
                });
                tellPage(self, task, "pictureUnread");
                (0, _util.warn)(\`getOperatorList - ignoring XObject: "\${reason}".\`);
                return;
              }
              throw reason;
            })));`
  },
  {
    why: 'a picture is drawn where it is drawn',
    find: `                self.buildPaintImageXObject({
                  resources,
                  image: xobj,
                  operatorList,
                  cacheKey: name,
                  localImageCache,
                  localColorSpaceCache
                }).then(resolveXObject, rejectXObject);`,
    replace: `                self.buildPaintImageXObject({
                  resources,
                  image: xobj,
                  operatorList,
                  cacheKey: name,
                  localImageCache,
                  localColorSpaceCache,
                  task,
                  ctm: stateManager.state.ctm
                }).then(resolveXObject, rejectXObject);`
  },
  {
    why: 'and so is a picture inside the page\'s content',
    find: `            next(self.buildPaintImageXObject({
              resources,
              image: args[0],
              isInline: true,
              operatorList,
              cacheKey,
              localImageCache,
              localColorSpaceCache
            }));`,
    replace: `            next(self.buildPaintImageXObject({
              resources,
              image: args[0],
              isInline: true,
              operatorList,
              cacheKey,
              localImageCache,
              localColorSpaceCache,
              task,
              ctm: stateManager.state.ctm
            }));`
  },
  {
    why: 'a picture\'s bytes are at hand when it is drawn, however it was reached',
    find: `    localImageCache,
    localColorSpaceCache
  }) {
    const dict = image.dict;
    const imageRef = dict.objId;
    const w = dict.get("W", "Width");
    const h = dict.get("H", "Height");`,
    replace: `    localImageCache,
    localColorSpaceCache,
    task = null,
    ctm = null
  }) {
    if (!isInline) {
      await _object_loader.ObjectLoader.loadWhole(image, this.xref);
    }
    const dict = image.dict;
    const imageRef = dict.objId;
    const w = dict.get("W", "Width");
    const h = dict.get("H", "Height");`
  },
  {
    why: 'a picture drawn counts what it covers; one too large to decode, unless it can be drawn scaled, is left out, and told',
    find: `    const maxImageSize = this.options.maxImageSize;
    if (maxImageSize !== -1 && w * h > maxImageSize) {
      const msg = "Image exceeded maximum allowed size and was removed.";`,
    replace: `    const maxImageSize = this.options.maxImageSize;
    if (maxImageSize !== -1 && w * h > maxImageSize && !pictureScalable(image, w, h)) {
      tellPage(this, task, "pictureLeftOut");
      const msg = "Image exceeded maximum allowed size and was removed.";`
  },
  {
    why: 'a picture a page draws again is decoded once for the page, at the size it is kept at',
    find: `    let objId = \`img_\${this.idFactory.createObjId()}\`,
      cacheGlobally = false;`,
    replace: `    const size = pictureSize(task, w, h, ctm);
    const keptAs = task && imageRef ? imageRef + "@" + size.width + "x" + size.height : null;
    const kept = keptAs && pageWork(task).pictures.get(keptAs);
    if (kept) {
      operatorList.addDependency(kept.objId);
      operatorList.addImageOps(_util.OPS.paintImageXObject, kept.args, optionalContent);
      return;
    }
    let objId = \`img_\${this.idFactory.createObjId()}\`,
      cacheGlobally = false;`
  },
  {
    why: 'a picture is decoded in turn, at the size it is kept at, within what its page has left',
    find: `    operatorList.addDependency(objId);
    args = [objId, w, h];
    _image.PDFImage.buildImage({
      xref: this.xref,
      res: resources,
      image,
      isInline,
      pdfFunctionFactory: this._pdfFunctionFactory,
      localColorSpaceCache
    }).then(imageObj => {
      imgData = imageObj.createImageData(false);
      if (cacheKey && imageRef && cacheGlobally) {
        this.globalImageCache.addByteSize(imageRef, imgData.data.length);
      }
      return this._sendImgData(objId, imgData, cacheGlobally);
    }).catch(reason => {
      (0, _util.warn)(\`Unable to decode image "\${objId}": "\${reason}".\`);
      return this._sendImgData(objId, null, cacheGlobally);
    });`,
    replace: `    operatorList.addDependency(objId);
    args = [objId, w, h];
    if (keptAs) {
      pageWork(task).pictures.set(keptAs, {
        objId,
        args
      });
    }
    const held = takePixels(task, size);
    if (!held) {
      tellPage(this, task, "pictureLeftOut");
    }
    (held ? inTurn(task, w * h, () => decodedPicture(this, image, held, {
      resources,
      isInline,
      localColorSpaceCache,
      masked: !!(softMask || mask),
      task,
      w,
      h
    })) : Promise.resolve(null)).then(imgData => {
      if (imgData && cacheKey && imageRef && cacheGlobally) {
        this.globalImageCache.addByteSize(imageRef, imgData.bitmap ? imgData.width * imgData.height * 4 : imgData.data.length);
      }
      return this._sendImgData(objId, imgData, cacheGlobally);
    }).catch(reason => {
      (0, _util.warn)(\`Unable to decode image "\${objId}": "\${reason}".\`);
      tellPage(this, task, "pictureUnread");
      return this._sendImgData(objId, null, cacheGlobally);
    });`
  }
];

const displayChanges = () => [
  {
    why: 'a picture the browser decoded is drawn from its bitmap',
    find: `    if (typeof HTMLElement === "function" && imgData instanceof HTMLElement || !imgData.data) {
      imgToPaint = imgData;
    } else {`,
    replace: `    if (typeof HTMLElement === "function" && imgData instanceof HTMLElement || !imgData.data) {
      imgToPaint = imgData.bitmap || imgData;
    } else {`
  },
  {
    why: 'a tiling pattern knows its object',
    find: `    this.tilingType = IR[8];
    this.color = color;`,
    replace: `    this.tilingType = IR[8];
    this.objId = IR[9] || null;
    this.color = color;`
  },
  {
    why: 'a page draws the cell of each of its tiling patterns once, however many paths it paints with it',
    find: `    const temporaryPatternCanvas = this.createPatternCanvas(owner);
    let domMatrix = new DOMMatrix(matrix);
    domMatrix = domMatrix.translate(temporaryPatternCanvas.offsetX, temporaryPatternCanvas.offsetY);
    domMatrix = domMatrix.scale(1 / temporaryPatternCanvas.scaleX, 1 / temporaryPatternCanvas.scaleY);
    const pattern = ctx.createPattern(temporaryPatternCanvas.canvas, "repeat");`,
    replace: `    const cells = owner.patternCells || (owner.patternCells = new Map());
    const key = this.objId ? [this.objId, this.color, this.paintType === PaintType.COLORED ? [this.ctx.fillStyle, this.ctx.strokeStyle] : "", this.baseTransform, owner.groupLevel].join("|") : null;
    let cell = key && cells.get(key);
    if (!cell) {
      const temporaryPatternCanvas = this.createPatternCanvas(owner);
      cell = {
        pattern: ctx.createPattern(temporaryPatternCanvas.canvas, "repeat"),
        offsetX: temporaryPatternCanvas.offsetX,
        offsetY: temporaryPatternCanvas.offsetY,
        scaleX: temporaryPatternCanvas.scaleX,
        scaleY: temporaryPatternCanvas.scaleY
      };
      if (key) {
        cells.set(key, cell);
      }
    }
    let domMatrix = new DOMMatrix(matrix);
    domMatrix = domMatrix.translate(cell.offsetX, cell.offsetY);
    domMatrix = domMatrix.scale(1 / cell.scaleX, 1 / cell.scaleY);
    const pattern = cell.pattern;`
  },
  {
    why: 'a page\'s drawing tells the scale it is drawn at, and a drawing at another scale is another',
    find: `    const intentArgs = this._transport.getRenderingIntent(intent, annotationMode);
    this.pendingCleanup = false;`,
    replace: `    const intentArgs = this._transport.getRenderingIntent(intent, annotationMode);
    intentArgs.drawnScale = viewport.scale * (transform ? Math.hypot(transform[0], transform[1]) : 1);
    intentArgs.cacheKey += "@" + intentArgs.drawnScale;
    this.pendingCleanup = false;`
  },
  {
    why: 'the scale goes with the ask for the page\'s drawing',
    find: `  _pumpOperatorList({
    renderingIntent,
    cacheKey
  }) {
    const readableStream = this._transport.messageHandler.sendWithStream("GetOperatorList", {
      pageIndex: this._pageIndex,
      intent: renderingIntent,
      cacheKey,`,
    replace: `  _pumpOperatorList({
    renderingIntent,
    cacheKey,
    drawnScale
  }) {
    const readableStream = this._transport.messageHandler.sendWithStream("GetOperatorList", {
      pageIndex: this._pageIndex,
      intent: renderingIntent,
      cacheKey,
      drawnScale,`
  },
  {
    why: 'a long drawing lets the page\'s other work run between its slices',
    find: `      Promise.resolve().then(this._nextBound).catch(this._cancelBound);`,
    replace: `      aTurnLater().then(this._nextBound).catch(this._cancelBound);`
  },
  {
    why: 'a slice of a drawing is so many operations at most, whatever the page\'s clock says',
    find: `      if (chunkOperations && ++steps > EXECUTION_STEPS) {
        if (Date.now() > endTime) {`,
    replace: `      if (chunkOperations && ++steps > EXECUTION_STEPS) {
        if (Date.now() > endTime || i - (executionStartIdx || 0) > SLICE_OPERATIONS) {`
  },
  {
    why: 'how many',
    find: `const EXECUTION_STEPS = 10;`,
    replace: `const EXECUTION_STEPS = 10;
const SLICE_OPERATIONS = 4096;`
  },
  {
    why: 'what that waits for: a message, not a timer, which the page\'s clock may hold',
    find: `class InternalRenderTask {`,
    replace: A_TURN_LATER + `class InternalRenderTask {`
  }
];

function changed(name, source) {
  const version = viewerVersion(source);
  if (version !== VIEWER_VERSION)
    throw new Error(name + ' is the viewer ' + version + '; these changes take the viewer ' + VIEWER_VERSION +
                    ' (libjs-pdf 2.14.305)');
  const changes = name === 'pdf.worker.js' ? workerChanges(source) : name === 'pdf.js' ? displayChanges(source) : [];
  for (const change of changes) {
    const count = change.count || 1;
    if (source.split(change.find).length - 1 !== count)
      throw new Error(name + ': the text to change (' + change.why + ') is not there ' +
                      (count === 1 ? 'once' : count + ' times'));
    source = source.split(change.find).join(change.replace);
  }
  return source;
}

try {
  // The build asks which version the changes take, to say so.
  if (process.argv[2] === '--takes') {
    console.log(VIEWER_VERSION);
    process.exit(0);
  }
  const [out, ...scripts] = process.argv.slice(2);
  if (!out || scripts.length === 0) throw new Error('usage: change-pdf-viewer.cjs OUT-FOLDER SCRIPT...');
  fs.mkdirSync(out, { recursive: true });
  for (const script of scripts) {
    const name = path.basename(script);
    const target = path.join(out, name);
    fs.writeFileSync(target + '.part', changed(name, fs.readFileSync(script, 'utf8')));
    fs.renameSync(target + '.part', target);
  }
} catch (error) {
  console.error('change-pdf-viewer: ' + error.message);
  process.exit(1);
}
