// The answers a page's requests get from the network through our URL
// loading: redirects, credentials, byte ranges of a whole answer, cookies
// both ways.
#include "platform/webkit/PageDriverParts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/webkit/HTTPCookieStorage.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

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

// The policies under which a load takes a kept answer.
bool takesKeptAnswer(ns::URLRequestCachePolicy policy) {
  return policy == ns::NSURLRequestReturnCacheDataElseLoad || policy == ns::NSURLRequestReturnCacheDataDontLoad;
}

// An answer that may be kept: the whole document, which the server did not
// forbid to store.
bool mayBeKept(const ns::HTTPURLResponse& http) {
  if (http.statusCode() != 200) return false;
  const auto control = http.valueForHTTPHeaderField("Cache-Control");
  return !control || lower(*control).find("no-store") == std::string::npos;
}

}  // namespace

KeptAnswers& keptAnswers() {
  static KeptAnswers kept;
  return kept;
}

std::optional<KeptAnswers::Answer> KeptAnswers::find(const std::string& url) {
  auto it = std::find_if(answers_.begin(), answers_.end(), [&](const auto& a) { return a.first == url; });
  if (it == answers_.end()) return std::nullopt;
  answers_.splice(answers_.begin(), answers_, it);
  return answers_.front().second;
}

void KeptAnswers::keep(const std::string& url, ns::HTTPURLResponsePtr response, const ns::Data& body) {
  auto it = std::find_if(answers_.begin(), answers_.end(), [&](const auto& a) { return a.first == url; });
  if (it != answers_.end()) {
    bytes_ -= it->second.body->size();
    answers_.erase(it);
  }
  if (!response || body.size() > kMostBytes / 2) return;
  // Its cookies were set when it came: the page taking it again sets none.
  ns::HTTPHeaderFields headers;
  for (const auto& [name, value] : response->headerFields().fields())
    if (!ns::equalsIgnoringCase(name, "Set-Cookie")) headers.add(name, value);
  auto stored = std::make_shared<ns::HTTPURLResponse>(response->URLString(), response->statusCode(),
                                                      response->HTTPVersion(), std::move(headers));
  answers_.emplace_front(url, Answer{std::move(stored), std::make_shared<const ns::Data>(body)});
  bytes_ += body.size();
  while (bytes_ > kMostBytes) {
    bytes_ -= answers_.back().second.body->size();
    answers_.pop_back();
  }
}

void KeptAnswers::clear() {
  answers_.clear();
  bytes_ = 0;
}

// Our URL loading's side of a page's requests: redirects come back to the
// browser, which follows them as a page would; trust challenges go to the
// view's navigation delegate. An answer's body is kept as it comes, never
// more of it than a page is handed: past that, reading stops.
class Loader : public ns::URLSessionDataDelegate {
 public:
  explicit Loader(std::weak_ptr<PageDriver> driver) : driver_(std::move(driver)) {}

  // The task answers the page's request; `range`, what was asked of the
  // server, when the page asked for one.
  void expect(const ns::URLSessionDataTaskPtr& task, std::string requestId, bool document, bool package, std::string url,
              std::optional<ByteRange> range) {
    std::lock_guard lock(mutex_);
    receiving_[task->taskIdentifier()] = Receiving{std::move(requestId), document, package, std::move(url), range, {}};
  }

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

  bool decidesOnResponses() const override { return false; }

  void URLSession_dataTask_didReceiveData(const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDataTaskPtr& task,
                                          const ns::Data& data) override {
    bool stop = false;
    {
      std::lock_guard lock(mutex_);
      auto it = receiving_.find(task->taskIdentifier());
      if (it == receiving_.end()) return;
      Receiving& r = it->second;
      // What was on its way when the reading stopped is not kept.
      if (r.stopped || r.received.tooLarge) return;
      auto http = ns::asHTTPURLResponse(task->response());
      if (r.range && http && http->statusCode() == 200) {
        stop = keepAskedPart(r, data, http);
      } else if (r.received.body.size() + data.size() > kLargestAnswer) {
        r.received.tooLarge = true;
        ns::Data().swap(r.received.body);
        stop = true;
      } else {
        r.received.body.insert(r.received.body.end(), data.begin(), data.end());
      }
    }
    if (stop) task->cancel();
  }

