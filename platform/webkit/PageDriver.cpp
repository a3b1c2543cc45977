#include "platform/webkit/PageDriver.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Screen.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/HTTPCookieStorage.h"
#include "platform/webkit/MessageReader.h"
#include "platform/webkit/WebView.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long a picture or the page's text may take (real seconds): a page held
// by a dialog or a busy script gives none rather than holding the screen.
constexpr double kReadLimitSeconds = 10;
constexpr const char* kBinding = "__corvanePost";
// The page's count of its own requests begun and not ended (a young one the
// browser has not told of yet is work all the same).
constexpr const char* kRequestsCount = "__corvaneRequests";
// How long (real seconds) a request of the page counts as work after it
// began or was answered.
constexpr double kLongRequestSeconds = 5;
// How long (real seconds) the page before a new load may take to answer
// before its running script is ended.
constexpr double kReleaseLimitSeconds = 3;
// Where the page's fetch() of an address of a handled scheme goes: a name
// that never resolves, answered here by the scheme's handler.
constexpr const char* kSchemeHost = "url-scheme-handler.invalid";

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The scheme as written, even of an address our parser refuses.
std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalpha(c) && (i == 0 || (!std::isdigit(c) && c != '+' && c != '-' && c != '.'))) return {};
  }
  return lower(url.substr(0, colon));
}

std::string withoutFragment(const std::string& url) {
  const auto hash = url.find('#');
  return hash == std::string::npos ? url : url.substr(0, hash);
}

// The address with every byte an address may not hold as written (the
// browser leaves "|", "{", "^" and their kind in a query) percent-encoded,
// and escapes of unreserved characters written out: the form our loading
// takes, and one form for every way of writing the same address.
std::string loadableAddress(const std::string& url) {
  static const char* kHex = "0123456789ABCDEF";
  auto unreserved = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; };
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  // The authority (an IPv6 host's brackets included) stays as written.
  std::size_t from = 0;
  if (const auto start = url.find("://"); start != std::string::npos) {
    from = url.find_first_of("/?#", start + 3);
    if (from == std::string::npos) return url;
  }
  std::string out = url.substr(0, from);
  for (std::size_t i = from; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == '%' && i + 2 < url.size() && hex(url[i + 1]) && hex(url[i + 2])) {
      const auto value = static_cast<unsigned char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      if (unreserved(value)) {
        out += static_cast<char>(value);
      } else {
        out += '%';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(url[i + 1])));
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(url[i + 2])));
      }
      i += 2;
      continue;
    }
    const bool allowed = c > 0x20 && c < 0x7F && !std::strchr("\"<>\\^`{|}[]%", c);
    if (allowed) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The path without its "." and ".." segments, as a browser resolves it.
std::string withoutDotSegments(const std::string& url) {
  const auto start = url.find("://");
  if (start == std::string::npos) return url;
  const auto from = url.find('/', start + 3);
  if (from == std::string::npos) return url;
  const auto to = std::min(url.find_first_of("?#", from), url.size());
  std::vector<std::string> kept;
  std::size_t at = from + 1;
  for (;;) {
    const auto end = std::min(url.find('/', at), to);
    const std::string segment = url.substr(at, end - at);
    const bool last = end >= to;
    if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      if (last) kept.emplace_back();
    } else if (segment == ".") {
      if (last) kept.emplace_back();
    } else {
      kept.push_back(segment);
    }
    if (last) break;
    at = end + 1;
  }
  std::string path;
  for (const auto& segment : kept) path += "/" + segment;
  return url.substr(0, from) + (path.empty() ? "/" : path) + url.substr(to);
}

// Chromium writes "http://host:1/" for "http://host:1", "file:///a/" for
// "file:///a", "/a|b" for "/a%7Cb", "/b" for "/a/../b": the same address.
bool sameAddress(const std::string& a, const std::string& b) {
  std::string x = withoutFragment(a), y = withoutFragment(b);
  if (x == y) return true;
  auto form = [](const std::string& s) {
    std::string t = withoutDotSegments(loadableAddress(s));
    while (!t.empty() && t.back() == '/') t.pop_back();
    return lower(t);
  };
  return form(x) == form(y);
}

ns::Error urlError(long code, const std::string& url, const std::string& description,
                   const char* domain = ns::NSURLErrorDomain) {
  return ns::Error(domain, code,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value(description)},
                                  {"NSErrorFailingURLStringKey", ns::Value(url)}});
}

ns::Error engineError(const std::string& why) {
  return ns::Error(WebErrorDomain, WebErrorWebContentProcessTerminated,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value("The web page engine is not available: " + why)}});
}

ns::Error unsupportedResult() {
  return ns::Error(WKErrorDomain, WKErrorJavaScriptResultTypeIsUnsupported,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey,
                                   ns::Value("JavaScript execution returned a result of an unsupported type")}});
}

std::string mimeTypeOfFile(const std::string& path) {
  static const std::map<std::string, std::string> types = {
      {"html", "text/html"},     {"htm", "text/html"},        {"js", "text/javascript"},
      {"css", "text/css"},       {"json", "application/json"}, {"png", "image/png"},
      {"jpg", "image/jpeg"},     {"jpeg", "image/jpeg"},      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},  {"webp", "image/webp"},      {"txt", "text/plain"},
      {"woff", "font/woff"},     {"woff2", "font/woff2"},     {"ttf", "font/ttf"},
      {"mp4", "video/mp4"},      {"mp3", "audio/mpeg"},       {"m3u8", "application/vnd.apple.mpegurl"}};
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return "application/octet-stream";
  auto it = types.find(lower(path.substr(dot + 1)));
  return it == types.end() ? "application/octet-stream" : it->second;
}

// The folder a file page may read: the base's folder.
std::string readRootOf(const std::string& fileURL) {
  auto parsed = ns::URL::URLWithString(fileURL);
  if (!parsed) return {};
  auto path = parsed->fileSystemRepresentation();
  if (!path) return {};
  std::error_code ec;
  std::filesystem::path p(*path);
  if (!std::filesystem::is_directory(p, ec) && !fileURL.ends_with("/")) p = p.parent_path();
  auto canonical = std::filesystem::weakly_canonical(p, ec);
  return ec ? std::string() : canonical.string();
}

bool lies(const std::string& path, const std::string& root) {
  if (root.empty()) return false;
  std::error_code ec;
  const std::string resolved = std::filesystem::weakly_canonical(path, ec).string();
  if (ec) return false;
  return resolved == root || resolved.rfind(root.back() == '/' ? root : root + "/", 0) == 0;
}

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

// Headers that belong to one connection, not to the request or answer.
bool hopByHop(const std::string& name) {
  static const std::set<std::string> names = {"connection", "keep-alive", "transfer-encoding", "te",
                                              "upgrade", "proxy-connection", "host"};
  return names.count(lower(name)) > 0;
}

// The most one answer hands the browser at once: the protocol's messages
// have a bound, past which the browser ends for every view. A larger answer
// goes in pieces where the page asks for a range, and fails alone where it
// does not.
constexpr std::size_t kLargestAnswer = 32u << 20;

// A request's single range ("bytes=S-" or "bytes=S-E"); none for any other.
struct ByteRange {
  std::uint64_t first = 0;
  std::optional<std::uint64_t> last;
};
std::optional<ByteRange> byteRangeOf(const std::string& header) {
  static const std::string prefix = "bytes=";
  if (header.rfind(prefix, 0) != 0) return std::nullopt;
  const std::string asked = header.substr(prefix.size());
  const auto dash = asked.find('-');
  if (dash == std::string::npos || dash == 0 || asked.find(',') != std::string::npos) return std::nullopt;
  auto number = [](const std::string& text) -> std::optional<std::uint64_t> {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoull(text);
  };
  auto first = number(asked.substr(0, dash));
  if (!first) return std::nullopt;
  ByteRange range{*first, std::nullopt};
  if (dash + 1 < asked.size()) {
    range.last = number(asked.substr(dash + 1));
    if (!range.last || *range.last < range.first) return std::nullopt;
  }
  return range;
}

// The range as much as one answer carries.
ByteRange boundedRange(ByteRange range) {
  const std::uint64_t last = range.first + kLargestAnswer - 1;
  if (!range.last || *range.last > last) range.last = last;
  return range;
}

std::string rangeHeader(const ByteRange& range) {
  return "bytes=" + std::to_string(range.first) + "-" + (range.last ? std::to_string(*range.last) : std::string());
}

