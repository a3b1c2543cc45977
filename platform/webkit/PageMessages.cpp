// What a page's script says to the program: the handler script every
// document starts with, its messages and timers, and its dialogs.
#include "platform/webkit/PageDriverParts.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// Under the virtual clock a document's timers and clock are the program's:
// each timer asks the host for its due time (milliseconds since the
// document began), and the host's grant, made when the program's clock gets
// there, fires every timer then due in order. The page's date starts at the
// real date and moves with the granted time.
constexpr const char* kVirtualClockScript = R"JS(
  (function () {
    var RealDate = Date;
    var wall0 = RealDate.now(), perf0 = performance.now();
    var elapsed = 0, seq = 0, timers = new Map();
    function now() { return wall0 + elapsed; }
    function add(fn, delay, args, every) {
      if (typeof fn !== 'function') { var code = String(fn); fn = function () { (0, eval)(code); }; }
      // A delay is a 32-bit count of milliseconds, as in every browser.
      delay = Number(delay) | 0;
      if (delay < 0) delay = 0;
      var id = ++seq;
      timers.set(id, { fn: fn, args: args, due: elapsed + delay, every: every ? Math.max(delay, 1) : 0 });
      send('"timer":' + (elapsed + delay));
      return id;
    }
    function clear(id) { timers.delete(Number(id)); }
    window.setTimeout = function (fn, delay) { return add(fn, delay, [].slice.call(arguments, 2), false); };
    window.setInterval = function (fn, delay) { return add(fn, delay, [].slice.call(arguments, 2), true); };
    window.clearTimeout = window.clearInterval = clear;
    window.requestAnimationFrame = function (fn) {
      return add(function () { fn(performance.now()); }, 16, [], false);
    };
    window.cancelAnimationFrame = clear;
    function VirtualDate() {
      if (!new.target) return new RealDate(now()).toString();
      return Reflect.construct(RealDate, arguments.length ? arguments : [now()], new.target);
    }
    VirtualDate.prototype = RealDate.prototype;
    VirtualDate.now = now;
    VirtualDate.parse = RealDate.parse;
    VirtualDate.UTC = RealDate.UTC;
    window.Date = VirtualDate;
    performance.now = function () { return perf0 + elapsed; };
    // Only the host, which knows the key, moves the clock.
    Object.defineProperty(window, '__corvaneClock', { value: function (to, k) {
      if (k !== key) return;
      for (;;) {
        var next = null, nextId = 0;
        timers.forEach(function (t, id) { if (t.due <= to && (!next || t.due < next.due)) { next = t; nextId = id; } });
        if (!next) break;
        if (next.due > elapsed) elapsed = next.due;
        if (next.every) {
          next.due += next.every;
          send('"timer":' + next.due);
        } else {
          timers.delete(nextId);
        }
        try { next.fn.apply(window, next.args); } catch (e) { queueMicrotask(function () { throw e; }); }
      }
      if (to > elapsed) elapsed = to;
    } });
  })();
)JS";