  void URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task,
                                            ns::ErrorPtr error) override {
    Receiving r;
    {
      std::lock_guard lock(mutex_);
      auto it = receiving_.find(task->taskIdentifier());
      if (it == receiving_.end()) return;
      r = std::move(it->second);
      receiving_.erase(it);
    }
    // The reading we stopped ends as the answer it made.
    if (r.stopped) error = nullptr;
    if (error && r.range && cutAtAskedPart(r, *error, ns::asHTTPURLResponse(task->response()))) error = nullptr;
    if (r.received.tooLarge) error = nullptr;
    auto response = task->response();
    auto shared = std::make_shared<Receiving>(std::move(r));
    std::weak_ptr<PageDriver> weak = driver_;
    ns::DispatchQueue::main()->async([weak, shared, response, error] {
      if (auto self = weak.lock())
        self->fetched(shared->requestId, shared->document, shared->package, shared->url, std::move(shared->received),
                      response, error);
    });
  }

 private:
  struct Receiving {
    std::string requestId;
    bool document = false;
    bool package = false;
    std::string url;
    std::optional<ByteRange> range;
    Received received;
    std::uint64_t seen = 0;  // of the whole, when only a part is kept
    bool stopped = false;    // we ended the reading: the answer is what came
  };

  // The server sends the whole where a range was asked: a whole a page may
  // be handed is kept whole; past that only the asked part is, and the rest
  // is read for the whole's size unless the answer names it. True once
  // nothing more is needed.
  static bool keepAskedPart(Receiving& r, const ns::Data& data, const ns::HTTPURLResponsePtr& http) {
    const std::uint64_t first = r.range->first, last = *r.range->last;
    const std::uint64_t at = r.seen;
    r.seen += data.size();
    if (!r.received.wholeSize) {
      r.received.body.insert(r.received.body.end(), data.begin(), data.end());
      if (r.seen <= kLargestAnswer) return false;
      // Only the part from here on.
      keepOnlyAskedPart(r);
    } else if (r.seen > first && at <= last) {
      const std::uint64_t from = first > at ? first - at : 0;
      const std::uint64_t to = std::min<std::uint64_t>(data.size(), last + 1 - at);
      r.received.body.insert(r.received.body.end(), data.begin() + static_cast<std::ptrdiff_t>(from),
                             data.begin() + static_cast<std::ptrdiff_t>(to));
    }
    r.received.wholeSize = r.seen;
    const auto length = wholeLengthOf(http);
    if (!length || r.seen <= last || r.seen >= *length) return false;
    r.received.wholeSize = *length;
    r.stopped = true;
    return true;
  }

  static std::optional<std::uint64_t> wholeLengthOf(const ns::HTTPURLResponsePtr& http) {
    auto text = http ? http->valueForHTTPHeaderField("Content-Length") : std::nullopt;
    if (!text) return std::nullopt;
    try {
      return std::stoull(*text);
    } catch (...) {
      return std::nullopt;
    }
  }

  // The whole kept so far becomes the part asked of it.
  static void keepOnlyAskedPart(Receiving& r) {
    const std::uint64_t first = r.range->first, last = *r.range->last;
    ns::Data& body = r.received.body;
    if (last + 1 < body.size()) body.erase(body.begin() + static_cast<std::ptrdiff_t>(last + 1), body.end());
    body.erase(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(first, body.size())));
    body.shrink_to_fit();
  }

  // Our URL loading cuts a whole answered to a range at the range's end:
  // the part asked is in hand then, and is the answer when the server told
  // the whole's length (a whole that says none may never end, and is
  // refused).
  static bool cutAtAskedPart(Receiving& r, const ns::Error& error, const ns::HTTPURLResponsePtr& http) {
    if (error.domain() != ns::NSURLErrorDomain || error.code() != ns::NSURLErrorDataLengthExceedsMaximum) return false;
    const auto length = wholeLengthOf(http);
    if (!http || http->statusCode() != 200 || !length || r.seen <= *r.range->last) return false;
    if (!r.received.wholeSize) keepOnlyAskedPart(r);
    r.received.wholeSize = *length;
    return true;
  }

  std::weak_ptr<PageDriver> driver_;
  std::mutex mutex_;
  std::map<unsigned long, Receiving> receiving_;
};

// Cookies the application changed in the shared storage reach the page.
void PageDriver::syncCookies() {
  auto& storage = HTTPCookieStorage::sharedHTTPCookieStorage();
  if (storage.changeCount() == cookieChanges) return;
  send("Network.clearBrowserCookies", json::object());
  json cookies = json::array();
  for (const auto& c : storage.cookies())
    cookies.push_back({{"name", c.name}, {"value", c.value}, {"domain", c.domain}, {"path", c.path}});
  if (!cookies.empty()) send("Network.setCookies", {{"cookies", cookies}});
  cookieChanges = storage.changeCount();
}

void PageDriver::challenged(const ns::URLAuthenticationChallenge& challenge, ns::ChallengeCompletionHandler completion) {
  const auto keep = view->keepAlive();
  view->receiveAuthenticationChallenge(challenge, std::move(completion));
}

