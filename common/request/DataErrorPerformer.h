// Where a generation's response checkers carry their decisions out, through
// its data store: the sign-in flag and the network flag are the store's,
// alerts go to the shared alert view, notices to the store's notice box, and
// the password offer opens the generation's change-password screen from the
// window's root screen.
//
// A sign-out a decision asks for runs the store's operation of that kind
// (unless a test put other roads in their place), and is also recorded
// here, in order.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

class MyDefineViewCore;
namespace ui {
class ViewController;
}

class DataErrorPerformer : public ErrorDecisionPerformer {
 public:
  // What differs by generation.
  struct Generation {
    std::function<std::shared_ptr<DataStoreCore>()> store;
    // The alert view every alert goes to; nothing: the one the row names.
    std::optional<AlertView> alertView;
    // A new change-password screen; null when it is not available.
    std::function<std::shared_ptr<ui::ViewController>()> changePasswordScreen;
    // The store's sign-out operation of a kind.
    std::function<void(SignOutKind)> storeSignOut;
    // A new notice box of the store's generation; null: the one-second box
    // is the store's short notice.
    std::function<std::shared_ptr<MyDefineViewCore>()> noticeBox;
  };
  explicit DataErrorPerformer(Generation generation);
  // The sign-out operations of a store class (handleWithIPDisabled,
  // handleWithLogoutWithoutClearCache, invalidDeviceAndLogout).
  template <class Store>
  static std::function<void(SignOutKind)> signOutsOf() {
    return [](SignOutKind kind) {
      switch (kind) {
        case SignOutKind::IPDisabled: Store::sharedInstance()->handleWithIPDisabled(); break;
        case SignOutKind::LogoutWithoutClearCache: Store::sharedInstance()->handleWithLogoutWithoutClearCache(); break;
        case SignOutKind::InvalidDevice: Store::invalidDeviceAndLogout(std::nullopt); break;
        case SignOutKind::InvalidDeviceErase: Store::invalidDeviceAndLogout(std::string("erase")); break;
      }
    };
  }

  bool sFlagIsLogin() override;
  void setSIsAvailableNetwork(bool available) override;
  void handleWithIPDisabled() override;
  void handleWithLogoutWithoutClearCache() override;
  void invalidDeviceAndLogout(const std::optional<std::string>& kind) override;
  // Built on the alert view at once, shown by a block queued on the main
  // queue after it (after the alert's delay, when it has one).
  void showAlert(const ErrorAlert& alert, AlertBlock block) override;
  // The same through the alert view's replaced form: a later alert never
  // leaves the waiter without an answer.
  void showAwaitedAlert(const ErrorAlert& alert, AlertBlock block, std::function<void()> replaced) override;
  // The store's short notice (which looks the text up).
  void showNotice(const ErrorNotice& notice) override;
  // From the main queue: nothing while the store's isMyDefineViewAppeared is
  // set; otherwise sets it and shows the text in a new notice box that goes
  // (clearing the flag) after one second.
  void showNoticeBox(const ErrorNotice& notice) override;
  // The change-password screen in a new navigation controller, presented
  // animated, on the main queue, from the window's root screen. Nothing when
  // the screen or the root is missing.
  void presentChangePassword() override;
  // The store's batch state by property name: isAlertAppeared,
  // isIPDisabled, the move, copy and delete flags (doingReplaceOrMerge, the
  // appear flags, the don't-show-again flags, the apply-to-all ticks, the
  // delete notices) as 0 or 1, and the remembered choices
  // chooseAlertStatus and chooseAlertStatusForFolder.
  std::optional<std::int64_t> batchValue(std::string_view name) override;
  void setBatchValue(std::string_view name, std::int64_t value) override;

  // In place of the store's sign-out operations (tests of the mapping
  // alone); nothing restores them.
  using SignOutRoads = std::function<void(SignOutKind)>;
  void setSignOutRoads(SignOutRoads roads);

  // The sign-outs asked for so far, oldest first.
  std::vector<SignOutKind> recordedSignOuts() const;
  void clearRecordedSignOuts();

 protected:
  // The screen from the root, after the root has dismissed what it presents
  // when asked.
  void presentChangePasswordFromRoot(bool dismissFirst);
  const Generation& generation() const { return generation_; }

 private:
  void record(SignOutKind kind);
  void signOut(SignOutKind kind);

  Generation generation_;
  mutable std::mutex mutex_;
  std::vector<SignOutKind> signOuts_;
  SignOutRoads roads_;
};
