#include "common/transfer/StorageAnswer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/foundation/JSON.h"

namespace StorageAnswer {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool isPageType(std::string_view contentType) {
  const std::string type = lowered(trimmed(contentType.substr(0, contentType.find(';'))));
  return type == "text/html" || type == "application/xhtml+xml";
}

bool startsLikePage(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  head = trimmed(head);
  const std::string start = lowered(head.substr(0, 16));
  static constexpr std::array<std::string_view, 7> kOpenings = {"<!doctype html", "<html", "<head", "<body",
                                                                "<title",         "<meta", "<script"};
  for (std::string_view opening : kOpenings) {
    if (!start.starts_with(opening)) continue;
    // "<html" must not be the start of another name ("<htmlish>").
    if (start.size() == opening.size()) return true;
    const char next = start[opening.size()];
    if (next == '>' || next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '/') return true;
  }
  return false;
}

bool isPage(const std::optional<std::string>& contentType, std::string_view head) {
  if (contentType && !trimmed(*contentType).empty()) return isPageType(*contentType);
  return startsLikePage(head);
}

bool isPage(const ns::URLResponsePtr& response, std::string_view head) {
  auto http = ns::asHTTPURLResponse(response);
  return isPage(http ? http->valueForHTTPHeaderField("Content-Type") : std::nullopt, head);
}

bool isPageInPlaceOfDocument(const ns::URLResponsePtr& response, std::string_view head) {
  if (!startsLikePage(head)) return false;
  auto http = ns::asHTTPURLResponse(response);
  const auto type = http ? http->valueForHTTPHeaderField("Content-Type") : std::nullopt;
  return !type || trimmed(*type).empty() || isPageType(*type);
}

bool namesPage(std::string_view docName) {
  const auto dot = docName.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = lowered(docName.substr(dot + 1));
  return extension == "html" || extension == "htm" || extension == "xhtml" || extension == "xht" ||
         extension == "shtml";
}

namespace {

std::string extensionOf(std::string_view docName) {
  const auto dot = docName.rfind('.');
  return dot == std::string_view::npos ? std::string() : lowered(docName.substr(dot + 1));
}

}  // namespace

namespace {

// The body after a byte-order mark, white space, an XML declaration and
// comments: where the root element opens.
std::string_view xmlRootOf(std::string_view body) {
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  for (;;) {
    body = trimmed(body);
    std::string_view close;
    if (body.starts_with("<?")) {
      close = "?>";
    } else if (body.starts_with("<!--")) {
      close = "-->";
    } else {
      return body;
    }
    const auto end = body.find(close);
    if (end == std::string_view::npos) return {};
    body.remove_prefix(end + close.size());
  }
}

// The root element's name as written (with its prefix) and its name without
// one; nothing when the body opens no element.
struct RootName {
  std::string_view written;
  std::string_view local;
};
std::optional<RootName> rootNameOf(std::string_view root) {
  if (!root.starts_with("<")) return std::nullopt;
  const auto nameEnd = root.find_first_of(" \t\r\n/>", 1);
  if (nameEnd == std::string_view::npos) return std::nullopt;
  const std::string_view name = root.substr(1, nameEnd - 1);
  const auto colon = name.find(':');
  return RootName{name, name.substr(colon == std::string_view::npos ? 0 : colon + 1)};
}

bool isXMLCompletion(std::string_view body) {
  const std::string_view root = xmlRootOf(body);
  const auto name = rootNameOf(root);
  if (!name || name->local != "CompleteMultipartUploadResult") return false;
  // The whole document: the root closes, by itself or with its end tag.
  const auto openEnd = root.find('>');
  if (openEnd != std::string_view::npos && openEnd > 0 && root[openEnd - 1] == '/') return true;
  const std::string endTag = "</" + std::string(name->written) + ">";
  return trimmed(root).ends_with(endTag);
}

bool isJSONCompletion(std::string_view body) {
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(body);
  if (!parsed || !parsed->isDictionary() || parsed->dictionary().empty()) return false;
  for (const char* key : {"errcode", "error", "Error", "code", "Code"})
    if (parsed->dictionary().find(key)) return false;
  return true;
}

bool isXMLErrorDocument(std::string_view head) {
  const std::string_view root = xmlRootOf(head);
  const auto name = rootNameOf(root);
  if (!name || name->local != "Error") return false;
  return root.find("<Code>") != std::string_view::npos || root.find(":Code>") != std::string_view::npos;
}

bool isJSONErrorDocument(std::string_view head) {
  // An error answer is short: the whole of it is in the head.
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(trimmed(head));
  if (!parsed || !parsed->isDictionary()) return false;
  return parsed->dictionary().find("errcode") != nullptr || parsed->dictionary().find("error") != nullptr;
}

}  // namespace

bool isErrorDocumentInPlaceOfDocument(const ns::URLResponsePtr& response, std::string_view head,
                                      std::string_view docName) {
  auto http = ns::asHTTPURLResponse(response);
  const auto typeField = http ? http->valueForHTTPHeaderField("Content-Type") : std::nullopt;
  const std::string type = typeField ? lowered(trimmed(std::string_view(*typeField).substr(0, typeField->find(';')))) : "";
  const std::string extension = extensionOf(docName);
  const bool xmlType = type.empty() || type == "application/xml" || type == "text/xml";
  const bool jsonType = type.empty() || type == "application/json";
  if (xmlType && extension != "xml" && isXMLErrorDocument(head)) return true;
  return jsonType && extension != "json" && isJSONErrorDocument(head);
}

bool isRefusalInPlaceOfRendition(const ns::URLResponsePtr& response, std::string_view head) {
  // No rendition is JSON text: an object or an array of any members ({}
  // among them) is a service's answer in place of the rendition.
  return isPage(response, head.substr(0, 512)) || isXMLErrorDocument(head) ||
         ns::JSONSerialization::isJSONContainerText(trimmed(head));
}

bool isJoinCompletion(std::string_view body) {
  const std::string_view text = trimmed(body);
  if (text.starts_with("{")) return isJSONCompletion(text);
  return isXMLCompletion(body);
}

}  // namespace StorageAnswer
