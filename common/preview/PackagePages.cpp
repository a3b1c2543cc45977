#include "common/preview/PackagePages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "common/helpers/ServerURLOpening.h"
#include "common/request/RequestManagerCore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"
#include "platform/webkit/WebView.h"

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string scriptStringLiteral(std::string_view text) {
  // Broken UTF-8 is replaced rather than refused: the call still goes out.
  std::string literal =
      nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // JSON leaves these two raw; older script engines end a line at them.
  replaceAll(literal, "\xE2\x80\xA8", "\\u2028");
  replaceAll(literal, "\xE2\x80\xA9", "\\u2029");
  return literal;
}

std::string localeForPreferredLanguage(const std::string& language) {
  if (language == "en" || language == "en-CN") return "en-us";
  if (language == "zh-Hant" || language == "zh-Hant-CN") return "zh-tw";
  return "zh-cn";
}

std::string packagePageLocale(std::optional<std::int64_t> languageType, const std::string& preferredLanguage) {
  if (!languageType) return localeForPreferredLanguage(preferredLanguage);
  if (*languageType == 3) return "en-us";
  if (*languageType == 2) return "zh-tw";
  return "zh-cn";
}

std::string colourHexDigits(const ui::Color& colour) {
  auto digits = [](double component) {
    const int value = static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{kHex[value / 16], kHex[value % 16]};
  };
  return digits(colour.red()) + digits(colour.green()) + digits(colour.blue());
}

std::string previewFileCall(const RequestManagerCore& manager, bool withUserID, const std::string& locale,
                            const std::optional<std::string>& themeDigits, const std::optional<std::string>& name,
                            const std::optional<std::string>& docid) {
  const std::string host =
      std::string("http") + (manager.useHttps() ? "s" : "") + "://" + manager.ipAddress().value_or("");
  std::string call = "PreviewFile({locale:" + scriptStringLiteral(locale) + ",host:" + scriptStringLiteral(host) +
                     ",KORPPort:" + std::to_string(manager.sPortKORP()) +
                     ",VLSPPort:" + std::to_string(manager.sPortVLSPFORMAT()) +
                     ",userid:" + scriptStringLiteral(withUserID ? manager.userID().value_or("") : std::string()) +
                     ",tokenid:" + scriptStringLiteral(manager.tokenID().value_or(""));
  if (themeDigits) call += ",theme:" + scriptStringLiteral("#" + *themeDigits);
  call += "},{name:" + scriptStringLiteral(name.value_or("")) + ",docid:" + scriptStringLiteral(docid.value_or("")) +
          "})";
  return call;
}

bool isPackageFileURL(const std::string& url) {
  auto parsed = ns::URL::URLWithString(url);
  if (!parsed || !parsed->isFileURL()) return false;
  const std::filesystem::path path = std::filesystem::path(parsed->path()).lexically_normal();
  const std::filesystem::path root =
      std::filesystem::path(ns::Bundle::mainBundle()->resourcePath()).lexically_normal();
  auto rel = path.lexically_relative(root);
  if (rel.empty()) return false;
  if (rel == ".") return true;
  return *rel.begin() != "..";
}

PackagePageRoute packagePageRoute(const std::string& url, const RequestManagerCore& manager) {
  if (isPackageFileURL(url)) return PackagePageRoute::Allow;
  if (!isOpenableServerURL(url)) return PackagePageRoute::Refuse;
  const std::string origin = wk::originOfURL(url);
  if (auto address = manager.ipAddress(); address && !address->empty()) {
    const std::string server = std::string("http") + (manager.useHttps() ? "s" : "") + "://" + *address + ":";
    for (std::uint64_t port : {manager.sPortKORP(), manager.sPortVLSPFORMAT()})
      if (origin == wk::originOfURL(server + std::to_string(port) + "/")) return PackagePageRoute::Allow;
  }
  return PackagePageRoute::OpenOutside;
}

void readyForFirstPreview() {
  // As documentPreview.js loads them.
  wk::WebView::readyForFirstPage({"pdfjs/pdf.js", "pdfjs/pdf.worker.js"});
}
