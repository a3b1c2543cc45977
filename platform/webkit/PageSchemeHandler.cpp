// The stand-in for a handled scheme: a page's fetch() of such an address
// comes to the stand-in host and is answered by the view's scheme handler.
// Only the package page the view loaded, in its main frame, may ask; every
// other request for the stand-in (of a frame, of a page of another origin)
// gets one refusal, whatever it asked for.
#include "platform/webkit/PageDriverParts.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

}  // namespace

void PageDriver::schemeRequested(const std::string& requestId, const json& request, const std::string& frameId,
                                 const std::string& type) {
  const std::string method = textField(request, "method", "GET");
  const json& headers = objectField(request, "headers");
  const bool preflight = type == "Preflight" || isPreflight(method, headers);
  // The browser names a fetch() and an XMLHttpRequest alike; what the page
  // takes in as an image, a script or a frame never asks the handler.
  const bool asked = preflight || type == "XHR" || type == "Fetch";
  if (frameId != targetId || !fromPackagePage(frameId) || !asked) {
    ns::Log("web page: a request for a handled scheme from outside the package page's main frame is refused");
    return refuse(requestId, "Failed");
  }
  if (preflight) return fulfill(requestId, 204, preflightAllowing(headers), {});
  // The package page's own origin (a file page's is "null") reads the
  // answer; no other.
  const std::string origin = textField(headers, "Origin", "null");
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
  task->answered_ = [weak, requestId, origin](const ns::HTTPURLResponsePtr& response, const ns::Data& body) {
    auto self = weak.lock();
    if (!self || !self->schemeTasks.erase(requestId)) return;
    if (unfitForThePage(*response)) return self->refuse(requestId, "Failed");
    if (body.size() > kLargestAnswer) {
      ns::Log("web page: a handler's answer of " + std::to_string(body.size() >> 20) +
              " MiB is more than a page is handed; refused");
      return self->refuse(requestId, "Failed");
    }
    // The page reads the handler's answer whole, headers included, as an
    // answer of its own origin.
    self->deliver(requestId, false, response, body, std::nullopt,
                  {{"Access-Control-Allow-Origin", origin}, {"Access-Control-Expose-Headers", "*"}});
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

}  // namespace wk::detail