// A Set-Cookie header as the shared storage keeps it: name, value, domain,
// path; an expired one (Max-Age 0 or less, or a date passed) deletes.
std::optional<std::pair<HTTPCookie, bool>> parseSetCookie(const std::string& header, const std::string& host) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= header.size()) {
    auto end = header.find(';', at);
    if (end == std::string::npos) end = header.size();
    parts.push_back(header.substr(at, end - at));
    at = end + 1;
  }
  auto trim = [](std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
  };
  if (parts.empty()) return std::nullopt;
  const std::string first = trim(parts[0]);
  const auto eq = first.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  HTTPCookie cookie{trim(first.substr(0, eq)), trim(first.substr(eq + 1)), host, "/"};
  bool expired = false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string attribute = trim(parts[i]);
    const auto e = attribute.find('=');
    const std::string key = lower(trim(attribute.substr(0, e)));
    const std::string value = e == std::string::npos ? std::string() : trim(attribute.substr(e + 1));
    if (key == "domain" && !value.empty()) cookie.domain = lower(value.front() == '.' ? value.substr(1) : value);
    if (key == "path" && !value.empty() && value.front() == '/') cookie.path = value;
    if (key == "max-age") {
      try {
        expired = std::stol(value) <= 0;
      } catch (...) {
      }
    }
  }
  return std::make_pair(cookie, expired);
}

class Loader;

bool isPreflight(const std::string& method, const json& headers) {
  return method == "OPTIONS" && headers.contains("Access-Control-Request-Method");
}

std::vector<std::pair<std::string, std::string>> preflightAllowing(const json& headers) {
  std::vector<std::pair<std::string, std::string>> allow = {
      {"Access-Control-Allow-Origin", textField(headers, "Origin", "null")},
      {"Access-Control-Allow-Methods", textField(headers, "Access-Control-Request-Method", "GET")},
      {"Access-Control-Allow-Private-Network", "true"},
      {"Access-Control-Max-Age", "600"}};
  if (headers.contains("Access-Control-Request-Headers"))
    allow.emplace_back("Access-Control-Allow-Headers", textField(headers, "Access-Control-Request-Headers"));
  return allow;
}

void copyBody(const json& request, ns::URLRequest& out) {
  if (const auto entries = request.find("postDataEntries"); entries != request.end() && entries->is_array()) {
    ns::Data body;
    for (const auto& entry : *entries) {
      if (auto bytes = ns::base64DecodedData(textField(entry, "bytes"))) body.insert(body.end(), bytes->begin(), bytes->end());
    }
    out.setHTTPBody(body);
  } else if (request.contains("postData")) {
    const std::string text = textField(request, "postData");
    out.setHTTPBody(ns::Data(text.begin(), text.end()));
  }
}

}  // namespace

// Every page target the browser makes is attached paused. A view's own
// target goes on once its page is set up; any other (a page's popup) is
// closed before it loads anything, and the UI delegate of its opener's view
// is asked for a view to show it in. Main thread only.
struct TargetRouter {
  std::uint64_t generation = 0;
  int creating = 0;                                      // our targets asked for, not yet named
  std::map<std::string, std::string> unclaimed;          // target -> its paused session
  std::map<std::string, std::function<void(const std::string&)>> claims;  // target -> waits for its session
  std::map<std::string, std::weak_ptr<PageDriver>> views;                   // target -> the view's page
};
TargetRouter& targetRouter();
void routeTargets();
void claimTarget(const std::string& targetId, std::function<void(const std::string&)> then);
void targetCreated();

struct PageDriver : std::enable_shared_from_this<PageDriver> {
  enum class State { Idle, Starting, Ready, Gone };

  struct Nav {
    Navigation navigation;
    std::string url;                  // what the page loads
    std::optional<std::string> html;  // the text it loads instead of the URL's answer
    bool awaitingRequest = true;      // its document request has not come yet
    std::string requestId;            // that request, as the browser names it
    bool responded = false;           // the document's answer went to the browser
    bool committed = false;
    bool byPage = false;              // the page's own navigation, not the view's load
  };

  WebView* view = nullptr;
  State state = State::Idle;
  std::string targetId;
  std::string sessionId;
  std::string scriptId;  // the handler script of new documents
  std::string messageKey = newPageMessageKey();
  std::vector<std::string> scriptNames;
  std::vector<std::string> scriptSchemes;
  struct SchemeWork {
    std::shared_ptr<URLSchemeTask> task;
    std::shared_ptr<URLSchemeHandler> handler;
  };
  std::map<std::string, SchemeWork> schemeTasks;  // request id -> the handler's task
  std::vector<std::function<void(bool ready)>> waiting;
  std::optional<Nav> nav;
  std::optional<Navigation> awaitingFinish;
  std::map<std::string, std::string> frameURLs;
  std::map<long, std::string> contextFrames;
  std::map<long, double> contextStarts;          // when each document began, on the program's clock
  std::map<long, std::set<double>> grants;       // the due times each document waits for
  std::string readRoot;  // the folder the committed file page may read
  std::map<std::string, ns::URLSessionDataTaskPtr> fetches;
  std::map<std::string, std::string> chainOrigins;  // request id -> origin of the first request of its chain
  std::shared_ptr<ns::URLSession> session;
  std::shared_ptr<Loader> loader;
  std::unique_ptr<ns::ActivityToken> busy;
  std::uint64_t cookieChanges = 0;
  bool dialogOpen = false;
  // The page's requests not yet ended, with when each began or was last
  // answered by us (real time): one still open long after (a playing
  // media's, a long poll) is the page's own business, not work to wait for.
  std::map<std::string, std::chrono::steady_clock::time_point> inflight;
  std::map<std::string, std::string> networkIds;  // paused request -> its request in the page's network
  bool wakeScheduled = false;
  std::unique_ptr<ns::ActivityToken> settling;
  bool probing = false;
  bool unsettled = false;
  std::unique_ptr<ns::ActivityToken> crashing;  // until the page's end is told
  mutable std::optional<std::string> textCache;
  mutable std::string title;

  // ---- target

  void whenReady(std::function<void(bool)> then) {
    if (state == State::Ready) return then(true);
    if (state == State::Gone) state = State::Idle;
    waiting.push_back(std::move(then));
    if (state == State::Starting) return;
    state = State::Starting;
    std::string reason;
    if (!Browser::shared().ensureRunning(&reason)) {
      fail(reason);
      return;
    }
    routeTargets();
    ++targetRouter().creating;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    const std::uint64_t generation = targetRouter().generation;
    Browser::shared().send("Target.createTarget", {{"url", "about:blank"}}, "", [weak, generation](const Reply& reply) {
      auto error = reply.error;
      std::string target = reply.result ? textField(*reply.result, "targetId") : std::string();
      ns::DispatchQueue::main()->async([weak, generation, error, target] {
        if (generation != targetRouter().generation) {
          if (auto self = weak.lock()) self->fail(error.value_or("the web page engine ended"));
          return;
        }
        auto self = weak.lock();
        if (self && !error) {
          self->targetId = target;
          targetRouter().views[target] = weak;
        }
        if (!error && !target.empty()) {
          claimTarget(target, [weak, target](const std::string& session) {
            auto me = weak.lock();
            if (!me) return Browser::shared().send("Target.closeTarget", {{"targetId", target}}, "");
            me->attached(session);
          });
        }
        targetCreated();
        if (self && error) self->fail(*error);
      });
    });
  }

  // Those waiting hear on a later turn of the main queue, never inside the
  // call that asked.
  void fail(const std::string& reason) {
    state = State::Gone;
    auto queued = std::make_shared<std::vector<std::function<void(bool)>>>(std::move(waiting));
    waiting.clear();
    lastFailure = reason;
    auto token = std::make_shared<ns::ActivityToken>("web page engine failure");
    ns::DispatchQueue::main()->async([queued, token] {
      for (auto& then : *queued) then(false);
    });
  }
  std::string lastFailure;

