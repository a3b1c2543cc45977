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
    why: 'a form drawn within itself is left out there',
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
    if (id) {
      drawing.add(id);
    }
    try {
      await this.buildFormXObjectOnce(resources, xobj, smask, operatorList, task, initialState, localColorSpaceCache);
    } finally {
      drawing.delete(id);
    }
  }
  async buildFormXObjectOnce(resources, xobj, smask, operatorList, task, initialState, localColorSpaceCache) {
    const dict = xobj.dict;
    const matrix = dict.getArray("Matrix");`
  },
  {
    why: 'a pattern drawn within itself is left out there',
    find: `  handleTilingType(fn, color, resources, pattern, patternDict, operatorList, task, localTilingPatternCache) {
    const tilingOpList = new _operator_list.OperatorList();`,
    replace: `  handleTilingType(fn, color, resources, pattern, patternDict, operatorList, task, localTilingPatternCache) {
    const tilingOpList = new _operator_list.OperatorList();
    tilingOpList.formsDrawing = new Set(operatorList.formsDrawing || []);
    if (patternDict.objId && tilingOpList.formsDrawing.has(patternDict.objId)) {
      (0, _util.warn)(\`handleTilingType - a pattern drawn within itself: "\${patternDict.objId}".\`);
      return Promise.resolve();
    }
    if (patternDict.objId) {
      tilingOpList.formsDrawing.add(patternDict.objId);
    }`
  },
  {
    why: 'the text of a form read within itself is left out there',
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
              if (formId && reading.has(formId)) {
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
                if (!sinkWrapper.enqueueInvoked) {
                  emptyXObjectCache.set(name, xobj.dict.objId, true);
                }
                resolveXObject();
              }, function (reason) {
                reading.delete(formId);
                rejectXObject(reason);
              });`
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
    why: 'drawing a page reads its pictures as it draws them',
    find: `    const resourcesPromise = this.loadResources(["ColorSpace", "ExtGState", "Font", "Pattern", "Properties", "Shading", "XObject"]);`,
    replace: `    const resourcesPromise = this.loadResources(["ColorSpace", "ExtGState", "Font", "Pattern", "Properties", "Shading", "XObject"], true);`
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
    why: 'the drawing has the modules it needs for that',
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
}
const DefaultPartialEvaluatorOptions = Object.freeze({`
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
    find: `                (0, _util.warn)(\`getOperatorList - ignoring XObject: "\${reason}".\`);
                return;
              }
              throw reason;
            }));`,
    replace: `                (0, _util.warn)(\`getOperatorList - ignoring XObject: "\${reason}".\`);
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
  }
];

function changed(name, source) {
  const version = viewerVersion(source);
  if (version !== VIEWER_VERSION)
    throw new Error(name + ' is the viewer ' + version + '; these changes take the viewer ' + VIEWER_VERSION +
                    ' (libjs-pdf 2.14.305)');
  const changes = name === 'pdf.worker.js' ? workerChanges(source) : name === 'pdf.js' ? displayChanges(source) : [];
  for (const change of changes) {
    const at = source.indexOf(change.find);
    if (at < 0 || source.indexOf(change.find, at + 1) >= 0)
      throw new Error(name + ': the text to change (' + change.why + ') is not there once');
    source = source.slice(0, at) + change.replace + source.slice(at + change.find.length);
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
