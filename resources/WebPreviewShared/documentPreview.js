// What both preview pages share: the kinds they show and how, the download
// ticket of the file service, and the texts of the three locales. A page
// calls DocumentPreview.ticket() and DocumentPreview.show() from its
// PreviewFile.
(function () {
  'use strict';

  var TEXTS = {
    'zh-cn': { loading: '正在加载…', unsupported: '该类型的文档无法在此预览', failed: '加载失败', size: '大小',
               rowsCut: '仅显示前 %d 行', playing: '正在打开播放…',
               leftOut: '此页有图片过大，未能显示', cut: '此页内容过多，未能全部显示',
               unread: '此页有图片无法从文件中读取，未能显示' },
    'zh-tw': { loading: '正在載入…', unsupported: '該類型的文件無法在此預覽', failed: '載入失敗', size: '大小',
               rowsCut: '僅顯示前 %d 列', playing: '正在開啟播放…',
               leftOut: '此頁有圖片過大，未能顯示', cut: '此頁內容過多，未能全部顯示',
               unread: '此頁有圖片無法從檔案中讀取，未能顯示' },
    'en-us': { loading: 'Loading…', unsupported: 'This kind of document cannot be previewed here', failed: 'Loading failed',
               size: 'Size', rowsCut: 'Only the first %d rows are shown', playing: 'Opening the player…',
               leftOut: 'A picture on this page is too large to show',
               cut: 'This page holds more than can be drawn; part of it is not shown',
               unread: 'A picture on this page cannot be read from the file' }
  };
  var KINDS = {};
  function kinds(kind, list) { list.forEach(function (type) { KINDS[type] = kind; }); }
  kinds('text', ['txt', 'log', 'md', 'json', 'xml', 'ini', 'conf', 'c', 'h', 'cpp', 'js', 'css', 'py', 'sh',
                 'html', 'htm']);
  kinds('csv', ['csv']);
  kinds('image', ['png', 'jpg', 'jpeg', 'gif', 'bmp', 'webp']);
  kinds('pdf', ['pdf']);
  kinds('office', ['doc', 'docx', 'dot', 'dotx', 'docm', 'xls', 'xlsx', 'xlsm', 'xlt', 'xltx', 'ppt', 'pptx', 'pps',
                   'ppsx', 'pot', 'potx', 'rtf', 'odt', 'ods', 'odp', 'wps', 'et', 'dps']);
  var IMAGE_TYPES = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', bmp: 'image/bmp',
                      webp: 'image/webp' };
  // The application converts office documents to PDF on the device and
  // answers this address with the copy.
  var CONVERTED_PDF = 'corvane-pdf://document';
  var CSV_ROW_LIMIT = 1000;
  // A PDF larger than its first answer is read in ranges as its pages need
  // them, none larger than a range answer: what the page is handed, and what
  // it holds, does not grow with the document.
  var PDF_FIRST_BYTES = 1 << 20;
  var PDF_RANGE_BYTES = 1 << 20;
  // The most pixels of a picture the viewer decodes whole (5,792 by 5,792,
  // some 450 MB of the browser's at most): a larger one is drawn scaled where
  // it can be decoded a part at a time, else left out of its page, which
  // says so.
  var PDF_PICTURE_PIXELS = 1 << 25;
  // What the viewer tells of a page it could not draw whole, by its word.
  var PAGE_NOTES = { pictureLeftOut: 'leftOut', pageCut: 'cut', pictureUnread: 'unread' };
  // Pages drawn at once: the others wait their turn, so that what the
  // document holds drawing stays that of a few pages.
  var PAGES_AT_ONCE = 2;
  // The most pieces of a page's text laid over it to be chosen.
  var TEXT_PIECES = 20000;

  var objectURL = null;
  var openPDF = null;
  var libraryLoading = null;

  function extensionOf(name) {
    var dot = name.lastIndexOf('.');
    return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  }

  function kindOf(name) { return KINDS[extensionOf(String(name))] || null; }

  function textsFor(locale) { return TEXTS[String(locale || '').toLowerCase()] || null; }

  // An error whose message is what the page shows.
  function shown(message) { return new Error(message); }

  // What a page shows for a failure: its own failure text, with what the
  // server said; never the browser's words for a fetch or a script.
  function failureText(error, texts) {
    var message = error && error.message ? String(error.message) : '';
    return message.indexOf(texts.failed) === 0 ? message : texts.failed;
  }

  function failure(texts, answer, status) {
    var message = answer && (answer.errmsg || answer.causemsg);
    var code = answer && answer.errcode;
    return shown(texts.failed + (code ? ' (' + code + ')' : status ? ' (' + status + ')' : '') +
                 (message ? ': ' + message : ''));
  }

  function serviceURL(settings, method, withUserID) {
    var base = String(settings.host).replace(/\/+$/, '');
    var port = Number(settings.VLSPPort);
    if (port > 0) base += ':' + port;
    return base + '/v1/file?method=' + encodeURIComponent(method) +
        (withUserID ? '&userid=' + encodeURIComponent(settings.userid) : '') +
        '&tokenid=' + encodeURIComponent(settings.tokenid);
  }

  // The file service's download ticket of the document.
  function ticket(settings, docid, withUserID, texts) {
    var host = '';
    try { host = new URL(settings.host).hostname; } catch (e) { host = ''; }
    return fetch(serviceURL(settings, 'osdownload', withUserID), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ docid: docid, authtype: 'QUERY_STRING', reqhost: host,
                             usehttps: /^https:/i.test(settings.host) ? 1 : 0 }),
      cache: 'no-store',
      credentials: 'omit'
    }).then(function (response) {
      return response.text().then(function (body) {
        var answer = null;
        try { answer = JSON.parse(body); } catch (e) { answer = null; }
        if (!response.ok || !answer || answer.errcode || !Array.isArray(answer.authrequest) ||
            answer.authrequest.length < 2)
          throw failure(texts, answer, response.status);
        return answer;
      });
    });
  }

  // The storage request of a ticket: [verb, address, "Name: value"...],
  // for the bytes [from, to) when they are given.
  function storageFetch(authrequest, from, to) {
    var headers = {};
    authrequest.slice(2).forEach(function (line) {
      var colon = String(line).indexOf(':');
      if (colon > 0) headers[String(line).slice(0, colon).trim()] = String(line).slice(colon + 1).trim();
    });
    if (to !== undefined) headers.Range = 'bytes=' + from + '-' + (to - 1);
    return fetch(String(authrequest[1]), { method: String(authrequest[0]), headers: headers, credentials: 'omit' });
  }

  function storageFetcher(authrequest) {
    return function (from, to) { return storageFetch(authrequest, from, to); };
  }

  // The length a ticket names for the document's own bytes; null when it
  // names none, or when what it points at is a watermarked copy, which is
  // of its own length.
  function ticketLength(answer) {
    if (!answer || Number(answer.need_watermark) === 1 || typeof answer.size !== 'number') return null;
    var size = answer.size;
    return isFinite(size) && size >= 0 && Math.floor(size) === size ? size : null;
  }

  // The document's bytes. With a known length they are asked as that one
  // range, so nothing past the document's end is read, and an answer of
  // another length (a storage's error page answered 200, an empty body) is
  // the failure it is, as the download refuses it.
  function storageRequest(authrequest, texts, length) {
    var ranged = length !== null && length > 0;
    return storageFetch(authrequest, ranged ? 0 : undefined, ranged ? length : undefined).then(function (response) {
      if (!response.ok) throw failure(texts, null, response.status);
      // A whole that says it is of another length is not this document,
      // whatever its first bytes.
      var whole = /\/(\d+)\s*$/.exec(response.headers.get('Content-Range') || '');
      if (length !== null && whole && Number(whole[1]) !== length) throw shown(texts.failed);
      return response.arrayBuffer().then(function (buffer) {
        if (length !== null && buffer.byteLength !== length) throw shown(texts.failed);
        return buffer;
      });
    });
  }

  // The bytes [from, to) of the document, a range answer at a time; an
  // answer shorter than asked is followed by one for the rest.
  function storageRange(fetchRange, from, to, texts) {
    var parts = [], at = from;
    function next() {
      if (at >= to) {
        var whole = new Uint8Array(at - from), offset = 0;
        parts.forEach(function (part) { whole.set(part, offset); offset += part.length; });
        return whole;
      }
      var end = Math.min(to, at + PDF_RANGE_BYTES);
      return fetchRange(at, end).then(function (response) {
        if (!response.ok) throw failure(texts, null, response.status);
        // Where the answer starts: a storage that answers no range sends
        // the whole, one that mends ranges badly another range.
        var told = /^bytes (\d+)-/.exec(response.headers.get('Content-Range') || '');
        var offset = response.status !== 206 ? 0 : told ? Number(told[1]) : at;
        return response.arrayBuffer().then(function (buffer) {
          if (offset > at) throw shown(texts.failed);
          var bytes = new Uint8Array(buffer).subarray(at - offset, end - offset);
          if (!bytes.length) throw shown(texts.failed);
          parts.push(bytes.subarray(0, end - at));
          at += Math.min(bytes.length, end - at);
          return next();
        });
      });
    }
    return Promise.resolve().then(next);
  }

  // A PDF for pdf.js, read through `fetchRange(from, to)`: its bytes when
  // its first answer holds it whole, else a transport that reads the ranges
  // pdf.js asks for, and `failed`, which rejects once one of them cannot be
  // read. The whole length is the one the answer tells (a copy made for the
  // download may differ from the ticket's `size`).
  function pdfSource(fetchRange, size, texts) {
    var told = size;
    return fetchRange(0, PDF_FIRST_BYTES).then(function (response) {
      if (!response.ok) throw failure(texts, null, response.status);
      var whole = /^bytes \d+-\d+\/(\d+)$/.exec(response.headers.get('Content-Range') || '');
      return response.arrayBuffer().then(function (buffer) {
        var first = new Uint8Array(buffer);
        var size = response.status !== 206 ? first.length : whole ? Number(whole[1]) : Number(told) || 0;
        if (size <= first.length) return { data: first.subarray(0, size || first.length) };
        return loadPDFLibrary().then(function () {
          var transport = new pdfjsLib.PDFDataRangeTransport(size, first);
          var fail = null;
          var failed = new Promise(function (resolve, reject) { fail = reject; });
          failed.catch(function () {});
          transport.requestDataRange = function (begin, end) {
            storageRange(fetchRange, begin, Math.min(end, size), texts).then(function (bytes) {
              transport.onDataRange(begin, bytes);
            }, fail);
          };
          return { range: transport, failed: failed };
        });
      });
    });
  }

  // A text file's characters: a byte-order mark names its encoding;
  // without one it is UTF-8 when it reads as UTF-8, else GB 18030.
  function decodeText(buffer) {
    var bytes = new Uint8Array(buffer);
    if (bytes.length >= 2 && bytes[0] === 0xFF && bytes[1] === 0xFE)
      return new TextDecoder('utf-16le').decode(bytes.subarray(2));
    if (bytes.length >= 2 && bytes[0] === 0xFE && bytes[1] === 0xFF)
      return new TextDecoder('utf-16be').decode(bytes.subarray(2));
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (e) {
      return new TextDecoder('gb18030').decode(bytes);
    }
  }

  // Rows of comma-separated fields; a quoted field may hold commas, line
  // breaks and doubled quotes.
  function parseCSV(text, limit) {
    var rows = [], row = [], field = '', quoted = false, i = 0, more = false;
    if (text.charCodeAt(0) === 0xFEFF) i = 1;
    for (; i < text.length; ++i) {
      var c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
        else if (c === '"') quoted = false;
        else field += c;
        continue;
      }
      if (c === '"' && field === '') { quoted = true; continue; }
      if (c === ',') { row.push(field); field = ''; continue; }
      if (c === '\r' || c === '\n') {
        if (c === '\r' && text[i + 1] === '\n') ++i;
        row.push(field); field = '';
        rows.push(row); row = [];
        if (rows.length >= limit) { more = /\S/.test(text.slice(i + 1)); break; }
        continue;
      }
      field += c;
    }
    if (rows.length < limit && (field !== '' || row.length)) { row.push(field); rows.push(row); }
    return { rows: rows, more: more };
  }

  function showText(buffer, content) {
    var pre = document.createElement('pre');
    pre.textContent = decodeText(buffer);
    content.appendChild(pre);
  }

  function showCSV(buffer, content, texts) {
    var parsed = parseCSV(decodeText(buffer), CSV_ROW_LIMIT);
    var table = document.createElement('table');
    table.className = 'sheet';
    parsed.rows.forEach(function (fields, index) {
      var tr = document.createElement('tr');
      fields.forEach(function (text) {
        var cell = document.createElement(index === 0 ? 'th' : 'td');
        cell.textContent = text;
        tr.appendChild(cell);
      });
      table.appendChild(tr);
    });
    content.appendChild(table);
    if (parsed.more) {
      var note = document.createElement('p');
      note.className = 'note';
      note.textContent = texts.rowsCut.replace('%d', String(CSV_ROW_LIMIT));
      content.appendChild(note);
    }
  }

  function showImage(buffer, name, content) {
    objectURL = URL.createObjectURL(new Blob([buffer], { type: IMAGE_TYPES[extensionOf(name)] }));
    var img = document.createElement('img');
    img.alt = name;
    img.src = objectURL;
    content.appendChild(img);
  }

  // Scripts asked for together come in together and run in the order
  // asked.
  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.async = false;
      script.onload = resolve;
      script.onerror = function () { reject(new Error('no ' + src)); };
      document.head.appendChild(script);
    });
  }

  // pdf.js, with its parser run in this page (loaded beside it, so no
  // worker is started).
  function loadPDFLibrary() {
    if (!libraryLoading) {
      libraryLoading = Promise.all([loadScript('pdfjs/pdf.js'), loadScript('pdfjs/pdf.worker.js')]);
      libraryLoading.catch(function () { libraryLoading = null; });
    }
    return libraryLoading;
  }

  // Resolves in a task of its own, after what waits now (the picture's
  // showing among it); a message, not a timer, which the program's clock
  // may hold.
  function nextTask() {
    return new Promise(function (resolve) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () {
        channel.port1.close();
        resolve();
      };
      channel.port2.postMessage(null);
    });
  }

  // `still()` false: the page was let go meanwhile, and what it drew goes
  // with it. `drawn()` is called once its picture is.
  function drawPage(page, box, width, still, drawn) {
    var viewport = page.getViewport({ scale: width / page.getViewport({ scale: 1 }).width });
    var ratio = window.devicePixelRatio || 1;
    box.style.height = Math.round(viewport.height) + 'px';
    var canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.floor(viewport.width * ratio));
    canvas.height = Math.max(1, Math.floor(viewport.height * ratio));
    canvas.style.width = viewport.width + 'px';
    canvas.style.height = viewport.height + 'px';
    box.appendChild(canvas);
    // Drawn whole in one go ("print"), not paced by animation frames, which
    // the program's clock may hold.
    var task = page.render({ canvasContext: canvas.getContext('2d'), viewport: viewport, intent: 'print',
                             transform: ratio !== 1 ? [ratio, 0, 0, ratio, 0, 0] : null });
    box.cancelDrawing = function () { task.cancel(); };
    return task.promise
      .then(function () {
        if (!still()) return null;
        // The picture is what the person reads: the page is drawn, and is
        // shown before the work of its text (which comes over it after)
        // holds the page.
        box.setAttribute('data-drawn', 'true');
        drawn();
        return nextTask();
      })
      .then(function () { return still() ? page.getTextContent() : null; })
      .then(function (textContent) {
        if (!textContent || !still()) return null;
        if (textContent.items.length > TEXT_PIECES) textContent.items = textContent.items.slice(0, TEXT_PIECES);
        // The page's text over its picture, transparent, so it can be chosen.
        var layer = document.createElement('div');
        layer.className = 'pdf-text';
        box.appendChild(layer);
        return pdfjsLib.renderTextLayer({ textContent: textContent, container: layer, viewport: viewport,
                                         textDivs: [] }).promise;
      })
      .then(function () {
        if (!still()) return;
        box.setAttribute('data-text', 'true');
        page.cleanup();
      }, function (error) {
        if (!still()) return;
        // A page whose picture is shown stays shown without its text.
        if (box.getAttribute('data-drawn') !== 'true') throw error;
        box.setAttribute('data-text', 'failed');
        page.cleanup();
      });
  }

  // Work started at most `count` at once, the rest in the order asked; each
  // ends its turn when it ends, or sooner by calling what it is handed.
  function inTurns(count) {
    var running = 0, waiting = [];
    function next() {
      while (running < count && waiting.length) {
        running++;
        waiting.shift()();
      }
    }
    return function (job) {
      return new Promise(function (resolve, reject) {
        waiting.push(function () {
          var ended = false;
          var end = function () {
            if (ended) return;
            ended = true;
            running--;
            next();
          };
          Promise.resolve().then(function () { return job(end); }).then(function (value) {
            end();
            resolve(value);
          }, function (error) {
            end();
            reject(error);
          });
        });
        next();
      });
    };
  }

  // The pages one under another at the content's width: the first at once,
  // each other one as it comes near the screen, a few drawn at a time; one
  // far from it again (two screens and more) is let go, its drawing and what
  // the viewer holds of it, and drawn anew should it come near once more.
  // The preview counts as shown once the first page's picture is drawn. A
  // page that cannot be read (a range of the document that could not be had)
  // shows the failure text; one the viewer could not draw whole says why.
  function showPDF(source, content, current, texts) {
    var tell = null;
    var shownFirst = loadPDFLibrary().then(function () {
      var options = { isEvalSupported: false, disableAutoFetch: true, disableStream: true, useSystemFonts: true,
                      maxImageSize: PDF_PICTURE_PIXELS };
      if (source.range) options.range = source.range;
      else options.data = source.data;
      var task = pdfjsLib.getDocument(options);
      task.onUnsupportedFeature = function (feature) {
        var told = /^(\w+):(\d+)$/.exec(String(feature));
        if (told && PAGE_NOTES.hasOwnProperty(told[1]) && tell) tell(Number(told[2]), PAGE_NOTES[told[1]]);
      };
      return task.promise;
    }).then(function (pdf) {
      if (!current()) { pdf.destroy(); return 'replaced'; }
      openPDF = pdf;
      return pdf.getPage(1).then(function (first) {
        var style = getComputedStyle(content);
        var width = Math.max(1, content.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight));
        var unscaled = first.getViewport({ scale: 1 });
        var height = Math.round(width * unscaled.height / unscaled.width) + 'px';
        var drawn = {};
        var pages = { 1: first };
        var boxes = [];
        for (var n = 1; n <= pdf.numPages; ++n) {
          var box = document.createElement('div');
          box.className = 'pdf-page';
          box.setAttribute('data-page', String(n));
          box.style.height = height;
          content.appendChild(box);
          boxes.push(box);
        }
        var observer = null, farAway = null;
        var turns = inTurns(PAGES_AT_ONCE);
        tell = function (n, note) {
          var box = boxes[n - 1];
          if (!box || box.querySelector('.pdf-note[data-note="' + note + '"]')) return;
          var notes = box.querySelector('.pdf-notes');
          if (!notes) {
            notes = document.createElement('div');
            notes.className = 'pdf-notes';
            box.appendChild(notes);
          }
          var line = document.createElement('p');
          line.className = 'pdf-note';
          line.setAttribute('data-note', note);
          line.textContent = texts[note];
          notes.appendChild(line);
        };
        function failed(box, error) {
          box.setAttribute('data-drawn', 'failed');
          if (box.querySelector('.pdf-failed')) return;
          var note = document.createElement('p');
          note.className = 'pdf-failed';
          note.textContent = failureText(error, texts);
          box.appendChild(note);
        }
        // `pictureDrawn()`: when the page's picture is.
        function draw(n, pictureDrawn) {
          if (!drawn[n]) {
            var box = boxes[n - 1];
            var mine = {};
            box.drawing = mine;
            var still = function () { return box.drawing === mine && current(); };
            if (observer) observer.unobserve(box);
            // A page's turn ends with its picture: its text comes after.
            var drawing = turns(function (end) {
              if (!still()) return null;
              return (pages[n] ? Promise.resolve(pages[n]) : pdf.getPage(n)).then(function (page) {
                pages[n] = page;
                return still() ? drawPage(page, box, width, still, function () {
                  end();
                  if (pictureDrawn) pictureDrawn();
                }) : null;
              });
            });
            // A range that cannot be read fails the pages still waiting.
            drawn[n] = source.failed ? Promise.race([drawing, source.failed]) : drawing;
            drawn[n].catch(function (error) { if (still()) failed(box, error); });
            if (farAway) farAway.observe(box);
          }
          return drawn[n];
        }
        function letGo(n) {
          var box = boxes[n - 1];
          if (!drawn[n] || box.getAttribute('data-drawn') === 'failed') return;
          farAway.unobserve(box);
          box.drawing = null;
          drawn[n] = null;
          if (box.cancelDrawing) box.cancelDrawing();
          box.cancelDrawing = null;
          // A canvas holds its pixels until it is collected; emptied, it
          // lets them go at once.
          Array.prototype.forEach.call(box.querySelectorAll('canvas'), function (canvas) {
            canvas.width = canvas.height = 0;
          });
          box.textContent = '';
          box.removeAttribute('data-drawn');
          box.removeAttribute('data-text');
          if (pages[n]) pages[n].cleanup();
          observer.observe(box);
        }
        return new Promise(function (resolve, reject) {
          draw(1, resolve).then(resolve, reject);
        }).then(function () {
          // The pages near the screen from the start are drawn next, the
          // others as they come near it (the observer's margin: half a
          // screen).
          var reach = window.innerHeight * 1.5;
          // A few at most: a document of tiny pages is not drawn whole first.
          var near = boxes.slice(1, 5).filter(function (box) { return box.getBoundingClientRect().top < reach; });
          observer = new IntersectionObserver(function (entries) {
            entries.forEach(function (entry) {
              if (entry.isIntersecting) draw(Number(entry.target.getAttribute('data-page')));
            });
          }, { rootMargin: '50% 0px' });
          farAway = new IntersectionObserver(function (entries) {
            entries.forEach(function (entry) {
              if (!entry.isIntersecting) letGo(Number(entry.target.getAttribute('data-page')));
            });
          }, { rootMargin: '200% 0px' });
          near.forEach(function (box) { draw(Number(box.getAttribute('data-page'))).catch(function () {}); });
          boxes.slice(1).forEach(function (box) { if (near.indexOf(box) < 0) observer.observe(box); });
          boxes.forEach(function (box, i) { if (drawn[i + 1]) farAway.observe(box); });
          return 'shown';
        });
      });
    });
    // A range the first page waits for that cannot be read fails the preview.
    return source.failed ? Promise.race([shownFirst, source.failed]) : shownFirst;
  }

  // The converted copy of an office document, from the application, which
  // fetches the document of its own view itself: its bytes [from, to), read
  // as a PDF of the storage is. Its failures show the plain failure text.
  // `remade`: the first ask tells that the copy it was handed before could
  // not be loaded, so that a copy the application kept is made again.
  function convertedFetcher(docid, texts, remade) {
    var first = true;
    return function (from, to) {
      var headers = { 'Content-Type': 'text/plain' };
      if (to !== undefined) headers.Range = 'bytes=' + from + '-' + (to - 1);
      var ask = { docid: docid };
      if (remade && first) ask.unloadable = true;
      first = false;
      return fetch(CONVERTED_PDF, { method: 'POST', headers: headers, body: JSON.stringify(ask) })
        .then(function (response) {
          if (!response.ok) throw shown(texts.failed);
          return response;
        }, function () {
          throw shown(texts.failed);
        });
    };
  }

  // A kind drawn with pdf.js has it loaded while the document is fetched.
  function prepare(kind) {
    if (kind === 'pdf' || kind === 'office') loadPDFLibrary().catch(function () {});
  }

  // What the last preview left behind goes.
  function reset(content) {
    content.textContent = '';
    if (objectURL) { URL.revokeObjectURL(objectURL); objectURL = null; }
    if (openPDF) { openPDF.destroy(); openPDF = null; }
  }

  // Shows the document of the ticket in `content`: 'shown', or 'replaced'
  // when a later call took over (current() false); fails with the text
  // to show.
  function show(kind, name, docid, answer, content, texts, current) {
    if (kind === 'office') return showOffice(docid, content, texts, current, false);
    var bytes = kind === 'pdf' ? pdfSource(storageFetcher(answer.authrequest), answer.size, texts)
              : storageRequest(answer.authrequest, texts, ticketLength(answer));
    return bytes.then(function (buffer) {
      if (!current()) return 'replaced';
      if (kind === 'text') showText(buffer, content);
      else if (kind === 'csv') showCSV(buffer, content, texts);
      else if (kind === 'image') showImage(buffer, name, content);
      else return showPDF(buffer, content, current, texts).catch(function (error) {
        throw shown(failureText(error, texts));
      });
      return 'shown';
    });
  }

  // An office document's copy drawn as a PDF. A copy handed over that does
  // not load (the application may have kept a damaged one) is asked for
  // once more, told so; a second one that does not load shows the failure.
  function showOffice(docid, content, texts, current, remade) {
    var handed = false;
    var fetcher = convertedFetcher(docid, texts, remade);
    return pdfSource(function (from, to) {
      return fetcher(from, to).then(function (response) { handed = true; return response; });
    }, 0, texts).then(function (source) {
      if (!current()) return 'replaced';
      return showPDF(source, content, current, texts);
    }).catch(function (error) {
      if (!current()) return 'replaced';
      if (handed && !remade) {
        reset(content);
        return showOffice(docid, content, texts, current, true);
      }
      throw shown(failureText(error, texts));
    });
  }

  window.DocumentPreview = Object.freeze({
    textsFor: textsFor,
    kindOf: kindOf,
    extensionOf: extensionOf,
    ticket: ticket,
    show: show,
    failureText: failureText,
    prepare: prepare,
    reset: reset
  });
})();