  void attached(const std::string& session) {
    if (!view) {
      Browser::shared().send("Target.closeTarget", {{"targetId", targetId}}, "");
      return;
    }
    sessionId = session;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    Browser::shared().setEventHandler(sessionId, [weak, key = messageKey](const std::string& method, const json& params) {
      if (method == "Runtime.bindingCalled") {
        if (textField(params, "name") != kBinding) return;
        // Read here: a big message holds this thread, not the main one.
        std::string why;
        auto message = std::make_shared<std::optional<PageMessage>>(readPageMessage(textField(params, "payload"), key, &why));
        const long context = integerField(params, "executionContextId");
        ns::DispatchQueue::main()->async([weak, message, context, why] {
          auto self = weak.lock();
          if (self && self->view) self->pageMessage(context, *message ? &**message : nullptr, why);
        });
        return;
      }
      ns::DispatchQueue::main()->async([weak, method, params] {
        auto self = weak.lock();
        if (!self) return;
        // The reader checked what the driver reads; anything it missed ends
        // the browser, not the program.
        try {
          self->event(method, params);
        } catch (const json::exception& e) {
          Browser::shared().endAfterMalformedMessage(method + " that the page could not take (" + e.what() + ")");
        }
      });
    });
    // The page's events flow only once each domain has answered: nothing
    // is loaded before.
    const std::vector<std::pair<std::string, json>> setup = {
        {"Page.enable", json::object()},
        {"Runtime.enable", json::object()},
        {"Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}}},
        {"Runtime.addBinding", {{"name", kBinding}}},
        {"Network.enable", json::object()},
    };
    auto left = std::make_shared<std::size_t>(setup.size());
    auto failed = std::make_shared<std::optional<std::string>>();
    for (const auto& [method, params] : setup) {
      send(method, params, [weak, left, failed](const Reply& reply) {
        auto error = reply.error;
        ns::DispatchQueue::main()->async([weak, left, failed, error] {
          auto self = weak.lock();
          if (!self) return;
          if (error && !*failed) *failed = error;
          if (--*left > 0) return;
          if (*failed) return self->fail(**failed);
          self->fitToView();
          self->send("Runtime.runIfWaitingForDebugger", json::object());
          self->state = State::Ready;
          auto queued = std::move(self->waiting);
          self->waiting.clear();
          for (auto& then : queued) then(true);
        });
      });
    }
  }

  // The page is laid out at the view's size and drawn at the screen's scale.
  void fitToView() const {
    if (!view) return;
    const ui::Rect frame = view->frame();
    const json metrics = {{"width", std::max(1, static_cast<int>(frame.width()))},
                          {"height", std::max(1, static_cast<int>(frame.height()))},
                          {"deviceScaleFactor", ui::Screen::mainScreen().scale()},
                          {"mobile", false}};
    if (metrics == lastMetrics) return;
    lastMetrics = metrics;
    Browser::shared().send("Emulation.setDeviceMetricsOverride", metrics, sessionId);
  }
  mutable json lastMetrics;

  void send(const std::string& method, const json& params, ReplyHandler handler = {}) {
    Browser::shared().send(method, params, sessionId, std::move(handler));
  }

  // The handler script follows the controller's names as they are when a
  // load begins.
  void refreshHandlerScript() {
    auto names = view->configuration().userContentController->handlerNames();
    auto schemes = view->configuration().handledURLSchemes();
    if (!scriptId.empty() && names == scriptNames && schemes == scriptSchemes) return;
    if (!scriptId.empty()) send("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", scriptId}});
    scriptNames = names;
    scriptSchemes = schemes;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    send("Page.addScriptToEvaluateOnNewDocument", {{"source", handlerScript(names, schemes, ns::Clock::isVirtual(), messageKey)}},
         [weak](const Reply& reply) {
      if (!reply.result) return;
      std::string id = textField(*reply.result, "identifier");
      ns::DispatchQueue::main()->async([weak, id] {
        if (auto self = weak.lock()) self->scriptId = id;
      });
    });
    // The first script has no identifier until its answer; a second refresh
    // before it must not leave two.
    if (scriptId.empty()) scriptId = "pending";
  }

  // Cookies the application changed in the shared storage reach the page.
  void syncCookies() {
    auto& storage = HTTPCookieStorage::sharedHTTPCookieStorage();
    if (storage.changeCount() == cookieChanges) return;
    send("Network.clearBrowserCookies", json::object());
    json cookies = json::array();
    for (const auto& c : storage.cookies())
      cookies.push_back({{"name", c.name}, {"value", c.value}, {"domain", c.domain}, {"path", c.path}});
    if (!cookies.empty()) send("Network.setCookies", {{"cookies", cookies}});
    cookieChanges = storage.changeCount();
  }

  // ---- navigations

  // What a view loads by address; anything else would be the browser's own
  // business, which no event of ours would end.
  static bool loadable(const std::string& url) {
    const std::string scheme = schemeOf(url);
    return url.empty() || url == "about:blank" || scheme == "http" || scheme == "https" || scheme == "file";
  }

  void load(const Navigation& navigation, const std::string& url, std::optional<std::string> html) {
    const bool fromText = html.has_value();
    nav = Nav{navigation, url, std::move(html), true, {}, false, false};
    awaitingFinish.reset();
    textCache.reset();
    if (!busy) busy = std::make_unique<ns::ActivityToken>("web page load");
    std::weak_ptr<PageDriver> weak = shared_from_this();
    if (!fromText && !loadable(url)) {
      ns::DispatchQueue::main()->async([weak, navigation, url] {
        if (auto self = weak.lock())
          self->failNavigation(navigation, urlError(ns::NSURLErrorUnsupportedURL, url, "unsupported URL"));
      });
      return;
    }
    auto start = [weak, navigation] {
      auto self = weak.lock();
      if (!self || !self->view || !self->isCurrent(navigation)) return;
      self->whenReady([weak, navigation](bool ready) {
        auto me = weak.lock();
        if (!me || !me->view || !me->isCurrent(navigation)) return;
        if (!ready) return me->engineFailed(me->lastFailure);
        me->navigate();
      });
    };
    if (state == State::Ready) return releasePage(start);
    start();
  }

  bool isCurrent(const Navigation& navigation) const { return nav && nav->navigation == navigation; }

  // The page before may hold its renderer, which the new one needs: a
  // dialog waiting is dismissed, and a script that lets no question through
  // in time (real time: the browser's) is ended before the load goes on.
  void releasePage(std::function<void()> then) {
    if (dialogOpen) {
      send("Page.handleJavaScriptDialog", {{"accept", false}});
      dialogOpen = false;
    }
    struct Check {
      std::mutex m;
      std::condition_variable cv;
      bool answered = false;
      bool went = false;  // main thread only
      std::function<void()> then;
    };
    auto check = std::make_shared<Check>();
    check->then = std::move(then);
    auto go = [check] {
      if (std::exchange(check->went, true)) return;
      auto next = std::move(check->then);
      next();
    };
    std::weak_ptr<PageDriver> weak = shared_from_this();
    std::thread([check, weak, go] {
      std::unique_lock lock(check->m);
      if (check->cv.wait_for(lock, std::chrono::duration<double>(kReleaseLimitSeconds), [&] { return check->answered; }))
        return;
      ns::DispatchQueue::main()->async([weak, go] {
        if (auto self = weak.lock(); self && self->state == State::Ready)
          self->send("Runtime.terminateExecution", json::object());
        go();
      });
    }).detach();
    send("Runtime.evaluate", {{"expression", "0"}}, [check, go](const Reply&) {
      {
        std::lock_guard lock(check->m);
        check->answered = true;
        check->cv.notify_all();
      }
      ns::DispatchQueue::main()->async(go);
    });
  }

  void navigate() {
    fitToView();
    refreshHandlerScript();
    syncCookies();
    std::string target = nav->url;
    const bool blank = target.empty() || target == "about:blank";
    if (nav->html && blank) {
      // A text with no base: a document of its own, which no request brings.
      const std::string& text = *nav->html;
      target = "data:text/html;charset=utf-8;base64," + ns::base64EncodedString(ns::Data(text.begin(), text.end()));
      nav->awaitingRequest = false;
      nav->responded = true;
      readRoot.clear();
    } else if (blank) {
      target = "about:blank";
      nav->awaitingRequest = false;
      nav->responded = true;
    }
    sendNavigate(target, 0);
  }

  void sendNavigate(const std::string& target, int attempt) {
    const Navigation navigation = nav->navigation;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    send("Page.navigate", {{"url", target}}, [weak, navigation, target, attempt](const Reply& reply) {
      // The end of the browser is the load's failure, told with it.
      if (reply.browserEnded) return;
      auto error = reply.error;
      std::string errorText = reply.result ? textField(*reply.result, "errorText") : std::string();
      ns::DispatchQueue::main()->async([weak, navigation, target, error, errorText, attempt] {
        auto self = weak.lock();
        if (!self || !self->view || !self->isCurrent(navigation) || self->nav->responded) return;
        if (errorText == "net::ERR_ABORTED") {
          // Our own refusals answer the browser with "aborted". One that was
          // not ours is the end of the load before, which overtook this one
          // before its request was made: it goes again, a few times, and
          // then the load ends.
          if (!self->nav->awaitingRequest) return;
          if (attempt < 3) return self->sendNavigate(target, attempt + 1);
          return self->failNavigation(navigation, urlError(ns::NSURLErrorCancelled, target, "The load did not begin"));
        }
        // Anything else is the browser's own refusal of the address.
        if (error || !errorText.empty()) {
          self->failNavigation(navigation, urlError(error ? ns::NSURLErrorBadURL : ns::NSURLErrorUnsupportedURL, target,
                                                    error ? *error : errorText));
        }
      });
    });
  }

  void failNavigation(const Navigation& navigation, const ns::Error& error) {
    if (!isCurrent(navigation) || !view) return;
    nav.reset();
    busy.reset();
    view->failLoading(error);
  }

  void engineFailed(const std::string& reason) {
    const auto keep = view->keepAlive();
    if (nav) {
      nav.reset();
      view->failLoading(engineError(reason));
    }
    awaitingFinish.reset();
    busy.reset();
    if (view)
      if (auto delegate = view->navigationDelegate()) delegate->webViewWebContentProcessDidTerminate(*view);
  }

  // The page's process (or the whole browser) ended.
  void terminated(bool browserEnded) {
    if (browserEnded) {
      state = State::Gone;
      sessionId.clear();
      targetId.clear();
      scriptId.clear();
      scriptNames.clear();
      frameURLs.clear();
      contextFrames.clear();
      contextStarts.clear();
      grants.clear();
    }
    for (auto& [id, task] : fetches) task->cancel();
    fetches.clear();
    stopSchemeTasks();
    dialogOpen = false;
    inflight.clear();
    networkIds.clear();
    ranges.clear();
    settling.reset();
    probing = false;
    textCache.reset();
    title.clear();
    engineFailed(browserEnded ? "the browser ended" : "the page's process ended");
  }

  // The page is busy until its requests have ended and a turn of its own
  // queue has passed with nothing new: waits for idleness see its work.
  void settle() {
    textCache.reset();
    if (!view || state != State::Ready || dialogOpen) return;
    if (!settling) settling = std::make_unique<ns::ActivityToken>("web page at work");
    unsettled = true;
    if (probing || workingRequests()) return;
    probing = true;
    unsettled = false;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    const std::string count = std::string("typeof ") + kRequestsCount + " === 'function' ? " + kRequestsCount + "() : 0";
    send("Runtime.evaluate",
         {{"expression", "new Promise(function (r) { setTimeout(function () { setTimeout(function () { r(" + count +
                             "); }, 0); }, 0); })"},
          {"awaitPromise", true},
          {"returnByValue", true}},
         [weak](const Reply& reply) {
           bool requested = false;
           if (reply.result) {
             const json& result = objectField(*reply.result, "result");
             // No count where the page's script never ran in this document.
             if (auto value = result.find("value"); value != result.end() && value->is_number())
               requested = value->get<double>() > 0;
           }
           ns::DispatchQueue::main()->async([weak, requested] {
             auto self = weak.lock();
             if (!self || !self->view) return;
             self->probing = false;
             if (self->unsettled || self->workingRequests()) return self->settle();
             if (requested) return self->settleSoon();
             self->settling.reset();
           });
         });
  }

  // A request the page began and the browser has not told of yet: looked at
  // again in a moment, the page still at work.
  void settleSoon() {
    std::weak_ptr<PageDriver> weak = shared_from_this();
    std::thread([weak] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ns::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->settle();
      });
    }).detach();
  }

  // Whether a request still counts as work; the page hears again when the
  // youngest would stop counting.
  bool workingRequests() {
    const auto now = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kLongRequestSeconds));
    std::optional<std::chrono::steady_clock::time_point> next;
    for (const auto& [id, since] : inflight) {
      if (now - since >= limit) continue;
      if (!next || since + limit < *next) next = since + limit;
    }
    if (!next) return false;
    if (!wakeScheduled) {
      wakeScheduled = true;
      std::weak_ptr<PageDriver> weak = shared_from_this();
      std::thread([weak, at = *next] {
        std::this_thread::sleep_until(at);
        ns::DispatchQueue::main()->async([weak] {
          if (auto self = weak.lock()) {
            self->wakeScheduled = false;
            self->settle();
          }
        });
      }).detach();
    }
    return true;
  }

  // Our answer to a paused request: its time counts from now, and the page
  // is at work again even where the wait for the answer outlasted its count.
  void answered(const std::string& requestId) {
    auto it = networkIds.find(requestId);
    if (it == networkIds.end()) return;
    if (auto request = inflight.find(it->second); request != inflight.end())
      request->second = std::chrono::steady_clock::now();
    networkIds.erase(it);
    settle();
  }

  // ---- popups

  // The popup's first document request names where it would go: refused,
  // like every request of it, and the popup closed; the UI delegate may
  // give a view that loads it through its own page.
  void popupOpened(const std::string& session, const std::string& popup) {
    auto asked = std::make_shared<bool>(false);
    std::weak_ptr<PageDriver> weak = shared_from_this();
    auto decide = [weak, popup, asked](const std::string& url) {
      if (*asked) return;
      *asked = true;
      Browser::shared().send("Target.closeTarget", {{"targetId", popup}}, "");
      if (auto self = weak.lock()) self->askForWindow(url);
    };
    Browser::shared().setEventHandler(session, [session, decide](const std::string& method, const json& params) {
      if (method == "Fetch.requestPaused") {
        Browser::shared().send("Fetch.failRequest",
                               {{"requestId", textField(params, "requestId")}, {"errorReason", "BlockedByClient"}},
                               session);
        if (textField(params, "resourceType") != "Document") return;
        const json& request = objectField(params, "request");
        const std::string url = textField(request, "url") + textField(request, "urlFragment");
        ns::DispatchQueue::main()->async([decide, url] { decide(url); });
      } else if (method == "Page.loadEventFired") {
        // A popup with no address of its own.
        ns::DispatchQueue::main()->async([decide] { decide("about:blank"); });
      }
    });
    Browser::shared().send("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}}, session);
    Browser::shared().send("Page.enable", json::object(), session);
    Browser::shared().send("Runtime.runIfWaitingForDebugger", json::object(), session);
  }

  void askForWindow(const std::string& url) {
    if (!view) return;
    const auto keep = view->keepAlive();
    // A window goes to no file but one inside the folder a file page may
    // read, whatever view the delegate would give.
    if (schemeOf(url) == "file") {
      auto parsed = ns::URL::URLWithString(loadableAddress(url));
      auto path = parsed ? parsed->fileSystemRepresentation() : std::nullopt;
      if (!path || schemeOf(view->url_) != "file" || !lies(*path, readRoot)) return;
    }
    auto delegate = view->uiDelegate();
    if (!delegate) return;
    const NavigationAction action{url, "GET", view->mainFrameInfo(), std::nullopt, NavigationTypeLinkActivated};
    auto shown = delegate->webView_createWebViewWithConfiguration_forNavigationAction_windowFeatures(
        *view, view->configuration(), action, WindowFeatures{});
    if (shown && shown.get() != view) shown->loadRequest(url);
  }

  // ---- events

  void event(const std::string& method, const json& params) {
    if (!view) return;
    const auto keep = view->keepAlive();
    textCache.reset();
    if (method == "Fetch.requestPaused") return requestPaused(params);
    if (method == "Page.frameNavigated") return frameNavigated(objectField(params, "frame"));
    if (method == "Page.navigatedWithinDocument") {
      const std::string frame = textField(params, "frameId");
      frameURLs[frame] = textField(params, "url");
      if (frame == targetId) view->url_ = view->committed_.url = frameURLs[frame];
      return;
    }
    if (method == "Page.loadEventFired") return loaded();
    if (method == "Page.frameStoppedLoading") {
      // The document was handed over but the browser did not show it (a
      // type it takes for a download): the load ends here.
      if (textField(params, "frameId") == targetId && nav && nav->responded && !nav->committed)
        failNavigation(nav->navigation, urlError(WebErrorCannotShowMIMEType, nav->url,
                                                 "Content with specified MIME type can't be shown", WebErrorDomain));
      return;
    }
    if (method == "Runtime.executionContextCreated") {
      const json& context = objectField(params, "context");
      const json& aux = objectField(context, "auxData");
      const long id = integerField(context, "id");
      if (boolField(aux, "isDefault")) contextFrames[id] = textField(aux, "frameId");
      contextStarts[id] = ns::Clock::now();
      return;
    }
    if (method == "Runtime.executionContextDestroyed") {
      const long id = integerField(params, "executionContextId");
      contextFrames.erase(id);
      contextStarts.erase(id);
      grants.erase(id);
      return;
    }
    if (method == "Runtime.executionContextsCleared") {
      contextFrames.clear();
      contextStarts.clear();
      grants.clear();
      return;
    }
    if (method == "Network.requestWillBeSent") {
      inflight[textField(params, "requestId")] = std::chrono::steady_clock::now();
      return settle();
    }
    if (method == "Network.loadingFinished" || method == "Network.loadingFailed") {
      inflight.erase(textField(params, "requestId"));
      return settle();
    }
    if (method == "Page.javascriptDialogOpening") {
      // A page that waits for its user is at rest.
      settling.reset();
      return dialogOpening(params);
    }
    if (method == "Page.javascriptDialogClosed") {
      dialogOpen = false;
      return settle();
    }
    if (method == "Inspector.targetCrashed") {
      crashing.reset();
      return terminated(false);
    }
    if (method == "Browser.ended") return terminated(true);
    if (method == "Page.frameDetached") {
      frameURLs.erase(textField(params, "frameId"));
      return;
    }
  }

  FrameInfo frameInfo(const std::string& frameId) const {
    auto it = frameURLs.find(frameId);
    const std::string url = it == frameURLs.end() ? std::string() : it->second;
    return FrameInfo{frameId == targetId, url, originOfURL(url)};
  }

  void frameNavigated(const json& frame) {
    const std::string id = textField(frame, "id");
    const std::string url = textField(frame, "url");
    frameURLs[id] = url;
    if (frame.contains("parentId")) return;
    stopSchemeTasks();
    if (nav && nav->responded && !nav->committed) {
      nav->committed = true;
      const Navigation navigation = nav->navigation;
      if (!nav->html && !url.starts_with("data:")) view->url_ = url;
      readRoot = schemeOf(view->url_) == "file" ? readRootOf(nav->html ? view->baseURL_ : view->url_) : std::string();
      awaitingFinish = navigation;
      nav.reset();
      view->commitNow();
      return;
    }
    if (!nav) {
      view->url_ = view->committed_.url = url;
      readRoot = schemeOf(url) == "file" ? readRoot : std::string();
    }
  }

  void loaded() {
    if (!awaitingFinish) return;
    const Navigation navigation = *awaitingFinish;
    awaitingFinish.reset();
    if (!nav) busy.reset();
    if (auto delegate = view->navigationDelegate()) delegate->webView_didFinishNavigation(*view, navigation);
    settle();
  }

  // A message of the page's script, read on the browser's thread; only one
  // from the default world of a document of this page counts.
  void pageMessage(long context, PageMessage* message, const std::string& why) {
    auto it = contextFrames.find(context);
    if (it == contextFrames.end()) return;
    if (!message) return ns::Log("web page: a message of the page is dropped: " + why);
    if (message->repaired) ns::Log("web page: a lone surrogate in a message of the page reads as U+FFFD");
    switch (message->kind) {
      case PageMessage::Kind::Changed: return settle();
      case PageMessage::Kind::Timer: return timerAsked(it->first, message->dueMs);
      case PageMessage::Kind::Handler:
        if (!view->postMessage(message->name, message->body, frameInfo(it->second)))
          ns::Log("web page: a message to a handler the view no longer has is dropped");
        return;
    }
  }

  // A document's timer falls due `dueMs` after the document began: granted
  // when the program's clock gets there, once per due time.
  void timerAsked(long context, double dueMs) {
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

  void grant(long context, double deadline, double dueMs) {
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

  void dialogOpening(const json& params) {
    dialogOpen = true;
    const std::string type = textField(params, "type");
    FrameInfo frame = frameInfo(textField(params, "frameId", targetId));
    if (frame.url.empty()) frame.url = textField(params, "url"), frame.origin = originOfURL(frame.url);
    const std::string message = textField(params, "message");
    std::weak_ptr<PageDriver> weak = shared_from_this();
    auto answer = [weak](bool accept, std::optional<std::string> text) {
      auto self = weak.lock();
      if (!self || self->sessionId.empty()) return;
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

  // ---- requests

  void requestPaused(const json& params) {
    const std::string requestId = textField(params, "requestId");
    if (const std::string network = textField(params, "networkId"); !network.empty()) networkIds[requestId] = network;
    const json& request = objectField(params, "request");
    const std::string url = textField(request, "url");
    const std::string frameId = textField(params, "frameId");
    const std::string type = textField(params, "resourceType");
    const std::string redirectedFrom = textField(params, "redirectedRequestId");
    if (type == "Document") return documentRequested(requestId, request, url, frameId, redirectedFrom);
    if (auto parsed = ns::URL::URLWithString(url); parsed && parsed->host() && lower(*parsed->host()) == kSchemeHost)
      return schemeRequested(requestId, request);
    // The browser's own look for a page icon is no request of the page.
    if (type == "Other" && ns::URL::URLWithString(url) && ns::URL::URLWithString(url)->path() == "/favicon.ico")
      return refuse(requestId);
    answer(requestId, request, frameId, redirectedFrom, false);
  }

  void refuse(const std::string& requestId, const std::string& reason = "Aborted") {
    answered(requestId);
    send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", reason}});
  }

  void documentRequested(const std::string& requestId, const json& request, const std::string& url,
                         const std::string& frameId, const std::string& redirectedFrom) {
    const bool main = frameId == targetId;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    if (!main) {
      FrameInfo target = frameInfo(frameId);
      target.isMainFrame = false;
      NavigationAction action{url, textField(request, "method", "GET"), frameInfo(targetId), target,
                              NavigationTypeOther};
      return askAction(action, [weak, requestId, request, frameId, redirectedFrom](NavigationActionPolicy policy) {
        auto self = weak.lock();
        if (!self || !self->view) return;
        if (policy != NavigationActionPolicy::Allow) return self->refuse(requestId);
        self->answer(requestId, request, frameId, redirectedFrom, true);
      });
    }
    if (!redirectedFrom.empty()) {
      if (!nav || nav->requestId != redirectedFrom) return refuse(requestId);
      const Navigation navigation = nav->navigation;
      NavigationAction action{url, textField(request, "method", "GET"), view->mainFrameInfo(),
                              view->mainFrameInfo(), NavigationTypeOther};
      return askAction(action, [weak, requestId, request, url, frameId, redirectedFrom, navigation](NavigationActionPolicy policy) {
        auto self = weak.lock();
        if (!self || !self->view || !self->isCurrent(navigation)) {
          if (self) self->refuse(requestId);
          return;
        }
        if (policy != NavigationActionPolicy::Allow) {
          self->refuse(requestId);
          return self->failNavigation(navigation, policyInterruption());
        }
        self->nav->requestId = requestId;
        self->view->url_ = url;
        self->view->baseURL_ = url;
        self->view->html_.clear();
        if (auto delegate = self->view->navigationDelegate())
          delegate->webView_didReceiveServerRedirectForProvisionalNavigation(*self->view, navigation);
        if (!self->isCurrent(navigation)) return self->refuse(requestId);
        self->answer(requestId, request, frameId, redirectedFrom, true);
      });
    }
    if (nav && nav->awaitingRequest && sameAddress(url, nav->html ? nav->url : view->url_)) {
      nav->awaitingRequest = false;
      nav->requestId = requestId;
      if (!nav->html) return answer(requestId, request, frameId, redirectedFrom, true);
      const Navigation navigation = nav->navigation;
      return askResponse(NavigationResponse{url, 200, true}, [weak, requestId, navigation](NavigationResponsePolicy policy) {
        auto self = weak.lock();
        if (!self || !self->view || !self->isCurrent(navigation)) {
          if (self) self->refuse(requestId);
          return;
        }
        if (policy != NavigationResponsePolicy::Allow) {
          self->refuse(requestId);
          return self->failNavigation(navigation, policyInterruption());
        }
        self->answerWithText(requestId, *self->nav->html);
      });
    }
    // The page navigates by itself (a link, a form, a script).
    const std::string from = view->committed_.url;
    if ((schemeOf(from) == "http" || schemeOf(from) == "https") && schemeOf(url) == "file") return refuse(requestId);
    NavigationAction action{url, textField(request, "method", "GET"), view->mainFrameInfo(),
                            view->mainFrameInfo(), NavigationTypeLinkActivated};
    askAction(action, [weak, requestId, request, url, frameId](NavigationActionPolicy policy) {
      auto self = weak.lock();
      if (!self || !self->view) return;
      if (policy != NavigationActionPolicy::Allow) return self->refuse(requestId);
      const Navigation navigation = self->view->startNavigation(WebView::Page{url, {}, url});
      self->nav = Nav{navigation, url, std::nullopt, false, requestId, false, false, true};
      self->awaitingFinish.reset();
      if (!self->busy) self->busy = std::make_unique<ns::ActivityToken>("web page load");
      self->answer(requestId, request, frameId, "", true);
    });
  }

  // One question to the navigation delegate, asked on the main queue and
  // answered at most once: no delegate answers Allow, no answer within the
  // limit Cancel.
  template <typename Policy, typename Question>
  void askDelegate(void (NavigationDelegate::*ask)(WebView&, const Question&, std::function<void(Policy)>),
                   const Question& question, std::function<void(Policy)> then) {
    auto delegate = view->navigationDelegate();
    if (!delegate) return then(Policy::Allow);
    auto done = std::make_shared<bool>(false);
    auto timer = std::make_shared<std::shared_ptr<ns::Timer>>();
    auto finish = [done, timer, then](Policy policy) {
      if (*done) return;
      *done = true;
      // The timer's block holds this function: letting go of the timer
      // breaks that cycle.
      if (auto t = std::exchange(*timer, nullptr)) t->invalidate();
      then(policy);
    };
    *timer = ns::Timer::scheduledTimerWithTimeInterval(WebView::kDecisionWaitLimit, false,
                                                       [finish](ns::Timer&) { finish(Policy::Cancel); });
    ((*delegate).*ask)(*view, question, [finish](Policy policy) {
      if (ns::isMainThread()) return finish(policy);
      ns::DispatchQueue::main()->async([finish, policy] { finish(policy); });
    });
  }

  void askAction(const NavigationAction& action, std::function<void(NavigationActionPolicy)> then) {
    askDelegate(&NavigationDelegate::webView_decidePolicyForNavigationAction_decisionHandler, action, std::move(then));
  }

  void askResponse(const NavigationResponse& response, std::function<void(NavigationResponsePolicy)> then) {
    askDelegate(&NavigationDelegate::webView_decidePolicyForNavigationResponse_decisionHandler, response,
                std::move(then));
  }

  void answerWithText(const std::string& requestId, const std::string& text) {
    fulfill(requestId, 200, {{"Content-Type", "text/html; charset=utf-8"}}, ns::Data(text.begin(), text.end()));
    if (nav && nav->requestId == requestId) nav->responded = true;
  }

  void fulfill(const std::string& requestId, long status, const std::vector<std::pair<std::string, std::string>>& headers,
               const ns::Data& body) {
    answered(requestId);
    json list = json::array();
    for (const auto& [name, value] : headers) list.push_back({{"name", name}, {"value", value}});
    send("Fetch.fulfillRequest", {{"requestId", requestId},
                                  {"responseCode", status},
                                  {"responseHeaders", list},
                                  {"body", ns::base64EncodedString(body)}});
  }

  // Whether the request comes from one of the application's own pages (a
  // file page of the folder it was loaded from): their answers are theirs to
  // read, as the application's own code may read them.
  bool fromPackagePage(const std::string& frameId) const {
    auto it = frameURLs.find(frameId);
    return !readRoot.empty() && it != frameURLs.end() && schemeOf(it->second) == "file";
  }

  void challenged(const ns::URLAuthenticationChallenge& challenge, ns::ChallengeCompletionHandler completion) {
    const auto keep = view->keepAlive();
    view->receiveAuthenticationChallenge(challenge, std::move(completion));
  }

  void answer(const std::string& requestId, const json& request, const std::string& frameId,
              const std::string& redirectedFrom, bool document);
  void schemeRequested(const std::string& requestId, const json& request);
  void stopSchemeTasks();
  void answerFile(const std::string& requestId, const std::string& url, const std::string& frameId, bool document,
                  const json& headers);
  void fetched(const std::string& requestId, bool document, bool package, const std::string& url,
               std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error);
  void deliver(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http, const ns::Data& body,
               std::optional<std::string> contentRange = std::nullopt,
               const std::vector<std::pair<std::string, std::string>>& added = {});
  void deliverPart(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http, ns::Data body,
                   const ByteRange& range);
  std::map<std::string, ByteRange> ranges;  // request id -> the range asked of the server
};

namespace {

// Our URL loading's side of a page's requests: redirects come back to the
// browser, which follows them as a page would; trust challenges go to the
// view's navigation delegate.
class Loader : public ns::URLSessionDataDelegate {
 public:
  explicit Loader(std::weak_ptr<PageDriver> driver) : driver_(std::move(driver)) {}

  void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
      const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, const ns::HTTPURLResponsePtr&,
      const ns::URLRequest&, std::function<void(std::optional<ns::URLRequest>)> completionHandler) override {
    completionHandler(std::nullopt);
  }

  void URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>&,
                                                             const ns::URLSessionTaskPtr&,
                                                             const ns::URLAuthenticationChallenge& challenge,
                                                             ns::ChallengeCompletionHandler completionHandler) override {
    std::weak_ptr<PageDriver> weak = driver_;
    ns::DispatchQueue::main()->async([weak, challenge, completionHandler] {
      auto self = weak.lock();
      if (!self || !self->view) return completionHandler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
      self->challenged(challenge, completionHandler);
    });
  }

 private:
  std::weak_ptr<PageDriver> driver_;
};

}  // namespace

// ---------------------------------------------------------------- targets

TargetRouter& targetRouter() {
  static TargetRouter router;
  return router;
}

namespace {

void closeTarget(const std::string& targetId) { Browser::shared().send("Target.closeTarget", {{"targetId", targetId}}, ""); }

// A worker of the browser's own (not of a page's target) gets no answer.
void refuseEverything(const std::string& session) {
  Browser::shared().setEventHandler(session, [session](const std::string& method, const json& params) {
    if (method != "Fetch.requestPaused") return;
    Browser::shared().send("Fetch.failRequest",
                           {{"requestId", textField(params, "requestId")}, {"errorReason", "BlockedByClient"}},
                           session);
  });
  Browser::shared().send("Fetch.enable", {{"patterns", json::array({{{"urlPattern", "*"}}})}}, session);
  Browser::shared().send("Runtime.runIfWaitingForDebugger", json::object(), session);
}

void targetAttached(const json& params) {
  auto& router = targetRouter();
  const json& info = objectField(params, "targetInfo");
  const std::string session = textField(params, "sessionId");
  const std::string target = textField(info, "targetId");
  // Targets that were there before (the browser's own first tab) are not
  // held and load nothing of ours.
  if (!boolField(params, "waitingForDebugger") || session.empty()) return;
  if (textField(info, "type") != "page") return refuseEverything(session);
  if (auto claim = router.claims.find(target); claim != router.claims.end()) {
    auto then = std::move(claim->second);
    router.claims.erase(claim);
    return then(session);
  }
  const std::string opener = textField(info, "openerId");
  if (auto it = router.views.find(opener); !opener.empty() && it != router.views.end()) {
    if (auto driver = it->second.lock()) return driver->popupOpened(session, target);
  }
  // Perhaps one of ours whose name is on its way; else nobody's.
  if (router.creating > 0) {
    router.unclaimed[target] = session;
    return;
  }
  closeTarget(target);
}

}  // namespace

void routeTargets() {
  auto& router = targetRouter();
  const std::uint64_t generation = Browser::shared().generation();
  if (router.generation == generation) return;
  router = TargetRouter{};
  router.generation = generation;
  Browser::shared().setEventHandler("", [generation](const std::string& method, const json& params) {
    if (method != "Target.attachedToTarget") return;
    ns::DispatchQueue::main()->async([generation, params] {
      if (generation == targetRouter().generation) targetAttached(params);
    });
  });
  Browser::shared().send("Target.setAutoAttach",
                         {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}, "");
}

void claimTarget(const std::string& targetId, std::function<void(const std::string&)> then) {
  auto& router = targetRouter();
  if (auto it = router.unclaimed.find(targetId); it != router.unclaimed.end()) {
    const std::string session = it->second;
    router.unclaimed.erase(it);
    return then(session);
  }
  router.claims[targetId] = std::move(then);
}

void targetCreated() {
  auto& router = targetRouter();
  if (router.creating > 0) --router.creating;
  if (router.creating > 0) return;
  for (const auto& [target, session] : router.unclaimed) closeTarget(target);
  router.unclaimed.clear();
}

void PageDriver::answer(const std::string& requestId, const json& request, const std::string& frameId,
                        const std::string& redirectedFrom, bool document) {
  // Nothing is handed back to the browser's own loading: what we do not
  // load is refused.
  const std::string url = loadableAddress(textField(request, "url"));
  const std::string scheme = schemeOf(url);
  if (scheme == "file") return answerFile(requestId, url, frameId, document, objectField(request, "headers"));
  if ((scheme != "http" && scheme != "https") || !ns::URL::URLWithString(url)) {
    refuse(requestId);
    if (document && nav && nav->requestId == requestId)
      failNavigation(nav->navigation, urlError(ns::NSURLErrorUnsupportedURL, url, "unsupported URL"));
    return;
  }
  const bool package = !document && fromPackagePage(frameId);
  const std::string method = textField(request, "method", "GET");
  const json& headers = objectField(request, "headers");
  // The preflight of a package page's request: allowed as asked.
  if (package && isPreflight(method, headers)) return fulfill(requestId, 204, preflightAllowing(headers), {});

  ns::URLRequest out(url);
  out.setHTTPMethod(method);
  // A redirect to another origin carries no credentials of the first.
  const std::string origin = originOfURL(url);
  std::string chainOrigin = origin;
  if (!redirectedFrom.empty()) {
    auto it = chainOrigins.find(redirectedFrom);
    if (it != chainOrigins.end()) chainOrigin = it->second;
    chainOrigins.erase(redirectedFrom);
  }
  chainOrigins[requestId] = chainOrigin;
  const bool crossedOrigin = chainOrigin != origin;
  for (const auto& [name, value] : headers.items()) {
    if (hopByHop(name) || !value.is_string()) continue;
    if (crossedOrigin && (ns::equalsIgnoringCase(name, "Authorization") || ns::equalsIgnoringCase(name, "Proxy-Authorization")))
      continue;
    std::string text = value.get<std::string>();
    if (ns::equalsIgnoringCase(name, "Range")) {
      // A range is asked no larger than one answer carries; the page asks
      // for the rest as it needs it.
      if (auto range = byteRangeOf(text)) {
        ranges[requestId] = boundedRange(*range);
        text = rangeHeader(ranges[requestId]);
      }
    }
    out.setValue_forHTTPHeaderField(text, name);
  }
  copyBody(request, out);
  if (!session) {
    loader = std::make_shared<Loader>(weak_from_this());
    session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::ephemeralSessionConfiguration(), loader, nullptr);
  }
  std::weak_ptr<PageDriver> weak = shared_from_this();
  auto task = session->dataTaskWithRequest_completionHandler(
      out, [weak, requestId, document, package, url](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                      ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async([weak, requestId, document, package, url, data, response, error] {
          if (auto self = weak.lock()) self->fetched(requestId, document, package, url, data, response, error);
        });
      });
  fetches[requestId] = task;
  task->resume();
}

void PageDriver::schemeRequested(const std::string& requestId, const json& request) {
  const std::string method = textField(request, "method", "GET");
  const json& headers = objectField(request, "headers");
  if (isPreflight(method, headers)) return fulfill(requestId, 204, preflightAllowing(headers), {});
  // The address the page asked for rides in the query of the stand-in one.
  std::string original;
  if (auto parsed = ns::URLComponents::componentsWithString(textField(request, "url"))) {
    if (auto items = parsed->queryItems())
      for (const auto& item : *items)
        if (item.name == "url" && item.value) original = *item.value;
  }
  auto handler = view->configuration().urlSchemeHandlerForURLScheme(schemeOf(original));
  if (original.empty() || !handler) return refuse(requestId, "Failed");
  ns::URLRequest out(original);
  out.setHTTPMethod(method);
  for (const auto& [name, value] : headers.items())
    if (!hopByHop(name) && value.is_string()) out.setValue_forHTTPHeaderField(value.get<std::string>(), name);
  copyBody(request, out);
  auto task = std::make_shared<URLSchemeTask>(std::move(out));
  std::weak_ptr<PageDriver> weak = shared_from_this();
  task->answered_ = [weak, requestId](const ns::HTTPURLResponsePtr& response, const ns::Data& body) {
    auto self = weak.lock();
    if (!self || !self->schemeTasks.erase(requestId)) return;
    if (body.size() > kLargestAnswer) {
      ns::Log("web page: a handler's answer of " + std::to_string(body.size() >> 20) +
              " MiB is more than a page is handed; refused");
      return self->refuse(requestId, "Failed");
    }
    // The page reads the handler's answer whole, headers included, as an
    // answer of its own origin.
    self->deliver(requestId, true, response, body, std::nullopt, {{"Access-Control-Expose-Headers", "*"}});
  };
  task->failed_ = [weak, requestId](const ns::Error&) {
    auto self = weak.lock();
    if (!self || !self->schemeTasks.erase(requestId)) return;
    self->refuse(requestId, "Failed");
  };
  schemeTasks[requestId] = SchemeWork{task, handler};
  const auto keep = view->keepAlive();
  handler->webView_startURLSchemeTask(*view, task);
}

void PageDriver::stopSchemeTasks() {
  auto stopping = std::exchange(schemeTasks, {});
  for (auto& [id, work] : stopping) {
    work.task->stopped_ = true;
    work.task->answered_ = nullptr;
    work.task->failed_ = nullptr;
    if (view) work.handler->webView_stopURLSchemeTask(*view, work.task);
  }
}

void PageDriver::answerFile(const std::string& requestId, const std::string& url, const std::string& frameId,
                            bool document, const json& headers) {
  auto parsed = ns::URL::URLWithString(url);
  auto path = parsed ? parsed->fileSystemRepresentation() : std::nullopt;
  // A file page reads inside the folder it came from, and goes nowhere
  // outside it; a view's load of a file it was given reads that file.
  const bool main = document && frameId == targetId && nav && nav->requestId == requestId;
  const bool own = main && !nav->byPage;
  const std::string root = own ? std::string() : readRoot;
  bool allowed = path && (own || (fromPackagePage(main ? targetId : frameId) && lies(*path, root)));
  // The browser may ask for the new document's first files before it tells
  // of the document's commit: they read inside the folder it will have.
  if (path && !allowed && !document && frameId == targetId && nav && !nav->byPage && nav->responded && !nav->committed) {
    const std::string pending = nav->html ? view->baseURL_ : view->url_;
    if (schemeOf(pending) == "file") allowed = lies(*path, readRootOf(pending));
  }
  std::error_code ec;
  const std::uint64_t size = allowed ? std::filesystem::file_size(*path, ec) : 0;
  std::optional<ByteRange> range;
  for (const auto& [name, value] : headers.items())
    if (ns::equalsIgnoringCase(name, "Range") && value.is_string()) range = byteRangeOf(value.get<std::string>());
  if (allowed && !ec && (range || size > kLargestAnswer)) {
    if (!range) {
      ns::Log("web page: a file of " + std::to_string(size >> 20) + " MiB is more than a page is handed; refused");
      refuse(requestId, "Failed");
      if (main)
        failNavigation(nav->navigation, urlError(ns::NSURLErrorDataLengthExceedsMaximum, url,
                                                 "The resource exceeds the maximum size a page is handed"));
      return;
    }
    const ByteRange part = boundedRange(*range);
    if (part.first >= size) return fulfill(requestId, 416, {{"Content-Range", "bytes */" + std::to_string(size)}}, {});
    const std::uint64_t last = std::min<std::uint64_t>(*part.last, size - 1);
    if (auto piece = ns::File::readRange(*path, part.first, last + 1 - part.first)) {
      fulfill(requestId, 206,
              {{"Content-Type", mimeTypeOfFile(*path)},
               {"Content-Range", "bytes " + std::to_string(part.first) + "-" + std::to_string(last) + "/" + std::to_string(size)}},
              *piece);
      if (main) nav->responded = true;
      return;
    }
  }
  std::optional<ns::Data> bytes = allowed ? ns::File::read(*path) : std::nullopt;
  if (!bytes) {
    if (main) {
      const Navigation navigation = nav->navigation;
      refuse(requestId);
      return failNavigation(navigation, allowed ? urlError(ns::NSURLErrorFileDoesNotExist, url, "The file does not exist.")
                                                : urlError(WebErrorCannotShowURL, url,
                                                           "The page may not read files outside its folder", WebErrorDomain));
    }
    // A missing file fails as the browser's own file loading would: the
    // page hears of it ("FileNotFound" is no reason the browser takes, and
    // left the request waiting for ever).
    return refuse(requestId, allowed ? "Failed" : "AccessDenied");
  }
  fulfill(requestId, 200, {{"Content-Type", mimeTypeOfFile(*path)}}, *bytes);
  if (main) nav->responded = true;
}

void PageDriver::fetched(const std::string& requestId, bool document, bool package, const std::string& url,
                         std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
  if (!fetches.erase(requestId) || !view) return;
  const bool mainDocument = document && nav && nav->requestId == requestId;
  auto http = ns::asHTTPURLResponse(response);
  if (error || !http) {
    chainOrigins.erase(requestId);
    ranges.erase(requestId);
    refuse(requestId, mainDocument ? "Aborted" : "Failed");
    if (mainDocument) {
      ns::Error e = error ? *error : urlError(ns::NSURLErrorBadServerResponse, url, "The server's answer cannot be read.");
      failNavigation(nav->navigation, e);
    }
    return;
  }
  ns::Data body = data.value_or(ns::Data());
  std::optional<ByteRange> range;
  if (auto it = ranges.find(requestId); it != ranges.end()) {
    range = it->second;
    ranges.erase(it);
  }
  if (body.size() > kLargestAnswer) {
    if (range && http->statusCode() == 200) {
      // The server sent the whole: the page gets the part it asked for.
      return deliverPart(requestId, package, http, std::move(body), *range);
    }
    chainOrigins.erase(requestId);
    ns::Log("web page: an answer of " + std::to_string(body.size() >> 20) + " MiB is more than a page is handed; refused");
    refuse(requestId, mainDocument ? "Aborted" : "Failed");
    if (mainDocument)
      failNavigation(nav->navigation, urlError(ns::NSURLErrorDataLengthExceedsMaximum, url,
                                               "The resource exceeds the maximum size a page is handed"));
    return;
  }
  if (http->statusCode() < 300 || http->statusCode() >= 400) chainOrigins.erase(requestId);
  const bool redirect = http->statusCode() >= 300 && http->statusCode() < 400 && http->valueForHTTPHeaderField("Location");
  if (!document || redirect) return deliver(requestId, package, http, body);
  // A document's answer is asked of the delegate before the page gets it.
  const bool main = mainDocument;
  const std::optional<Navigation> navigation = main ? std::optional<Navigation>(nav->navigation) : std::nullopt;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  askResponse(NavigationResponse{http->URLString(), static_cast<int>(http->statusCode()), main},
              [weak, requestId, package, http, body, navigation](NavigationResponsePolicy policy) {
                auto self = weak.lock();
                if (!self || !self->view) return;
                if (navigation && !self->isCurrent(*navigation)) return self->refuse(requestId);
                if (policy != NavigationResponsePolicy::Allow) {
                  self->refuse(requestId);
                  if (navigation) self->failNavigation(*navigation, policyInterruption());
                  return;
                }
                // A download is no page: the view shows none and says so.
                const auto disposition = http->valueForHTTPHeaderField("Content-Disposition");
                if (disposition && lower(*disposition).find("attachment") != std::string::npos) {
                  self->refuse(requestId);
                  if (navigation)
                    self->failNavigation(*navigation, ns::Error(WebErrorDomain, WebErrorFrameLoadInterruptedByPolicyChange,
                                                                ns::Dictionary{{ns::NSLocalizedDescriptionKey,
                                                                                ns::Value("The answer is a download, which a web view does not show")},
                                                                               {"NSErrorFailingURLStringKey", ns::Value(http->URLString())}}));
                  return;
                }
                self->deliver(requestId, package, http, body);
                if (navigation) self->nav->responded = true;
              });
}

void PageDriver::deliver(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http,
                         const ns::Data& body, std::optional<std::string> contentRange,
                         const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::pair<std::string, std::string>> headers;
  bool allowOrigin = false;
  auto host = ns::URL::URLWithString(http->URLString());
  for (const auto& [name, value] : http->headerFields().fields()) {
    if (hopByHop(name)) continue;
    if (contentRange && (ns::equalsIgnoringCase(name, "Content-Length") || ns::equalsIgnoringCase(name, "Content-Range")))
      continue;
    if (ns::equalsIgnoringCase(name, "Access-Control-Allow-Origin")) allowOrigin = true;
    if (ns::equalsIgnoringCase(name, "Set-Cookie") && host && host->host()) {
      if (auto cookie = parseSetCookie(value, lower(*host->host()))) {
        auto& storage = HTTPCookieStorage::sharedHTTPCookieStorage();
        const bool wasSynced = storage.changeCount() == cookieChanges;
        if (cookie->second)
          storage.deleteCookie(cookie->first);
        else
          storage.setCookie(cookie->first);
        // The browser keeps the same cookie from this answer itself.
        if (wasSynced) cookieChanges = storage.changeCount();
      }
    }
    headers.emplace_back(name, value);
  }
  if (package && !allowOrigin) headers.emplace_back("Access-Control-Allow-Origin", "*");
  if (contentRange) headers.emplace_back("Content-Range", *contentRange);
  headers.insert(headers.end(), added.begin(), added.end());
  fulfill(requestId, contentRange ? 206 : http->statusCode(), headers, body);
}

// The part of a whole answer a range asked for.
void PageDriver::deliverPart(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http,
                             ns::Data body, const ByteRange& range) {
  const std::uint64_t total = body.size();
  if (range.first >= total) return fulfill(requestId, 416, {{"Content-Range", "bytes */" + std::to_string(total)}}, {});
  const std::uint64_t last = std::min<std::uint64_t>(range.last.value_or(total - 1), total - 1);
  body.erase(body.begin() + static_cast<std::ptrdiff_t>(last + 1), body.end());
  body.erase(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(range.first));
  deliver(requestId, package, http, body,
          "bytes " + std::to_string(range.first) + "-" + std::to_string(last) + "/" + std::to_string(total));
}

// ---------------------------------------------------------------- entry points

std::shared_ptr<PageDriver> makePageDriver(WebView& view) {
  auto driver = std::make_shared<PageDriver>();
  driver->view = &view;
  return driver;
}

void closePageDriver(const std::shared_ptr<PageDriver>& driver) {
  // The handlers hear of their tasks' end while the view still exists.
  driver->stopSchemeTasks();
  driver->view = nullptr;
  driver->nav.reset();
  driver->busy.reset();
  driver->settling.reset();
  driver->inflight.clear();
  driver->networkIds.clear();
  driver->ranges.clear();
  for (auto& [id, task] : driver->fetches) task->cancel();
  driver->fetches.clear();
  if (driver->session) driver->session->invalidateAndCancel();
  if (!driver->sessionId.empty()) Browser::shared().removeEventHandler(driver->sessionId);
  if (!driver->targetId.empty()) targetRouter().views.erase(driver->targetId);
  // A target still being set up goes too.
  if (!driver->targetId.empty() && driver->state != PageDriver::State::Gone)
    Browser::shared().send("Target.closeTarget", {{"targetId", driver->targetId}}, "");
}

void driverLoad(PageDriver& driver, const Navigation& navigation, const std::string& url,
                std::optional<std::string> html) {
  driver.load(navigation, url, std::move(html));
}

void driverStop(PageDriver& driver) {
  if (driver.nav) {
    driver.nav.reset();
    driver.busy.reset();
  }
  if (driver.state == PageDriver::State::Ready) driver.send("Page.stopLoading", json::object());
}

void driverEvaluate(PageDriver& driver, const std::string& script,
                    std::function<void(const ns::Value&, const std::optional<ns::Error>&)> completion) {
  auto done = [completion](ns::Value value, std::optional<ns::Error> error) {
    if (!completion) return;
    ns::DispatchQueue::main()->async([completion, value, error] { completion(value, error); });
  };
  std::weak_ptr<PageDriver> weak = driver.shared_from_this();
  driver.whenReady([weak, script, done](bool ready) {
    auto self = weak.lock();
    if (!self) return;
    if (!ready) return done({}, engineError(self->lastFailure));
    self->textCache.reset();
    auto answered = [weak, done](ns::Value value, std::optional<ns::Error> error) {
      ns::DispatchQueue::main()->async([weak] {
        if (auto me = weak.lock()) me->settle();
      });
      done(std::move(value), std::move(error));
    };
    self->send("Runtime.evaluate",
               {{"expression", script}, {"returnByValue", true}, {"userGesture", true}, {"awaitPromise", false}},
               [done = answered](const Reply& reply) {
                 if (reply.error) {
                   return done({}, ns::Error(WKErrorDomain, WKErrorWebContentProcessTerminated,
                                             ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value(*reply.error)}}));
                 }
                 const json& r = *reply.result;
                 if (r.contains("exceptionDetails")) {
                   const json& details = objectField(r, "exceptionDetails");
                   std::string message = textField(details, "text", "exception");
                   message = textField(objectField(details, "exception"), "description", message);
                   return done({}, ns::Error(WKErrorDomain, WKErrorJavaScriptExceptionOccurred,
                                             ns::Dictionary{{ns::NSLocalizedDescriptionKey,
                                                             ns::Value("A JavaScript exception occurred")},
                                                            {"WKJavaScriptExceptionMessage", ns::Value(message)}}));
                 }
                 const json& result = objectField(r, "result");
                 const std::string type = textField(result, "type");
                 if (type == "undefined") return done({}, std::nullopt);
                 if (!result.contains("value") || type == "function" || type == "symbol" || type == "bigint")
                   return done({}, unsupportedResult());
                 // A value deeper than JSON reading goes is no value of ours.
                 auto value = valueOfProtocolValue(result["value"]);
                 if (!value) return done({}, unsupportedResult());
                 done(std::move(*value), std::nullopt);
               });
  });
}