void PageDriver::answer(const std::string& requestId, const json& request, const std::string& frameId,
                        const std::string& redirectedFrom, bool document, bool script) {
  // Nothing is handed back to the browser's own loading (but a script of
  // the application's package, once checked): what we do not load is
  // refused.
  const std::string url = loadableAddress(textField(request, "url"));
  const std::string scheme = schemeOf(url);
  if (scheme == "file") return answerFile(requestId, url, frameId, document, objectField(request, "headers"), script);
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
  if (document && nav && nav->requestId == requestId && nav->request) {
    out.setCachePolicy(nav->request->cachePolicy());
    if (nav->request->timeoutIntervalWasSet()) out.setTimeoutInterval(nav->request->timeoutInterval());
  }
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
  const bool viewsDocument = document && nav && nav->requestId == requestId;
  if (viewsDocument)
    keptPageAddress = nav->request && method == "GET" && takesKeptAnswer(nav->request->cachePolicy()) ? url : "";
  if (!keptPageAddress.empty() && url == keptPageAddress && (viewsDocument || (!document && method == "GET"))) {
    if (auto kept = keptAnswers().find(url)) return answerKept(requestId, viewsDocument, package, url, *kept);
    if (viewsDocument && nav->request->cachePolicy() == ns::NSURLRequestReturnCacheDataDontLoad) {
      chainOrigins.erase(requestId);
      refuse(requestId, "Aborted");
      return failNavigation(nav->navigation,
                            urlError(ns::NSURLErrorResourceUnavailable, url, "Nothing is kept, and loading is not allowed"));
    }
    if (viewsDocument) keepingAnswers.insert(requestId);
  }
  if (!session) {
    loader = std::make_shared<Loader>(weak_from_this());
    session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::ephemeralSessionConfiguration(), loader, nullptr);
  }
  auto task = session->dataTaskWithRequest(out);
  std::optional<ByteRange> range;
  if (auto it = ranges.find(requestId); it != ranges.end()) range = it->second;
  loader->expect(task, requestId, document, package, url, range);
  fetches[requestId] = task;
  task->resume();
}

// The view's document from what an earlier load kept, as if it had come
// (its delegate asked as for any); and the page made of it reads that
// address from it too (a media's page, whose player asks in parts).
void PageDriver::answerKept(const std::string& requestId, bool viewsDocument, bool package, const std::string& url,
                            const KeptAnswers::Answer& kept) {
  if (viewsDocument) {
    fetches[requestId] = nullptr;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    ns::DispatchQueue::main()->async([weak, requestId, package, url, kept] {
      if (auto self = weak.lock()) {
        Received received;
        received.body = *kept.body;
        self->fetched(requestId, true, package, url, std::move(received), kept.response, nullptr);
      }
    });
    return;
  }
  chainOrigins.erase(requestId);
  const ns::Data& whole = *kept.body;
  auto asked = ranges.find(requestId);
  if (asked == ranges.end()) return deliver(requestId, package, kept.response, whole);
  const ByteRange range = asked->second;
  ranges.erase(asked);
  const std::uint64_t from = std::min<std::uint64_t>(range.first, whole.size());
  const std::uint64_t to = std::max(from, std::min<std::uint64_t>(range.last.value_or(whole.size()) + 1, whole.size()));
  deliverPart(requestId, package, kept.response,
              ns::Data(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.begin() + static_cast<std::ptrdiff_t>(to)),
              range, whole.size());
}

void PageDriver::fetched(const std::string& requestId, bool document, bool package, const std::string& url,
                         Received received, ns::URLResponsePtr response, ns::ErrorPtr error) {
  const bool keepsAnswer = keepingAnswers.erase(requestId) > 0;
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
  ns::Data body = std::move(received.body);
  std::optional<ByteRange> range;
  if (auto it = ranges.find(requestId); it != ranges.end()) {
    range = it->second;
    ranges.erase(it);
  }
  // The server sent a whole larger than one answer: the page gets the part
  // it asked for.
  if (range && received.wholeSize)
    return deliverPart(requestId, package, http, std::move(body), *range, *received.wholeSize);
  if (received.tooLarge) {
    chainOrigins.erase(requestId);
    ns::Log("web page: an answer of more than " + std::to_string(kLargestAnswer >> 20) +
            " MiB is more than a page is handed; refused");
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
              [weak, requestId, package, url, http, body, navigation, keepsAnswer](NavigationResponsePolicy policy) {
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
                if (keepsAnswer && mayBeKept(*http)) keptAnswers().keep(url, http, body);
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
  // A package page reading a document in ranges learns its whole length.
  if (package) headers.emplace_back("Access-Control-Expose-Headers", "Content-Range");
  if (contentRange) headers.emplace_back("Content-Range", *contentRange);
  headers.insert(headers.end(), added.begin(), added.end());
  fulfill(requestId, contentRange ? 206 : http->statusCode(), headers, body);
}

// The part of a whole answer a range asked for.
void PageDriver::deliverPart(const std::string& requestId, bool package, const ns::HTTPURLResponsePtr& http,
                             ns::Data part, const ByteRange& range, std::uint64_t total) {
  if (range.first >= total) return fulfill(requestId, 416, {{"Content-Range", "bytes */" + std::to_string(total)}}, {});
  const std::uint64_t last = range.first + part.size() - 1;
  deliver(requestId, package, http, part,
          "bytes " + std::to_string(range.first) + "-" + std::to_string(last) + "/" + std::to_string(total));
}

}  // namespace wk::detail