// The script every document of the page starts with: the named message
// handlers of the view's content controller and, under the virtual clock,
// the program's clock in place of the page's own. The binding leaves the
// page's reach before any script of the page runs; each message carries the
// page's key, which no script of the page can read: the key is written
// around the text of the page's value, never handed to its code, and what the
// script calls later it took before the page could replace it.
std::string handlerScript(const std::vector<std::string>& names, const std::vector<std::string>& schemes,
                          bool virtualClock, const std::string& key) {
  return "(function () {\n"
         "  'use strict';\n"
         "  var post = window." + std::string(kBinding) + ";\n"
         "  if (typeof post !== 'function') return;\n"
         "  delete window." + std::string(kBinding) + ";\n"
         "  var key = " + json(key).dump() + ";\n"
         "  var stringify = JSON.stringify;\n"
         "  var later = window.queueMicrotask.bind(window);\n"
         "  function send(fields) { post('{\"key\":\"' + key + '\",' + fields + '}'); }\n"
         "  var realNow = performance.now.bind(performance);\n"
         "  var then = Promise.prototype.then;\n" +
         (virtualClock ? kVirtualClockScript : "") +
         // A peer connection, which the browser tells nothing of, is told
         // here: it could outlast the page's documents.
         "  ['RTCPeerConnection', 'webkitRTCPeerConnection'].forEach(function (name) {\n"
         "    var Real = window[name];\n"
         "    if (typeof Real !== 'function') return;\n"
         "    var Told = function RTCPeerConnection() {\n"
         "      if (!new.target) return Real.apply(this, arguments);\n"
         "      send('\"connection\":true');\n"
         "      return Reflect.construct(Real, arguments, new.target === Told ? Real : new.target);\n"
         "    };\n"
         "    Told.prototype = Real.prototype;\n"
         "    Object.setPrototypeOf(Told, Real);\n"
         "    window[name] = Told;\n"
         "  });\n" +
         "  var schemes = " + json(schemes).dump() + ";\n"
         "  if (schemes.length) {\n"
         "    var realFetch = window.fetch;\n"
         "    window.fetch = function (input, init) {\n"
         "      var url = typeof input === 'string' ? input : input instanceof URL ? input.href : null;\n"
         "      var colon = url === null ? -1 : url.indexOf(':');\n"
         "      if (colon > 0 && schemes.indexOf(url.slice(0, colon).toLowerCase()) >= 0)\n"
         "        input = 'https://" + std::string(kSchemeHost) + "/?url=' + encodeURIComponent(url);\n"
         "      return realFetch.call(this, input, init);\n"
         "    };\n"
         "  }\n" +
         // The page's requests from their start: the host sees one only when
         // the browser tells of it, and asks how many it has not seen end.
         "  var started = [];\n"
         "  function begun() { var at = realNow(); started.push(at); return at; }\n"
         "  function ended(at) { var i = started.indexOf(at); if (i >= 0) started.splice(i, 1); }\n"
         "  var countedFetch = window.fetch;\n"
         "  window.fetch = function () {\n"
         "    var at = begun(), result;\n"
         "    try { result = countedFetch.apply(this, arguments); } catch (e) { ended(at); throw e; }\n"
         "    then.call(result, function () { ended(at); }, function () { ended(at); });\n"
         "    return result;\n"
         "  };\n"
         "  var sendRequest = XMLHttpRequest.prototype.send;\n"
         "  XMLHttpRequest.prototype.send = function () {\n"
         "    var at = begun();\n"
         "    this.addEventListener('loadend', function () { ended(at); });\n"
         "    try { return sendRequest.apply(this, arguments); } catch (e) { ended(at); throw e; }\n"
         "  };\n"
         "  Object.defineProperty(window, '" + std::string(kRequestsCount) + "', { value: function () {\n"
         "    var now = realNow(), n = 0;\n"
         "    for (var i = 0; i < started.length; ++i) if (now - started[i] < " +
         std::to_string(static_cast<int>(kLongRequestSeconds * 1000)) + ") ++n;\n"
         "    return n;\n"
         "  } });\n"
         "  var handlers = {};\n"
         "  " + json(names).dump() + ".forEach(function (name) {\n"
         "    var named = '\"name\":' + stringify(name) + ',\"body\":';\n"
         "    handlers[name] = Object.freeze({ postMessage: function (body) {\n"
         "      if (arguments.length < 1) throw new TypeError('postMessage needs a body');\n"
         "      var text = stringify(body === undefined ? null : body);\n"
         "      send(named + (text === undefined ? 'null' : text));\n"
         "    } });\n"
         "  });\n"
         "  Object.defineProperty(window, 'webkit', { value: Object.freeze({ messageHandlers: Object.freeze(handlers) }),\n"
         "                                           configurable: false, writable: false });\n"
         // What the page shows changed: the host hears once per turn.
         "  var told = false;\n"
         "  new MutationObserver(function () {\n"
         "    if (told) return;\n"
         "    told = true;\n"
         "    later(function () { told = false; send('\"changed\":true'); });\n"
         "  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });\n"
         "})();";
}

}  // namespace

// The handler script follows the controller's names as they are when a
// load begins.
void PageDriver::refreshHandlerScript() {
  auto names = view->configuration().userContentController->handlerNames();
  auto schemes = view->configuration().handledURLSchemes();
  if (!scriptId.empty() && names == scriptNames && schemes == scriptSchemes) return;
  // A script still unnamed is removed once its name comes (below).
  if (!scriptId.empty() && scriptId != "pending")
    send("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", scriptId}});
  scriptNames = names;
  scriptSchemes = schemes;
  scriptId = "pending";
  const std::uint64_t round = ++scriptRound;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  send("Page.addScriptToEvaluateOnNewDocument", {{"source", handlerScript(names, schemes, ns::Clock::isVirtual(), messageKey)}},
       [weak, round, session = sessionId](const Reply& reply) {
    const std::string id = reply.result ? textField(*reply.result, "identifier") : std::string();
    ns::DispatchQueue::main()->async([weak, round, session, id] {
      auto self = weak.lock();
      if (self && self->view && self->sessionId == session) {
        if (round == self->scriptRound) {
          self->scriptId = id;
        } else if (!id.empty()) {
          // A later script replaced this one before its name came.
          self->send("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", id}});
        }
        return;
      }
      // The view went first; its page may be kept, waiting for this name.
      keptScriptNamed(session, round, id);
    });
  });
}

