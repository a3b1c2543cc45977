#include "common/screens/ServerSettingsScreen.h"

#include <algorithm>
#include <regex>
#include <span>

#include "common/request/SessionChallengeHandler.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Device.h"

namespace {

constexpr const char* kHostNameMessage = "域名只能包含英文、数字及-.字符，长度范围3~100个字符，请重新输入";
constexpr const char* kIPv4Message = "IP地址格式形如XXX.XXX.XXX.XXX，每段必须是0~255之间的整数，请重新输入";
constexpr const char* kPortMessage = "端口号必须是1~65535之间的整数，请重新输入";

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAddressCharacter(char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '.'; }

bool isPortValue(const std::string& text) {
  const std::int64_t port = ns::integerValueOfText(text);
  return port >= 1 && port <= 65535;
}

}  // namespace

const ui::Color ServerSettingsParts::kBackground(243 / 255.0, 249 / 255.0, 1, 1);
const ui::Color ServerSettingsParts::kLabelColour(51 / 255.0, 51 / 255.0, 51 / 255.0, 1);
const ui::Color ServerSettingsParts::kLineColour(0.9, 0.9, 0.9, 1);

std::optional<std::string> ServerSettingsParts::validationMessageForAddress_korp_vlspformat(
    const std::string& address, const std::string& korpText, const std::string& vlspformatText) {
  if (!isAddressText(address)) return std::string(kHostNameMessage);
  const bool isHostName = std::any_of(address.begin(), address.end(), [](char c) { return isLetter(c) || c == '-'; });
  if (isHostName) {
    if (address.size() < 3 || address.size() > 100) return std::string(kHostNameMessage);
  } else {
    static const std::regex ipv4(R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))");
    if (!std::regex_match(address, ipv4)) return std::string(kIPv4Message);
  }
  if (!isPortValue(korpText) || !isPortValue(vlspformatText)) return std::string(kPortMessage);
  return std::nullopt;
}

bool ServerSettingsParts::useHttpsInStore_korpPort_vlspPort(const DataStoreCore& store, std::int64_t korpPort,
                                                            std::int64_t vlspPort) {
  // The customer edition names its scheme by the entry's presence alone.
  if (store.isKestro()) {
    auto customer = store.certifyCustomerMessageDic();
    return customer && customer->find("IsHttps") != nullptr;
  }
  return !(korpPort == 9998 && vlspPort == 9123);
}

bool ServerSettingsParts::isDigitText(const std::string& text) { return std::all_of(text.begin(), text.end(), isDigit); }

bool ServerSettingsParts::isAddressText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), isAddressCharacter);
}

bool ServerSettingsParts::isPad() {
  return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
}

ns::URLSessionPtr ServerSettingsParts::probeSession() {
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), SessionChallengeHandler::sharedHandler(), nullptr);
}

std::optional<ns::Dictionary> ServerSettingsParts::thirdAuthOf(const ns::Data& data) {
  auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(data));
  if (!answer || !answer->isDictionary()) return std::nullopt;
  const ns::Value& found = answer->dictionary().get("thirdauth");
  if (!found.isDictionary()) return std::nullopt;
  return found.dictionary();
}
