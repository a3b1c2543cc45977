/*
 * Holds the app's connection settings in one shared object, and adds request building,
 * server-version handling and some coloured screen parts. The first sharedInstance() call reads
 * the settings from a file; a server answer later goes through setVersionFromData, which updates
 * the shared object and then copies the generation flag into both data stores. That flag selects
 * the store whose rule decides on HTTPS. The URL and request builders take address, port and
 * scheme as parameters and do not read the shared settings.
 */
#include "common/helpers/PXUtility.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/helpers/PackageConfig.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"

namespace {

ns::SharedInstance<PXUtility>& instanceHolder() {
  static ns::SharedInstance<PXUtility> holder;
  return holder;
}

std::string without(std::string text, char c) {
  text.erase(std::remove(text.begin(), text.end(), c), text.end());
  return text;
}

// Empty parts are kept: "a--b" gives "a", "" and "b". The result has at least one part, so callers
// may read parts[0].
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A hexadecimal number after white space and an optional "0x"; nothing when
// no digit follows. Values past 32 bits stay at the largest one.
std::optional<std::uint32_t> scanHex(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // "0x" with nothing after it skips both characters, finds no digit and gives nothing.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  std::uint64_t value = 0;
  bool any = false;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    any = true;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // Capped at each step, so value * 16 + 15 fits in 64 bits however long the text is.
    value = std::min<std::uint64_t>(value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10),
                                    0xFFFFFFFFull);
  }
  if (!any) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string percentEncodedQueryPart(const std::string& text) {
  return ns::percentEncode(text, ns::URLCharacterSet::URLUnreservedCharacterSet());
}

DataStoreCore& storeOfFlag(bool isNew) {
  return DataStoreCore::forGeneration(isNew ? StoreGeneration::New : StoreGeneration::Old);
}

}  // namespace

// ---------------------------------------------------------------- colours

std::optional<ui::Color> PXColorFromText(std::string_view text) {
  // Short forms such as "F00" are refused.
  if (ns::utf16Length(text) < 6) return std::nullopt;
  std::vector<std::string> parts = split(text, '-');
  // Decimal form: "221-51-51-1" gives red 221, green 51 and blue 51 over 255; the last part is the
  // alpha and is not divided.
  if (parts.size() == 4) {
    return ui::Color(static_cast<double>(ns::integerValueOfText(parts[0])) / 255.0,
                     static_cast<double>(ns::integerValueOfText(parts[1])) / 255.0,
                     static_cast<double>(ns::integerValueOfText(parts[2])) / 255.0,
                     static_cast<double>(ns::integerValueOfText(parts[3])));
  }
  if (parts.size() != 1 && parts.size() != 2) return std::nullopt;
  auto rgb = scanHex(parts[0]);
  if (!rgb) return std::nullopt;
  double alpha = parts.size() == 2 ? ns::doubleValueOfText(parts[1]) : 1.0;
  // 0xDD3333 splits into 0xDD = 221, 0x33 = 51 and 51. Bits above the lowest 24 are ignored, so
  // "FFDD3333" gives the same colour.
  return ui::Color(static_cast<double>((*rgb >> 16) & 0xFF) / 255.0, static_cast<double>((*rgb >> 8) & 0xFF) / 255.0,
                   static_cast<double>(*rgb & 0xFF) / 255.0, alpha);
}

std::optional<ui::Color> PXOEMMainColor() {
  const ns::Value text = DataStoreCore::newGeneration().OEMConfig().get("KAppMainColor");
  // An entry that is not a text gives nothing, and makeNavigationButton then falls back to
  // PXDefaultMainColor.
  if (!text.isString()) return std::nullopt;
  return PXColorFromText(text.string());
}

ui::Color PXDefaultMainColor() { return ui::Color(221.0 / 255.0, 51.0 / 255.0, 51.0 / 255.0, 1.0); }

// ---------------------------------------------------------------- the instance

std::shared_ptr<PXUtility> PXUtility::sharedInstance() {
  // Making and filling are two steps because initDataFromFile calls sharedInstance() again through
  // checkIsUseHttpsKorpPort_VlspPort and needs the object to be there already.
  return instanceHolder().get([] { return std::make_shared<PXUtility>(); },
                              [](PXUtility& utility) { utility.initDataFromFile(); });
}

void PXUtility::forgetSharedForTesting() {
  // Kept: what still holds the old one may reach it.
  instanceHolder().forgetKeepingAlive();
}

std::optional<ns::URL> PXUtility::getUserDocumentsURL() {
  // The sandbox makes the folder, intermediate folders included.
  std::string path = ns::Sandbox::documentsDirectory();
  if (path.empty()) return std::nullopt;
  return ns::URL::fileURLWithPath_isDirectory(path, true);
}