bool driverScroll(PageDriver& driver, double dx, double dy) {
  if (driver.state != PageDriver::State::Ready || driver.dialogOpen || driver.nav) return false;
  driver.textCache.reset();
  std::weak_ptr<PageDriver> weak = driver.shared_from_this();
  driver.send("Runtime.evaluate",
              {{"expression", "window.scrollBy(" + json(dx).dump() + ", " + json(dy).dump() + ")"}},
              [weak](const Reply&) {
                ns::DispatchQueue::main()->async([weak] {
                  if (auto self = weak.lock()) self->settle();
                });
              });
  driver.settle();
  return true;
}

void driverCrash(PageDriver& driver) {
  if (driver.state != PageDriver::State::Ready) return;
  driver.crashing = std::make_unique<ns::ActivityToken>("web page crash");
  // The page's process ends before it could answer.
  Browser::shared().sendWithoutReply("Page.crash", json::object(), driver.sessionId);
}

std::optional<std::string> driverVisibleText(const PageDriver& driver) {
  if (driver.textCache) return driver.textCache;
  // A page between a load's start and its commit answers nothing until its
  // document came, which this thread would have to hand it.
  if (driver.state != PageDriver::State::Ready || driver.dialogOpen || driver.nav) return std::nullopt;
  json result;
  if (!Browser::shared().sendAndWait("Runtime.evaluate",
                                     {{"expression", "[document.title, document.body ? document.body.innerText : '']"},
                                      {"returnByValue", true}},
                                     driver.sessionId, &result, kReadLimitSeconds))
    return std::nullopt;
  const json& answer = objectField(result, "result");
  if (!answer.contains("value")) return std::nullopt;
  const json& value = answer["value"];
  if (!value.is_array() || value.size() != 2 || !value[0].is_string() || !value[1].is_string()) return std::nullopt;
  driver.title = value[0].get<std::string>();
  std::string text = driver.title;
  if (!text.empty()) text += "\n";
  text += value[1].get<std::string>();
  driver.textCache = text;
  return text;
}

std::string driverTitle(const PageDriver& driver) {
  driverVisibleText(driver);
  return driver.title;
}

ui::ImagePtr driverSnapshot(const PageDriver& driver) {
  if (driver.state != PageDriver::State::Ready || driver.dialogOpen || driver.nav || !driver.view) return nullptr;
  driver.fitToView();
  const double scale = ui::Screen::mainScreen().scale();
  json result;
  if (!Browser::shared().sendAndWait("Page.captureScreenshot", {{"format", "png"}}, driver.sessionId, &result,
                                     kReadLimitSeconds))
    return nullptr;
  auto bytes = ns::base64DecodedData(textField(result, "data"));
  return bytes ? ui::Image::imageWithData(*bytes, scale) : nullptr;
}

}  // namespace wk::detail
