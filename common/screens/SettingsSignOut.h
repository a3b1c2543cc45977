// The sign-out of both generations' me tabs: the confirmation (an alert on
// a pad, an action sheet from the tab bar on a phone), the session ended on
// the device at once, the sign-out request half a second later, then (after
// a 200 only) the token revocation and the outside party's sign-out, and
// last the way back to the calling application or the sign-in screen. A
// generation gives its stores, requests, uploader and screens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/store/DataStoreCore.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"

class SingleAlertViewCore;
namespace TransferAnswers {
struct Table;
}
namespace ui {
class ViewController;
}

struct SettingsSignOutParts {
  StoreGeneration generation = StoreGeneration::New;
  // The generation's judge table: its row reads the sign-out's answer.
  const TransferAnswers::Table* answers = nullptr;
  std::function<std::shared_ptr<SingleAlertViewCore>()> alerts;
  // Backup paused, both sign-in flags off, the cache cleared and the
  // session ended on the device.
  std::function<void()> endSessionOnDevice;
  // Built, not sent; nothing when it cannot be built.
  std::function<std::optional<ns::URLRequest>()> buildSignOutRequest;
  // The sign-out request's own check of a failed answer.
  std::function<void(const std::optional<ns::Data>&, const ns::URLResponsePtr&, const ns::ErrorPtr&)> checkFailedAnswer;
  std::function<void()> revokeToken;
  // Waits for the outside party's answer.
  std::function<void(const std::string& url)> signOutAtOutsideParty;
  std::function<void()> presentSignIn;
  std::function<void()> removeLockPattern;
  // All of the user's local data.
  std::function<void()> clearAllInfo;
  std::function<void()> exitApplication;
};

class SettingsSignOut {
 public:
  static constexpr double kSendDelay = 0.5;
  static constexpr const char* kConfirmText = "退出登录后将会自动清除当前用户的缓存数据，确认要退出登录吗？";

  // logoutUserAccount: nothing while signed out; "确定" calls `confirmed`.
  static void askToConfirm(const std::shared_ptr<ui::ViewController>& screen, const SettingsSignOutParts& parts,
                           std::function<void()> confirmed);
  // confirmLogoutUserAccount.
  static void run(std::shared_ptr<const SettingsSignOutParts> parts);

  // The session's server is that of the Hexmoor or the Nordvale edition.
  static bool isEditionServer(const std::optional<std::string>& address);

 private:
  static void answered(const std::shared_ptr<const SettingsSignOutParts>& parts, const std::optional<ns::Data>& data,
                       const ns::URLResponsePtr& response, const ns::ErrorPtr& error);
  static void returnToCallingApplication(const std::shared_ptr<const SettingsSignOutParts>& parts,
                                         const std::optional<std::string>& scheme);
  static void returnToSignInScreen(const std::shared_ptr<const SettingsSignOutParts>& parts);
};
