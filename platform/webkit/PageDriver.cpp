#include "platform/webkit/PageDriver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Screen.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/HTTPCookieStorage.h"
#include "platform/webkit/WebView.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long a picture or the page's text may take (real seconds): a page held
// by a dialog or a busy script gives none rather than holding the screen.
constexpr double kReadLimitSeconds = 10;
constexpr const char* kBinding = "__corvanePost";
// Where the page's fetch() of an address of a handled scheme goes: a name
// that never resolves, answered here by the scheme's handler.
constexpr const char* kSchemeHost = "url-scheme-handler.invalid";

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string schemeOf(const std::string& url) {
  auto parsed = ns::URL::URLWithString(url);
  return parsed && parsed->scheme() ? lower(*parsed->scheme()) : std::string();
}

std::string withoutFragment(const std::string& url) {
  const auto hash = url.find('#');
  return hash == std::string::npos ? url : url.substr(0, hash);
}

// Chromium writes "http://host:1/" for "http://host:1", "file:///a/" for
// "file:///a": the same address.
bool sameAddress(const std::string& a, const std::string& b) {
  std::string x = withoutFragment(a), y = withoutFragment(b);
  if (x == y) return true;
  auto trim = [](std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
  };
  return lower(trim(x)) == lower(trim(y));
}

ns::Error urlError(long code, const std::string& url, const std::string& description) {
  return ns::Error(ns::NSURLErrorDomain, code,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value(description)},
                                  {"NSErrorFailingURLStringKey", ns::Value(url)}});
}

ns::Error engineError(const std::string& why) {
  return ns::Error(WebErrorDomain, WebErrorWebContentProcessTerminated,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value("The web page engine is not available: " + why)}});
}

