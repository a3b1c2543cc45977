// The answers a page's requests of files get: read inside the folder the
// page may read, whole or by byte range.
#include "platform/webkit/PageDriverParts.h"

#include <filesystem>
#include <map>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// A file larger than this a page asks for is read and handed over off the
// main thread, which meanwhile answers the page's other requests.
constexpr std::uint64_t kReadElsewhereBytes = 256u << 10;
// A script of the application's own package larger than this (a viewer's)
// is read by the browser itself once checked here: in base64 over the pipe
// it cost every open that loads it more than the reading (the browser's
// main thread decodes it, and the page's other answers wait behind it).
constexpr std::uint64_t kBrowserReadsBytes = 128u << 10;

// Inside the installed package, which nobody changes while a page reads it.
bool ofThePackage(const std::string& path) {
  std::error_code ec;
  const auto root = std::filesystem::weakly_canonical(ns::Bundle::mainBundle()->resourcePath(), ec);
  return !ec && lies(path, root.string()) && std::filesystem::is_regular_file(path, ec);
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

}  // namespace

void PageDriver::answerFile(const std::string& requestId, const std::string& url, const std::string& frameId,
                            bool document, const json& headers, bool script) {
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
  if (allowed && script && !main && !ec && !range && size > kBrowserReadsBytes && size <= kLargestAnswer &&
      ofThePackage(*path)) {
    answered(requestId);
    send("Fetch.continueRequest", {{"requestId", requestId}});
    return;
  }
  if (allowed && !main && !ec && size > kReadElsewhereBytes && size <= kLargestAnswer) {
    answered(requestId);
    ns::DispatchQueue::global()->async([session = sessionId, requestId, file = *path, type = mimeTypeOfFile(*path)] {
      auto bytes = ns::File::read(file);
      if (!bytes || bytes->size() > kLargestAnswer)
        return Browser::shared().send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Failed"}}, session);
      Browser::shared().send("Fetch.fulfillRequest", fulfilment(requestId, 200, {{"Content-Type", type}}, *bytes), session);
    });
    return;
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

}  // namespace wk::detail
