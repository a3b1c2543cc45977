/*
 * Builds the metadata of an answer from its URL, status and header fields, and names files and
 * status codes. The HTTP constructor starts with an empty type and encoding and a length of -1,
 * then fills them from Content-Type and Content-Length where those are present. Header names are
 * matched without case by HTTPHeaderFields.
 */
#include "platform/foundation/URLResponse.h"

#include <algorithm>
#include <cctype>

namespace ns {

namespace {
std::string trimField(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}
std::string lowerField(std::string s) {
  // Taking each byte as unsigned char keeps values above 127 within what std::tolower accepts; a
  // negative char would be undefined behaviour.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

URLResponse::URLResponse(std::string url, std::string mimeType, std::int64_t expectedContentLength,
                         std::string textEncodingName)
    : url_(std::move(url)),
      mimeType_(std::move(mimeType)),
      expectedContentLength_(expectedContentLength),
      textEncodingName_(std::move(textEncodingName)) {}

std::string URLResponse::suggestedFilename() const {
  std::string path = hostAndPathForLog(url_);
  auto slash = path.find('/');
  path = slash == std::string::npos ? std::string() : path.substr(slash);
  auto last = path.find_last_of('/');
  std::string name = last == std::string::npos ? path : path.substr(last + 1);
  return name.empty() ? "unknown" : name;
}

HTTPURLResponse::HTTPURLResponse(std::string url, long statusCode, std::string httpVersion, HTTPHeaderFields headers)
    : URLResponse(std::move(url), "", -1, ""),
      statusCode_(statusCode),
      httpVersion_(std::move(httpVersion)),
      headers_(std::move(headers)) {
  if (auto type = headers_.value("Content-Type")) {
    std::string_view t = *type;
    auto semi = t.find(';');
    // For 'Text/HTML; Charset="UTF-8"' the type becomes "text/html" and the loop below finds the
    // encoding "utf-8", without its quotes. With no semicolon, substr takes the whole field and
    // the loop does not run.
    mimeType_ = lowerField(trimField(t.substr(0, semi)));
    while (semi != std::string_view::npos) {
      t = t.substr(semi + 1);
      semi = t.find(';');
      std::string param = trimField(t.substr(0, semi));
      auto eq = param.find('=');
      if (eq != std::string::npos && lowerField(trimField(std::string_view(param).substr(0, eq))) == "charset") {
        std::string v = trimField(std::string_view(param).substr(eq + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        textEncodingName_ = lowerField(v);
      }
    }
  }
  if (auto length = headers_.value("Content-Length")) {
    std::string l = trimField(*length);
    // At most 18 digits pass, which fit in 64 bits, so stoll cannot throw. Anything else, such as
    // "12, 12" from a repeated field joined into one, leaves the length at -1.
    if (!l.empty() && std::all_of(l.begin(), l.end(), [](unsigned char c) { return std::isdigit(c); }) && l.size() < 19)
      expectedContentLength_ = std::stoll(l);
  }
}

std::shared_ptr<HTTPURLResponse> HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
    std::string url, long statusCode, std::string httpVersion, const Dictionary& headerFields) {
  return std::make_shared<HTTPURLResponse>(std::move(url), statusCode, std::move(httpVersion),
                                           HTTPHeaderFields::fromDictionary(headerFields));
}

std::string HTTPURLResponse::localizedStringForStatusCode(long code) {
  switch (code) {
    case 200: return "no error";
    case 201: return "created";
    case 204: return "no content";
    case 206: return "partial content";
    case 301: return "moved permanently";
    case 302: return "found";
    case 304: return "not modified";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 403: return "forbidden";
    case 404: return "not found";
    case 416: return "requested range not satisfiable";
    case 500: return "internal server error";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    default: break;
  }
  if (code >= 100 && code < 200) return "informational";
  if (code < 300) return "success";
  if (code < 400) return "redirected";
  if (code < 500) return "client error";
  return "server error";
}

}  // namespace ns