// A message of the page's script, read on the browser's thread; only one
// from the default world of a document of this page counts.
void PageDriver::pageMessage(long context, PageMessage* message, const std::string& why) {
  auto it = contextFrames.find(context);
  if (it == contextFrames.end()) return;
  if (!message) return ns::Log("web page: a message of the page is dropped: " + why);
  if (message->repaired) ns::Log("web page: a lone surrogate in a message of the page reads as U+FFFD");
  switch (message->kind) {
    case PageMessage::Kind::Changed: return settle();
    case PageMessage::Kind::Connection:
      runsOn = true;
      return;
    case PageMessage::Kind::Timer: return timerAsked(it->first, message->dueMs);
    case PageMessage::Kind::Handler:
      if (!view->postMessage(message->name, message->body, frameInfo(it->second)))
        ns::Log("web page: a message to a handler the view no longer has is dropped");
      return;
  }
}

// A document's timer falls due `dueMs` after the document began: granted
// when the program's clock gets there, once per due time.
void PageDriver::timerAsked(long context, double dueMs) {
  auto start = contextStarts.find(context);
  if (start == contextStarts.end() || !std::isfinite(dueMs)) return;
  const double deadline = start->second + dueMs / 1000.0;
  if (!grants[context].insert(deadline).second) return;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  auto granted = [weak, context, deadline, dueMs] {
    if (auto self = weak.lock()) self->grant(context, deadline, dueMs);
  };
  // Due now is work of this turn, not of a later moment of the clock.
  const double wait = deadline - ns::Clock::now();
  if (wait <= 0) return ns::DispatchQueue::main()->async(granted);
  ns::DispatchQueue::main()->after(wait, granted);
}

void PageDriver::grant(long context, double deadline, double dueMs) {
  auto asked = grants.find(context);
  if (asked != grants.end()) asked->second.erase(deadline);
  auto start = contextStarts.find(context);
  if (!view || start == contextStarts.end()) return;
  const double to = std::max(dueMs, (ns::Clock::now() - start->second) * 1000.0);
  // What the timers do is seen as any change of the page is: no settling
  // of its own, which would ask for timers again.
  send("Runtime.evaluate",
       {{"expression", "window.__corvaneClock(" + json(to).dump() + ", " + json(messageKey).dump() + ")"},
        {"contextId", context}});
}

void PageDriver::dialogOpening(const json& params) {
  dialogOpen = true;
  const std::string type = textField(params, "type");
  FrameInfo frame = frameInfo(textField(params, "frameId", targetId));
  if (frame.url.empty()) frame.url = textField(params, "url"), frame.origin = originOfURL(frame.url);
  const std::string message = textField(params, "message");
  std::weak_ptr<PageDriver> weak = shared_from_this();
  auto held = std::make_shared<bool>(false);
  heldDialog = held;
  auto answer = [weak, held](bool accept, std::optional<std::string> text) {
    if (std::exchange(*held, true)) return;
    auto self = weak.lock();
    if (!self || self->sessionId.empty()) return;
    if (self->heldDialog == held) self->heldDialog.reset();
    json params = {{"accept", accept}};
    if (text) params["promptText"] = *text;
    self->send("Page.handleJavaScriptDialog", params);
  };
  if (type == "alert") {
    view->runAlert(message, frame, [answer] { answer(true, std::nullopt); });
  } else if (type == "confirm") {
    view->runConfirm(message, frame, [answer](bool ok) { answer(ok, std::nullopt); });
  } else if (type == "prompt") {
    view->runTextInput(message, textField(params, "defaultPrompt"), frame,
                       [answer](std::optional<std::string> text) { answer(text.has_value(), text); });
  } else {
    answer(true, std::nullopt);  // leaving the page is not asked of the user
  }
}

// The page's dialog went without its person's answer (the page did, or the
// browser closed it): an answer that comes later reaches nothing.
void PageDriver::dialogGone() {
  if (heldDialog) *std::exchange(heldDialog, nullptr) = true;
  dialogOpen = false;
}

// The page goes, and its dialog with it, answered as dismissed.
void PageDriver::dismissDialog() {
  if (dialogOpen && !sessionId.empty()) send("Page.handleJavaScriptDialog", {{"accept", false}});
  dialogGone();
}

}  // namespace wk::detail
