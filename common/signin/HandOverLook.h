// What both generations' hand-over views and screens show alike: the title
// and the "授权登录" button, with texts from the generation's store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/signin/HandOverParameters.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Button.h"

namespace ui {
class NavigationController;
}

namespace handover {

inline constexpr double kButtonTop = 200;
inline constexpr double kButtonHeight = 44;
inline constexpr double kPadButtonWidth = 350;
inline constexpr double kPhoneButtonInset = 30;

// The hand-over screen draws its own bar: the navigation's bar is hidden,
// its title style set for the screens that follow.
void hideNavigationBar(ui::NavigationController* navigation);

// "%@登录" with the application's name.
std::string titleText(StoreGeneration generation);
// The "授权登录" button in the main colour, placed for this device; the
// caller adds its action.
std::shared_ptr<ui::Button> makeLoginButton(StoreGeneration generation);

// What the screen's button reads from the address it was handed: nothing
// without a query or when malformed (one toast per bad piece); a certified
// ticket takes the server from the store's certification settings.
struct ScreenAttempt {
  Road road;
  ns::Dictionary params;
};
std::optional<ScreenAttempt> screenAttempt(const std::string& urlText, DataStoreCore& store);

// What the view's button reads from the address it was handed: nothing
// without a usable query; a malformed one or one without a server, after the
// toast. An address without "ip" takes the server from the store's
// certification settings and drops the signature (fromCustomer).
struct ViewAttempt {
  ns::Dictionary params;
  bool fromCustomer = false;
};
std::optional<ViewAttempt> viewAttempt(const std::optional<ns::URL>& url, DataStoreCore& store);

}  // namespace handover
