// A page's requests as the browser pauses them: which part answers each,
// how an answer or a refusal goes back, and what the answers share (byte
// ranges, preflights, the headers of one connection, bodies).
#include "platform/webkit/PageDriverParts.h"

#include <set>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/webkit/WebsiteDataStore.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

}  // namespace

// Headers that belong to one connection, not to the request or answer.
bool hopByHop(const std::string& name) {
  static const std::set<std::string> names = {"connection", "keep-alive", "transfer-encoding", "te",
                                              "upgrade", "proxy-connection", "host"};
  return names.count(lower(name)) > 0;
}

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

bool unfitForThePage(const ns::HTTPURLResponse& answer) {
  for (const auto& [name, value] : answer.headerFields().fields()) {
    if ((name + value).find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos) continue;
    ns::Log("web page: a header of the answer from " + ns::hostAndPathForLog(answer.URLString()) +
            " holds a NUL or a line break; refused");
    return true;
  }
  return false;
}

void PageDriver::requestPaused(const json& params) {
  // While the sites' data is being removed, no page loads anything that
  // might find it.
  if (auto& sites = WebsiteDataStore::defaultDataStore(); sites.removing()) {
    std::weak_ptr<PageDriver> weak = shared_from_this();
    return sites.whenRemoved([weak, params] {
      if (auto self = weak.lock(); self && self->view) self->requestPaused(params);
    });
  }
  const std::string requestId = textField(params, "requestId");
  if (const std::string network = textField(params, "networkId"); !network.empty()) networkIds[requestId] = network;
  const json& request = objectField(params, "request");
  const std::string url = textField(request, "url");
  const std::string frameId = textField(params, "frameId");
  const std::string type = textField(params, "resourceType");
  const std::string redirectedFrom = textField(params, "redirectedRequestId");
  if (type == "Document") return documentRequested(requestId, request, url, frameId, redirectedFrom);
  if (auto parsed = ns::URL::URLWithString(url); parsed && parsed->host() && lower(*parsed->host()) == kSchemeHost)
    return schemeRequested(requestId, request, frameId, type);
  // The browser's own look for a page icon is no request of the page.
  if (type == "Other" && ns::URL::URLWithString(url) && ns::URL::URLWithString(url)->path() == "/favicon.ico")
    return refuse(requestId);
  if (type == "Script" && schemeOf(url) == "file") offerCompiledScript(url, frameId);
  answer(requestId, request, frameId, redirectedFrom, false, type == "Script");
}

void PageDriver::refuse(const std::string& requestId, const std::string& reason) {
  answered(requestId);
  send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", reason}});
}

void PageDriver::answerWithText(const std::string& requestId, const std::string& text) {
  fulfill(requestId, 200, {{"Content-Type", "text/html; charset=utf-8"}}, ns::Data(text.begin(), text.end()));
  if (nav && nav->requestId == requestId) nav->responded = true;
}

json fulfilment(const std::string& requestId, long status, const std::vector<std::pair<std::string, std::string>>& headers,
                const ns::Data& body) {
  json list = json::array();
  for (const auto& [name, value] : headers) list.push_back({{"name", name}, {"value", value}});
  return {{"requestId", requestId}, {"responseCode", status}, {"responseHeaders", list}, {"body", ns::base64EncodedString(body)}};
}

void PageDriver::fulfill(const std::string& requestId, long status, const std::vector<std::pair<std::string, std::string>>& headers,
                         const ns::Data& body) {
  answered(requestId);
  send("Fetch.fulfillRequest", fulfilment(requestId, status, headers, body));
  // The page before now leaves, running its handlers of leaving.
  if (nav && nav->requestId == requestId) watchLeaving();
}

// Whether the request comes from one of the application's own pages (a
// file page of the folder it was loaded from): their answers are theirs to
// read, as the application's own code may read them.
bool PageDriver::fromPackagePage(const std::string& frameId) const {
  // Once the main frame's next document is answered and until it commits,
  // what the browser asks for there is that document's: the one leaving
  // lends it neither its folder nor its rights.
  if (frameId == targetId && nav && nav->responded && !nav->committed) return false;
  auto it = frameURLs.find(frameId);
  return !readRoot.empty() && it != frameURLs.end() && schemeOf(it->second) == "file";
}

std::string PageDriver::uncommittedReadRoot(const std::string& frameId) const {
  if (frameId != targetId || !nav || nav->byPage || !nav->responded || nav->committed) return {};
  const std::string pending = nav->html ? view->baseURL_ : view->url_;
  return schemeOf(pending) == "file" ? readRootOf(pending) : std::string();
}

}  // namespace wk::detail