ns::Value valueOfJSON(const json& value) {
  if (value.is_null()) return ns::Value::null();
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(value.dump(), ns::JSONReadingFragmentsAllowed);
  return parsed ? *parsed : ns::Value();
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
      delay = Math.max(0, Number(delay) || 0);
      var id = ++seq;
      timers.set(id, { fn: fn, args: args, due: elapsed + delay, every: every ? Math.max(delay, 1) : 0 });
      post(JSON.stringify({ timer: elapsed + delay }));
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
    Object.defineProperty(window, '__corvaneClock', { value: function (to) {
      for (;;) {
        var next = null, nextId = 0;
        timers.forEach(function (t, id) { if (t.due <= to && (!next || t.due < next.due)) { next = t; nextId = id; } });
        if (!next) break;
        if (next.due > elapsed) elapsed = next.due;
        if (next.every) {
          next.due += next.every;
          post(JSON.stringify({ timer: next.due }));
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
// the program's clock in place of the page's own.
std::string handlerScript(const std::vector<std::string>& names, const std::vector<std::string>& schemes,
                          bool virtualClock) {
  return "(function () {\n"
         "  var post = window." + std::string(kBinding) + ";\n"
         "  if (typeof post !== 'function') return;\n" + (virtualClock ? kVirtualClockScript : "") +
         "  var schemes = " + json(schemes).dump() + ";\n"
         "  if (schemes.length) {\n"
         "    var realFetch = window.fetch;\n"
         "    window.fetch = function (input, init) {\n"
         "      var url = typeof input === 'string' ? input : input instanceof URL ? input.href : null;\n"
         "      var colon = url === null ? -1 : url.indexOf(':');\n"
         "      if (colon > 0 && schemes.indexOf(url.slice(0, colon).toLowerCase()) >= 0)\n"
         "        input = 'http://" + std::string(kSchemeHost) + "/?url=' + encodeURIComponent(url);\n"
         "      return realFetch.call(this, input, init);\n"
         "    };\n"
         "  }\n" +
         "  var handlers = {};\n"
         "  " + json(names).dump() + ".forEach(function (name) {\n"
         "    handlers[name] = Object.freeze({ postMessage: function (body) {\n"
         "      if (arguments.length < 1) throw new TypeError('postMessage needs a body');\n"
         "      post(JSON.stringify({ name: name, body: body === undefined ? null : body }));\n"
         "    } });\n"
         "  });\n"
         "  Object.defineProperty(window, 'webkit', { value: Object.freeze({ messageHandlers: Object.freeze(handlers) }),\n"
         "                                           configurable: false, writable: false });\n"
         // What the page shows changed: the host hears once per turn.
         "  var told = false;\n"
         "  new MutationObserver(function () {\n"
         "    if (told) return;\n"
         "    told = true;\n"
         "    Promise.resolve().then(function () { told = false; post('{\"changed\":true}'); });\n"
         "  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });\n"
         "})();";
}

// Headers that belong to one connection, not to the request or answer.
bool hopByHop(const std::string& name) {
  static const std::set<std::string> names = {"connection", "keep-alive", "transfer-encoding", "te",
                                              "upgrade", "proxy-connection", "host"};
  return names.count(lower(name)) > 0;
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
      {"Access-Control-Allow-Origin", headers.value("Origin", std::string("null"))},
      {"Access-Control-Allow-Methods", headers.value("Access-Control-Request-Method", std::string("GET"))},
      {"Access-Control-Allow-Private-Network", "true"},
      {"Access-Control-Max-Age", "600"}};
  if (headers.contains("Access-Control-Request-Headers"))
    allow.emplace_back("Access-Control-Allow-Headers", headers.value("Access-Control-Request-Headers", ""));
  return allow;
}

void copyBody(const json& request, ns::URLRequest& out) {
  if (request.contains("postDataEntries")) {
    ns::Data body;
    for (const auto& entry : request["postDataEntries"]) {
      if (auto bytes = ns::base64DecodedData(entry.value("bytes", std::string()))) body.insert(body.end(), bytes->begin(), bytes->end());
    }
    out.setHTTPBody(body);
  } else if (request.contains("postData")) {
    const std::string text = request.value("postData", std::string());
    out.setHTTPBody(ns::Data(text.begin(), text.end()));
  }
}

}  // namespace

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
  };

  WebView* view = nullptr;
  State state = State::Idle;
  std::string targetId;
  std::string sessionId;
  std::string scriptId;  // the handler script of new documents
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
  std::set<std::string> inflight;  // the page's requests not yet ended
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
    std::weak_ptr<PageDriver> weak = shared_from_this();
    auto onMain = [weak](std::function<void(PageDriver&)> f) {
      return [weak, f = std::move(f)](const Reply& reply) {
        auto error = reply.error;
        json result = reply.result ? *reply.result : json();
        ns::DispatchQueue::main()->async([weak, f, error, result] {
          auto self = weak.lock();
          if (!self) return;
          if (error) return self->fail(*error);
          self->lastResult = result;
          f(*self);
        });
      };
    };
    Browser::shared().send(
        "Target.createTarget", {{"url", "about:blank"}}, "", onMain([onMain](PageDriver& self) {
          self.targetId = self.lastResult.value("targetId", std::string());
          Browser::shared().send("Target.attachToTarget", {{"targetId", self.targetId}, {"flatten", true}}, "",
                                 onMain([](PageDriver& me) { me.attached(me.lastResult.value("sessionId", "")); }));
        }));
  }
  json lastResult;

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
    Browser::shared().setEventHandler(sessionId, [weak](const std::string& method, const json& params) {
      ns::DispatchQueue::main()->async([weak, method, params] {
        if (auto self = weak.lock()) self->event(method, params);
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
    send("Page.addScriptToEvaluateOnNewDocument", {{"source", handlerScript(names, schemes, ns::Clock::isVirtual())}}, [weak](const Reply& reply) {
      if (!reply.result) return;
      std::string id = reply.result->value("identifier", std::string());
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

  void load(const Navigation& navigation, const std::string& url, std::optional<std::string> html) {
    nav = Nav{navigation, url, std::move(html), true, {}, false, false};
    awaitingFinish.reset();
    textCache.reset();
    if (!busy) busy = std::make_unique<ns::ActivityToken>("web page load");
    std::weak_ptr<PageDriver> weak = shared_from_this();
    whenReady([weak, navigation](bool ready) {
      auto self = weak.lock();
      if (!self || !self->view || !self->isCurrent(navigation)) return;
      if (!ready) return self->engineFailed(self->lastFailure);
      self->navigate();
    });
  }

  bool isCurrent(const Navigation& navigation) const { return nav && nav->navigation == navigation; }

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
      auto error = reply.error;
      std::string errorText = reply.result ? reply.result->value("errorText", std::string()) : std::string();
      ns::DispatchQueue::main()->async([weak, navigation, target, error, errorText, attempt] {
        auto self = weak.lock();
        if (!self || !self->view || !self->isCurrent(navigation) || self->nav->responded) return;
        if (errorText == "net::ERR_ABORTED") {
          // Our own refusals answer the browser with "aborted". One that was
          // not ours is the end of the load before, which overtook this one
          // before its request was made: it goes again.
          if (self->nav->awaitingRequest && attempt < 3) self->sendNavigate(target, attempt + 1);
          return;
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
    if (probing || !inflight.empty()) return;
    probing = true;
    unsettled = false;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    send("Runtime.evaluate",
         {{"expression", "new Promise(function (r) { setTimeout(function () { setTimeout(r, 0); }, 0); })"},
          {"awaitPromise", true}},
         [weak](const Reply&) {
           ns::DispatchQueue::main()->async([weak] {
             auto self = weak.lock();
             if (!self || !self->view) return;
             self->probing = false;
             if (self->unsettled || !self->inflight.empty()) return self->settle();
             self->settling.reset();
           });
         });
  }

  // ---- events

  void event(const std::string& method, const json& params) {
    if (!view) return;
    const auto keep = view->keepAlive();
    textCache.reset();
    if (method == "Fetch.requestPaused") return requestPaused(params);
    if (method == "Page.frameNavigated") return frameNavigated(params.value("frame", json::object()));
    if (method == "Page.navigatedWithinDocument") {
      const std::string frame = params.value("frameId", std::string());
      frameURLs[frame] = params.value("url", std::string());
      if (frame == targetId) view->url_ = view->committed_.url = frameURLs[frame];
      return;
    }
    if (method == "Page.loadEventFired") return loaded();
    if (method == "Runtime.executionContextCreated") {
      const json& context = params.value("context", json::object());
      const json& aux = context.value("auxData", json::object());
      if (aux.value("isDefault", false)) contextFrames[context.value("id", 0L)] = aux.value("frameId", std::string());
      contextStarts[context.value("id", 0L)] = ns::Clock::now();
      return;
    }
    if (method == "Runtime.executionContextDestroyed") {
      contextFrames.erase(params.value("executionContextId", 0L));
      contextStarts.erase(params.value("executionContextId", 0L));
      grants.erase(params.value("executionContextId", 0L));
      return;
    }
    if (method == "Runtime.executionContextsCleared") {
      contextFrames.clear();
      contextStarts.clear();
      grants.clear();
      return;
    }
    if (method == "Runtime.bindingCalled") return bindingCalled(params);
    if (method == "Network.requestWillBeSent") {
      inflight.insert(params.value("requestId", std::string()));
      return settle();
    }
    if (method == "Network.loadingFinished" || method == "Network.loadingFailed") {
      inflight.erase(params.value("requestId", std::string()));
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
      frameURLs.erase(params.value("frameId", std::string()));
      return;
    }
  }

  FrameInfo frameInfo(const std::string& frameId) const {
    auto it = frameURLs.find(frameId);
    const std::string url = it == frameURLs.end() ? std::string() : it->second;
    return FrameInfo{frameId == targetId, url, originOfURL(url)};
  }

  void frameNavigated(const json& frame) {
    const std::string id = frame.value("id", std::string());
    const std::string url = frame.value("url", std::string());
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

  void bindingCalled(const json& params) {
    if (params.value("name", std::string()) != kBinding) return;
    auto it = contextFrames.find(params.value("executionContextId", 0L));
    if (it == contextFrames.end()) return;
    json payload = json::parse(params.value("payload", std::string()), nullptr, false);
    if (payload.is_object() && payload.value("changed", false)) return settle();
    if (payload.is_object() && payload.contains("timer") && payload["timer"].is_number())
      return timerAsked(it->first, payload["timer"].get<double>());
    if (!payload.is_object() || !payload.contains("name") || !payload["name"].is_string()) return;
    view->postMessage(payload["name"].get<std::string>(), valueOfJSON(payload.value("body", json())),
                      frameInfo(it->second));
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
         {{"expression", "window.__corvaneClock(" + json(to).dump() + ")"}, {"contextId", context}});
  }

  void dialogOpening(const json& params) {
    dialogOpen = true;
    const std::string type = params.value("type", std::string());
    FrameInfo frame = frameInfo(params.value("frameId", targetId));
    if (frame.url.empty()) frame.url = params.value("url", std::string()), frame.origin = originOfURL(frame.url);
    const std::string message = params.value("message", std::string());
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
      view->runTextInput(message, params.value("defaultPrompt", std::string()), frame,
                         [answer](std::optional<std::string> text) { answer(text.has_value(), text); });
    } else {
      answer(true, std::nullopt);  // leaving the page is not asked of the user
    }
  }

  // ---- requests

  void requestPaused(const json& params) {
    const std::string requestId = params.value("requestId", std::string());
    const json& request = params.value("request", json::object());
    const std::string url = request.value("url", std::string());
    const std::string frameId = params.value("frameId", std::string());
    const std::string type = params.value("resourceType", std::string());
    const std::string redirectedFrom = params.value("redirectedRequestId", std::string());
    if (type == "Document") return documentRequested(requestId, request, url, frameId, redirectedFrom);
    if (auto parsed = ns::URL::URLWithString(url); parsed && parsed->host() && lower(*parsed->host()) == kSchemeHost)
      return schemeRequested(requestId, request);
    // The browser's own look for a page icon is no request of the page.
    if (type == "Other" && ns::URL::URLWithString(url) && ns::URL::URLWithString(url)->path() == "/favicon.ico")
      return refuse(requestId);
    answer(requestId, request, frameId, redirectedFrom, false);
  }

  void refuse(const std::string& requestId, const std::string& reason = "Aborted") {
    send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", reason}});
  }

  void documentRequested(const std::string& requestId, const json& request, const std::string& url,
                         const std::string& frameId, const std::string& redirectedFrom) {
    const bool main = frameId == targetId;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    if (!main) {
      FrameInfo target = frameInfo(frameId);
      target.isMainFrame = false;
      NavigationAction action{url, request.value("method", std::string("GET")), frameInfo(targetId), target,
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
      NavigationAction action{url, request.value("method", std::string("GET")), view->mainFrameInfo(),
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
    NavigationAction action{url, request.value("method", std::string("GET")), view->mainFrameInfo(),
                            view->mainFrameInfo(), NavigationTypeLinkActivated};
    askAction(action, [weak, requestId, request, url, frameId](NavigationActionPolicy policy) {
      auto self = weak.lock();
      if (!self || !self->view) return;
      if (policy != NavigationActionPolicy::Allow) return self->refuse(requestId);
      const Navigation navigation = self->view->startNavigation(WebView::Page{url, {}, url});
      self->nav = Nav{navigation, url, std::nullopt, false, requestId, false, false};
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
  void answerFile(const std::string& requestId, const std::string& url, const std::string& frameId, bool document);
  void fetched(const std::string& requestId, bool document, bool package, const std::string& url,
               std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error);
  void deliver(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http, const ns::Data& body,
               const std::vector<std::pair<std::string, std::string>>& added = {});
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

void PageDriver::answer(const std::string& requestId, const json& request, const std::string& frameId,
                        const std::string& redirectedFrom, bool document) {
  const std::string url = request.value("url", std::string());
  const std::string scheme = schemeOf(url);
  if (scheme == "file") return answerFile(requestId, url, frameId, document);
  if (scheme != "http" && scheme != "https") {
    send("Fetch.continueRequest", {{"requestId", requestId}});
    return;
  }
  const bool package = !document && fromPackagePage(frameId);
  const std::string method = request.value("method", std::string("GET"));
  const json& headers = request.value("headers", json::object());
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
    out.setValue_forHTTPHeaderField(value.get<std::string>(), name);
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
  const std::string method = request.value("method", std::string("GET"));
  const json& headers = request.value("headers", json::object());
  if (isPreflight(method, headers)) return fulfill(requestId, 204, preflightAllowing(headers), {});
  // The address the page asked for rides in the query of the stand-in one.
  std::string original;
  if (auto parsed = ns::URLComponents::componentsWithString(request.value("url", std::string()))) {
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
    // The page reads the handler's answer whole, headers included, as an
    // answer of its own origin.
    self->deliver(requestId, true, response, body, {{"Access-Control-Expose-Headers", "*"}});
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
                            bool document) {
  auto parsed = ns::URL::URLWithString(url);
  auto path = parsed ? parsed->fileSystemRepresentation() : std::nullopt;
  // A file page reads inside the folder it came from; a page's own load of a
  // file it was given reads that file.
  const bool own = document && frameId == targetId && nav && nav->requestId == requestId;
  const std::string root = own ? std::string() : readRoot;
  bool allowed = path && (own || (fromPackagePage(frameId) && lies(*path, root)));
  // The browser may ask for the new document's first files before it tells
  // of the document's commit: they read inside the folder it will have.
  if (path && !allowed && !document && frameId == targetId && nav && nav->responded && !nav->committed) {
    const std::string pending = nav->html ? view->baseURL_ : view->url_;
    if (schemeOf(pending) == "file") allowed = lies(*path, readRootOf(pending));
  }
  std::optional<ns::Data> bytes = allowed ? ns::File::read(*path) : std::nullopt;
  if (!bytes) {
    if (own) {
      const Navigation navigation = nav->navigation;
      refuse(requestId);
      return failNavigation(navigation, urlError(ns::NSURLErrorFileDoesNotExist, url, "The file does not exist."));
    }
    // A missing file fails as the browser's own file loading would: the
    // page hears of it ("FileNotFound" is no reason the browser takes, and
    // left the request waiting for ever).
    return refuse(requestId, allowed ? "Failed" : "AccessDenied");
  }
  fulfill(requestId, 200, {{"Content-Type", mimeTypeOfFile(*path)}}, *bytes);
  if (own) nav->responded = true;
}

void PageDriver::fetched(const std::string& requestId, bool document, bool package, const std::string& url,
                         std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
  if (!fetches.erase(requestId) || !view) return;
  const bool mainDocument = document && nav && nav->requestId == requestId;
  auto http = ns::asHTTPURLResponse(response);
  if (error || !http) {
    chainOrigins.erase(requestId);
    refuse(requestId, mainDocument ? "Aborted" : "Failed");
    if (mainDocument) {
      ns::Error e = error ? *error : urlError(ns::NSURLErrorBadServerResponse, url, "The server's answer cannot be read.");
      failNavigation(nav->navigation, e);
    }
    return;
  }
  const ns::Data body = data.value_or(ns::Data());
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
                self->deliver(requestId, package, http, body);
                if (navigation) self->nav->responded = true;
              });
}

void PageDriver::deliver(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http,
                         const ns::Data& body, const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::pair<std::string, std::string>> headers;
  bool allowOrigin = false;
  auto host = ns::URL::URLWithString(http->URLString());
  for (const auto& [name, value] : http->headerFields().fields()) {
    if (hopByHop(name)) continue;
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
  headers.insert(headers.end(), added.begin(), added.end());
  fulfill(requestId, http->statusCode(), headers, body);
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
  for (auto& [id, task] : driver->fetches) task->cancel();
  driver->fetches.clear();
  if (driver->session) driver->session->invalidateAndCancel();
  if (!driver->sessionId.empty()) Browser::shared().removeEventHandler(driver->sessionId);
  if (!driver->targetId.empty() && driver->state == PageDriver::State::Ready)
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
                   const json& details = r["exceptionDetails"];
                   std::string message = details.value("text", std::string("exception"));
                   if (details.contains("exception")) message = details["exception"].value("description", message);
                   return done({}, ns::Error(WKErrorDomain, WKErrorJavaScriptExceptionOccurred,
                                             ns::Dictionary{{ns::NSLocalizedDescriptionKey,
                                                             ns::Value("A JavaScript exception occurred")},
                                                            {"WKJavaScriptExceptionMessage", ns::Value(message)}}));
                 }
                 const json& result = r.value("result", json::object());
                 const std::string type = result.value("type", std::string());
                 if (type == "undefined") return done({}, std::nullopt);
                 if (!result.contains("value") || type == "function" || type == "symbol" || type == "bigint") {
                   return done({}, ns::Error(WKErrorDomain, WKErrorJavaScriptResultTypeIsUnsupported,
                                             ns::Dictionary{{ns::NSLocalizedDescriptionKey,
                                                             ns::Value("JavaScript execution returned a result of an unsupported type")}}));
                 }
                 done(valueOfJSON(result["value"]), std::nullopt);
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
  const json& value = result.value("result", json::object()).value("value", json::array());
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
  auto bytes = ns::base64DecodedData(result.value("data", std::string()));
  return bytes ? ui::Image::imageWithData(*bytes, scale) : nullptr;
}

}  // namespace wk::detail
