// The stand-in for a handled scheme: a page's fetch() of such an address
// comes to the stand-in host and is answered by the view's scheme handler.
#include "platform/webkit/PageDriverParts.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

}  // namespace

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

}  // namespace wk::detail
