// The cloud edition's sign-in page as both generations start and guard it:
// the script call made after each finished load (the locale, the cloud
// server and the device facts), where the page may go, and which
// "LoginSuccess" reports count.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace wk {
struct ScriptMessage;
}

namespace cloudloginpage {

inline constexpr const char* kMessageName = "LoginSuccess";
// The page's top inside the screen.
inline constexpr double kPageTop = 30;

// "https://" and the edition's cloud server address.
std::string cloudHost();
// PXCLoginWeb({locale,host},{devicetype,name,ostype,udid,version}) with a
// new udid and the locale of the preferred localisation; texts are string
// literals.
std::string loginWebCall();
// Inside the application package or on the cloud server's origin.
bool mayGoTo(const std::string& url);

// The text under the key, when it is a text and not empty.
std::optional<std::string> nonEmptyTextOf(const ns::Dictionary& dic, std::string_view key);

struct SignInReport {
  std::string uuid;
  std::string token;
};
// A "LoginSuccess" from the main frame of the page loaded (fromLoadedPage)
// whose body holds both ids as non-empty texts; nothing otherwise.
std::optional<SignInReport> signInReportOf(const wk::ScriptMessage& message, bool fromLoadedPage);

}  // namespace cloudloginpage