void PXUtility::initDataFromFile() {
  auto documents = getUserDocumentsURL();
  std::optional<ns::Dictionary> file;
  if (documents) file = ns::dictionaryWithContentsOfOwnFile(documents->URLByAppendingPathComponent("Data.txt").path());
  // Without a readable file the settings are empty, and the default ports below stand.
  const ns::Dictionary settings = file.value_or(ns::Dictionary{});
  setSFlagIsLogin(settings.get("bIsLogin").boolValue());
  setIsNewBigVersion(settings.get("isNewBigVersion").boolValue());
  // Defaults first, then the file's own ports over them; both must be in place before the HTTPS
  // rule reads them back.
  setSPortKORP(kDefaultPortKORP);
  setSPortVLSPFORMAT(kDefaultPortVLSPFORMAT);
  if (const ns::Value* v = settings.find("korp")) setSPortKORP(v->unsignedLongLongValue());
  if (const ns::Value* v = settings.find("vlspformat")) setSPortVLSPFORMAT(v->unsignedLongLongValue());
  // The rule sees the flag just read.
  setSUseHttps(checkIsUseHttpsKorpPort_VlspPort(static_cast<std::int64_t>(sPortKORP()),
                                                static_cast<std::int64_t>(sPortVLSPFORMAT())));
  // An explicit setting beats the rule: a non-zero number turns HTTPS on, 0 turns it off.
  if (const ns::Value* v = settings.find("UseHttps")) setSUseHttps(v->integerValue() != 0);
}

bool PXUtility::checkIsUseHttpsKorpPort_VlspPort(std::int64_t korpPort, std::int64_t vlspPort) {
  // The shared flag, not a parameter, picks the store, so the answer for the same ports can change
  // after setVersionFromData.
  return storeOfFlag(sharedInstance()->isNewBigVersion()).checkIsUseHttpsKorpPort_VlspPort(korpPort, vlspPort);
}

// ---------------------------------------------------------------- URLs and requests

std::string PXUtility::requestStringWithRequestMethod_port_params_ip_useHttps(const std::string& path,
                                                                              std::int64_t port,
                                                                              const ns::Dictionary& params,
                                                                              const std::string& ip,
                                                                              bool useHttps) const {
  std::string text = useHttps ? "https://" : "http://";
  text += ip;
  if (port != -1) text += ":" + std::to_string(port);
  text += "/";
  // path goes in as given; only keys and values are escaped.
  text += path;
  text += "?";
  for (const auto& [key, value] : params) {
    text += percentEncodedQueryPart(key);
    text += "=";
    text += percentEncodedQueryPart(value.stringValue());
    text += "&";
  }
  // Drops the last "&" or, when params is empty, the "?".
  text.pop_back();
  return text;
}

ns::URLRequest PXUtility::requestWithRequestString_isPOST_headFields_body(
    const std::string& urlString, std::int64_t isPOST, const std::optional<ns::Dictionary>& headFields,
    const std::optional<ns::Data>& body) const {
  // body is copied here, as it comes by const reference; requestWithTimeout takes it by value, so
  // a direct call can move a large one in.
  return requestWithTimeout(kRequestTimeout, urlString, isPOST, headFields, body);
}

ns::URLRequest PXUtility::requestWithTimeout(double timeout, const std::string& urlString, std::int64_t isPOST,
                                             const std::optional<ns::Dictionary>& headFields,
                                             std::optional<ns::Data> body) {
  auto url = ns::URL::URLWithString(urlString);
  // A text that is no valid URL still gives a request, only without a URL; no error is reported
  // here.
  ns::URLRequest request = url ? ns::URLRequest(*url) : ns::URLRequest();
  request.setTimeoutInterval(timeout);
  // isPOST is a code, not a truth value: 0 selects POST and 1 selects GET. A value outside 0 to 2
  // keeps the method the request came with.
  switch (isPOST) {
    case 0: request.setHTTPMethod("POST"); break;
    case 1: request.setHTTPMethod("GET"); break;
    case 2: request.setHTTPMethod("PUT"); break;
    default: break;
  }
  if (headFields) {
    for (const auto& [field, value] : *headFields) request.setValue_forHTTPHeaderField(value.stringValue(), field);
  }
  // Moved in: a large body is many megabytes.
  if (body) request.setHTTPBody(std::move(body));
  return request;
}

ns::URLRequest PXUtility::getMutableURLRequtestIp_port_useHttps(const std::string& ip, std::int64_t port,
                                                                 bool useHttps) const {
  ns::Dictionary params{{"method", "getconfig"}};
  std::string path = packageConfigValue("openapi_version").stringValue() + "/auth1";
  return requestWithRequestString_isPOST_headFields_body(
      requestStringWithRequestMethod_port_params_ip_useHttps(path, port, params, ip, useHttps), 0, std::nullopt,
      std::nullopt);
}

// ---------------------------------------------------------------- the version

