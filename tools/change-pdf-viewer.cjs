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
// decoded by the browser, several times faster than the viewer's own decoder,
// up to a size (beyond it the browser holds too much for it). A picture too
// large to decode within the page's memory is left out, and the page told.
//
// No document holds the page: a page's drawing and the reading of its text
// each cost at most so many steps, however far its forms and patterns fan
// out, and what lies past them is left out, the page told. A long drawing
// lets the page's other work run between its slices.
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
class PageCut extends Error {}
function pageWork(task) {
  if (!task.work) {
    task.work = {
      steps: PAGE_STEPS,
      nesting: 0,
      told: new Set()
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
// A task of the page's, after what waits now: a message, not a timer, which
// the page's clock may hold.
function aTurnLater() {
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
// Whether the page's work has had its slot: SLOT_STEPS of its steps since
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
    // The page draws each pattern's cell once, and holds it.
    const cell = cellPixels(task, patternDict);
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
    why: 'a tiling pattern names its object, so that the page draws its cell once',
    find: `  return ["TilingPattern", color, operatorList, matrix, bbox, xstep, ystep, paintType, tilingType];`,
    replace: `  return ["TilingPattern", color, operatorList, matrix, bbox, xstep, ystep, paintType, tilingType, dict.objId || null];`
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
// The most pixels of a picture the browser decodes: it holds several times
// more for one than the viewer's own decoder does, which decodes a larger.
const BROWSER_PICTURE_PIXELS = 1 << 24;
function browserDecodedJpeg(image) {
  if (typeof createImageBitmap !== "function" || typeof Blob !== "function" || !(image instanceof _jpeg_stream.JpegStream)) {
    return Promise.resolve(null);
  }
  const no = () => Promise.resolve(null);
  const dict = image.dict;
  if (dict.get("W", "Width") * dict.get("H", "Height") > BROWSER_PICTURE_PIXELS) {
    return no();
  }
  const colorSpace = dict.get("CS", "ColorSpace");
  const bits = dict.get("BPC", "BitsPerComponent");
  const components = (0, _primitives.isName)(colorSpace, "DeviceRGB") ? 3 : (0, _primitives.isName)(colorSpace, "DeviceGray") ? 1 : 0;
  if (!components || bits !== undefined && bits !== 8 || dict.has("D") || dict.has("Decode") || dict.has("DP") || dict.has("DecodeParms")) {
    return no();
  }
  const bytes = image.bytes;
  const header = jpegHeader(bytes);
  if (!header || header.exif || header.precision !== 8 || header.ids.length !== components || ![0xc0, 0xc1, 0xc2].includes(header.frame)) {
    return no();
  }
  if (components === 3 && (header.adobe !== undefined && header.adobe !== 0 && header.adobe !== 1 || header.jfif && header.adobe === 0)) {
    return no();
  }
  return createImageBitmap(new Blob([bytes], {
    type: "image/jpeg"
  }), {
    colorSpaceConversion: "none",
    premultiplyAlpha: "none"
  }).then(bitmap => bitmap, () => null);
}` + EVALUATOR_HELPERS + `const DefaultPartialEvaluatorOptions = Object.freeze({`
  },
  {
    why: 'a picture a page draws is read first',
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
                (0, _util.warn)(\`getOperatorList - ignoring XObject: "\${reason}".\`);
                return;
              }
              throw reason;
            })));`
  },
  {
    why: 'a picture\'s bytes are at hand when it is drawn, however it was reached',
    find: `    const dict = image.dict;
    const imageRef = dict.objId;
    const w = dict.get("W", "Width");
    const h = dict.get("H", "Height");`,
    replace: `    if (!isInline) {
      await _object_loader.ObjectLoader.loadWhole(image, this.xref);
    }
    const dict = image.dict;
    const imageRef = dict.objId;
    const w = dict.get("W", "Width");
    const h = dict.get("H", "Height");`
  },
  {
    why: 'a picture too large to decode is left out, and told',
    find: `    const maxImageSize = this.options.maxImageSize;
    if (maxImageSize !== -1 && w * h > maxImageSize) {
      const msg = "Image exceeded maximum allowed size and was removed.";`,
    replace: `    const maxImageSize = this.options.maxImageSize;
    if (maxImageSize !== -1 && w * h > maxImageSize) {
      this.handler.send("UnsupportedFeature", {
        featureId: "pictureLeftOut:" + (this.pageIndex + 1)
      });
      const msg = "Image exceeded maximum allowed size and was removed.";`
  },
  {
    why: 'a JPEG the browser decodes as the viewer would is the browser\'s to decode',
    find: `    operatorList.addDependency(objId);
    args = [objId, w, h];
    _image.PDFImage.buildImage({`,
    replace: `    operatorList.addDependency(objId);
    args = [objId, w, h];
    (softMask || mask ? Promise.resolve(null) : Promise.resolve().then(() => browserDecodedJpeg(image))).then(bitmap => {
      if (!bitmap) {
        return false;
      }
      if (cacheKey && imageRef && cacheGlobally) {
        this.globalImageCache.addByteSize(imageRef, bitmap.width * bitmap.height * 4);
      }
      this._sendImgData(objId, {
        width: bitmap.width,
        height: bitmap.height,
        interpolate: dict.get("I", "Interpolate"),
        bitmap,
        data: null
      }, cacheGlobally);
      return true;
    }, () => false).then(sent => sent || _image.PDFImage.buildImage({`
  },
  {
    why: 'the end of the viewer\'s own decoding, now the other way',
    find: `      (0, _util.warn)(\`Unable to decode image "\${objId}": "\${reason}".\`);
      return this._sendImgData(objId, null, cacheGlobally);
    });`,
    replace: `      (0, _util.warn)(\`Unable to decode image "\${objId}": "\${reason}".\`);
      return this._sendImgData(objId, null, cacheGlobally);
    }));`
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
    replace: `function aTurnLater() {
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
class InternalRenderTask {`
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
