// A web view's page in the browser: the view's calls into it, the page's
// events handed to each part, and what the view reads of the page.
#include "platform/webkit/PageDriverParts.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Screen.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// How long a picture or the page's text may take (real seconds): a page held
// by a dialog or a busy script gives none rather than holding the screen.
constexpr double kReadLimitSeconds = 10;
// How long the page's text may take before the page is taken to be held
// by its script, and shows what it showed when last read.
constexpr double kTextLimitSeconds = 2;

ns::Error unsupportedResult() {
  return ns::Error(WKErrorDomain, WKErrorJavaScriptResultTypeIsUnsupported,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey,
                                   ns::Value("JavaScript execution returned a result of an unsupported type")}});
}

}  // namespace

ns::Error urlError(long code, const std::string& url, const std::string& description, const char* domain) {
  return ns::Error(domain, code,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value(description)},
                                  {"NSErrorFailingURLStringKey", ns::Value(url)}});
}

ns::Error engineError(const std::string& why) {
  return ns::Error(WebErrorDomain, WebErrorWebContentProcessTerminated,
                   ns::Dictionary{{ns::NSLocalizedDescriptionKey, ns::Value("The web page engine is not available: " + why)}});
}

void PageDriver::event(const std::string& method, const json& params) {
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
  if (method == "Page.compilationCacheProduced") return keepCompiledScript(params);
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
    if (textField(params, "type") == "EventSource") runsOn = true;
    inflight[textField(params, "requestId")] = std::chrono::steady_clock::now();
    return settle();
  }
  // A worker of the page (its own session's), media, sound or a connection
  // that stays open: the page could run on once its view goes.
  if (method == "Target.attachedToTarget" || method == "Media.playerCreated" || method == "WebAudio.contextCreated" ||
      method == "Network.webSocketCreated" || method == "Network.webTransportCreated") {
    runsOn = true;
    return;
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
    dialogGone();
    return settle();
  }
  if (method == "Inspector.targetCrashed") {
    crashing.reset();
    rendererEnded = true;
    return terminated(Ending::Process);
  }
  if (method == "Target.detachedFromTarget") {
    // One of its workers went; the page goes on.
    if (textField(params, "sessionId", sessionId) != sessionId) return;
    return terminated(Ending::Session);
  }
  if (method == "Browser.ended") return terminated(Ending::Browser);
  if (method == "Page.frameAttached") {
    childFrames.insert(textField(params, "frameId"));
    return;
  }
  if (method == "Page.frameDetached") {
    frameURLs.erase(textField(params, "frameId"));
    childFrames.erase(textField(params, "frameId"));
    return;
  }
}

FrameInfo PageDriver::frameInfo(const std::string& frameId) const {
  auto it = frameURLs.find(frameId);
  const std::string url = it == frameURLs.end() ? std::string() : it->second;
  return FrameInfo{frameId == targetId, url, originOfURL(url)};
}

// The page is laid out at the view's size and drawn at the screen's scale.
void PageDriver::fitToView() const {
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

void PageDriver::send(const std::string& method, const json& params, ReplyHandler handler) {
  Browser::shared().send(method, params, sessionId, std::move(handler));
}

std::shared_ptr<PageDriver> makePageDriver(WebView& view) {
  auto driver = std::make_shared<PageDriver>();
  driver->view = &view;
  return driver;
}

void closePageDriver(const std::shared_ptr<PageDriver>& driver) {
  // The handlers hear of their tasks' end while the view still exists.
  driver->stopSchemeTasks();
  driver->dismissDialog();
  driver->view = nullptr;
  driver->nav.reset();
  driver->busy.reset();
  driver->settling.reset();
  driver->inflight.clear();
  driver->networkIds.clear();
  driver->ranges.clear();
  for (auto& [id, task] : driver->fetches)
    if (task) task->cancel();
  driver->fetches.clear();
  driver->keepingAnswers.clear();
  if (driver->session) driver->session->invalidateAndCancel();
  if (!driver->sessionId.empty()) Browser::shared().removeEventHandler(driver->sessionId);
  if (!driver->targetId.empty()) targetRouter().views.erase(driver->targetId);
  const bool readied = targetRouter().readied.lock() == driver;
  // A target still being set up goes too; a page at rest is kept for the
  // next view.
  bool kept = false;
  if (!driver->targetId.empty() && driver->state != PageDriver::State::Gone && !(kept = keepPage(*driver))) {
    if (driver->state == PageDriver::State::Ready && !driver->sessionId.empty())
      PageDriver::watchClosedPage(driver->targetId, driver->sessionId);
    Browser::shared().send("Target.closeTarget", {{"targetId", driver->targetId}}, "");
  }
  if (readied) readiedPageWent(kept);
}

void driverLoad(PageDriver& driver, const Navigation& navigation, const std::string& url,
                std::optional<std::string> html, std::optional<ns::URLRequest> request) {
  driver.load(navigation, url, std::move(html), std::move(request));
}

void driverCompilesAhead(PageDriver& driver) {
  driver.compilesAhead = true;
  targetRouter().readied = driver.weak_from_this();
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

// A read of the page's text: answered on the browser's reader thread.
struct TextRead {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::optional<json> value;
};

namespace {

// The title and the text of an answer, when it is one.
std::optional<std::pair<std::string, std::string>> readTexts(const json& result) {
  const json& answer = objectField(result, "result");
  if (!answer.contains("value")) return std::nullopt;
  const json& value = answer["value"];
  if (!value.is_array() || value.size() != 2 || !value[0].is_string() || !value[1].is_string()) return std::nullopt;
  return std::pair{value[0].get<std::string>(), value[1].get<std::string>()};
}

}  // namespace

std::optional<std::string> driverVisibleText(const PageDriver& driver) {
  if (driver.textCache) return driver.textCache;
  // A page between a load's start and its commit answers nothing until its
  // document came, which this thread would have to hand it.
  if (driver.state != PageDriver::State::Ready || driver.dialogOpen || driver.nav) return std::nullopt;
  auto read = driver.textRead;
  if (!read) {
    read = std::make_shared<TextRead>();
    Browser::shared().send("Runtime.evaluate",
                           {{"expression", "[document.title, document.body ? document.body.innerText : '']"},
                            {"returnByValue", true}},
                           driver.sessionId, [read](const Reply& reply) {
                             std::lock_guard lock(read->m);
                             read->done = true;
                             if (reply.result) read->value = *reply.result;
                             read->cv.notify_all();
                           });
  }
  std::unique_lock lock(read->m);
  // One wait within the bound; a page whose script holds its thread past it
  // is not waited for again until it answers: it shows what it showed.
  if (!driver.textRead && !read->cv.wait_for(lock, std::chrono::duration<double>(kTextLimitSeconds), [&] { return read->done; }))
    driver.textRead = read;
  if (!read->done) return driver.lastText;
  driver.textRead.reset();
  auto texts = read->value ? readTexts(*read->value) : std::nullopt;
  if (!texts) return std::nullopt;
  driver.title = texts->first;
  std::string text = driver.title;
  if (!text.empty()) text += "\n";
  text += texts->second;
  driver.textCache = driver.lastText = text;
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