std::optional<std::string> PXUtility::takeVersionFromAnswer(const std::optional<ns::Data>& data) {
  std::optional<std::string> text;
  if (data) {
    auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
    // Only a text counts: a number or anything else is a bad answer.
    if (answer && answer->isDictionary()) {
      const ns::Value& version = answer->dictionary().get("server_version");
      if (version.isString()) text = version.string();
    }
  }
  if (!text) {
    // A bad or missing answer counts as the old generation; the server version held in this object
    // stays.
    setIsNewBigVersion(false);
    return std::nullopt;
  }
  // "7.0.1" is stored as 701 and selects the new generation.
  setServerVersion(numericServerVersion(*text));
  setIsNewBigVersion(isNewGenerationVersion(text));
  return text;
}

bool PXUtility::isNewGenerationVersion(const std::optional<std::string>& version) {
  if (!version) return false;
  // Only the first digit selects the generation: "10.0.0" is old. An empty
  // text has none and is old too.
  std::string digits = without(*version, '.');
  return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits[0])) && digits[0] >= '6';
}

std::int64_t PXUtility::numericServerVersion(const std::string& version) {
  // "6.0-12" gives 6012. The separators are gone, so to order versions use
  // compareVersionIsBiggerFirstNumBer_SecondNumber, which goes part by part.
  return ns::integerValueOfText(without(without(version, '.'), '-'));
}

void PXUtility::copyFlagIntoDataStores() const {
  // The stores have flags of their own, so this must follow a change of the flag here, or they and
  // this object disagree.
  bool flag = isNewBigVersion();
  DataStoreCore::oldGeneration().setIsNewBigVersion(flag);
  DataStoreCore::newGeneration().setIsNewBigVersion(flag);
}

void PXUtility::setVersionFromData(const std::optional<ns::Data>& data) {
  auto utility = sharedInstance();
  std::optional<std::string> text = utility->takeVersionFromAnswer(data);
  // Without data the stores keep their version text, yet the flag copied below is false. With data
  // but no usable version they are given nothing as the version.
  if (data) {
    DataStoreCore::oldGeneration().setServerVersion(text);
    DataStoreCore::newGeneration().setServerVersion(text);
  }
  utility->copyFlagIntoDataStores();
}

bool PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(const std::optional<std::string>& first,
                                                               const std::optional<std::string>& second) {
  // A missing version on either side gives false, so false does not always mean lower.
  if (!first || !second) return false;
  auto parts = [](std::string text) {
    std::replace(text.begin(), text.end(), '-', '.');
    return split(text, '.');
  };
  std::vector<std::string> a = parts(*first);
  std::vector<std::string> b = parts(*second);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Numbers, not texts, are compared, so 10 is above 9.
    std::int64_t x = ns::integerValueOfText(a[i]);
    std::int64_t y = ns::integerValueOfText(b[i]);
    if (x > y) return true;
    if (x < y) return false;
    // One side has run out with its parts equal so far: "7.0" against "7.0.3" gives true, and so
    // do equal versions.
    if (i + 1 == a.size() || i + 1 == b.size()) return true;
  }
  return true;
}

// ---------------------------------------------------------------- screens

std::shared_ptr<ui::Button> PXUtility::makeNavigationButton(const std::optional<std::string>& title,
                                                            const ui::ImagePtr& image, bool isLeft,
                                                            std::int64_t index) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(0, 0, 40, 40));
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  // While a finger is on this button, other views in the window get no touches.
  button->setExclusiveTouch(true);
  // Drawn in the main colour, whatever colours the package picture has.
  const ui::ImagePtr shape = image ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr;
  button->setImage_forState(shape, ui::ControlState::Normal);
  button->setImage_forState(shape, ui::ControlState::Highlighted);
  if (isLeft) {
    button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    // Of the 40 by 40 frame the insets leave 40 - 0 - 19 = 21 across and 40 - 9 - 10 = 21 down for
    // the picture.
    button->setImageEdgeInsets(ui::EdgeInsetsMake(9, 0, 10, 19));
  } else {
    button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Right);
    // index matters only on the right: for 1 the picture is inset 2 points from the right edge,
    // otherwise 7.
    button->setImageEdgeInsets(index == 1 ? ui::EdgeInsetsMake(9, 17, 10, 2) : ui::EdgeInsetsMake(9, 11, 10, 7));
  }
  button->setTitle_forState(title, ui::ControlState::Normal);
  ui::Color color = PXOEMMainColor().value_or(PXDefaultMainColor());
  button->imageView()->setTintColor(color);
  button->setTitleColor_forState(color, ui::ControlState::Normal);
  button->setTintColor(color);
  button->setTitleColor_forState(ui::Color::colorWithWhite_alpha(0.8, 1), ui::ControlState::Disabled);
  button->titleLabel()->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  // With a title the size fits the content and replaces the 40 by 40 frame; a picture alone keeps
  // it. Font and title must be set before this.
  if (title) button->sizeToFit();
  return button;
}

ui::ImagePtr PXUtility::GetImageWithColor_andHeight(ui::Color color, double height) {
  return ui::Image::imageWithColor(color, ui::Size{1, height});
}
