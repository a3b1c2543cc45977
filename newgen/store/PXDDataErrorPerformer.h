// The new generation's response checkers carry their decisions out here,
// through the new data store: the sign-in flag and the network flag are the
// store's, alerts go to the shared alert view, notices to the store's
// notice box, and the password offer opens the change-password screen
// through the module router.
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

class PXDDataErrorPerformer : public ErrorDecisionPerformer {
 public:
  // The one performer the new generation's checkers share.
  static std::shared_ptr<PXDDataErrorPerformer> sharedPerformer();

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
  // The router's change-password screen in a new navigation controller,
  // presented animated, on the main queue, from the window's root screen.
  // Nothing when the screen or the root is missing.
  void presentChangePassword() override;
  // With the sign-in screen not in front, the root first dismisses what it
  // presents and presents the change-password screen when that has ended.
  void presentChangePasswordOverCodeScreen() override;
  // The store's batch state by property name: isAlertAppeared,
  // isIPDisabled, the move, copy and delete flags (doingReplaceOrMerge, the
  // appear flags, the don't-show-again flags, the apply-to-all ticks, the
  // delete notices) as 0 or 1, and the remembered choices
  // chooseAlertStatus and chooseAlertStatusForFolder.
  std::optional<std::int64_t> batchValue(std::string_view name) override;
  void setBatchValue(std::string_view name, std::int64_t value) override;

  // Makes the request layer's failures go through the mapping tables
  // (the base check, the base mapping, the probe's) and this performer.
  static void installRequestErrorMapping();

  // In place of the store's sign-out operations (tests of the mapping
  // alone); nothing restores them.
  using SignOutRoads = std::function<void(SignOutKind)>;
  void setSignOutRoads(SignOutRoads roads);

  // The sign-outs asked for so far, oldest first.
  std::vector<SignOutKind> recordedSignOuts() const;
  void clearRecordedSignOuts();

 private:
  void record(SignOutKind kind);
  void signOut(SignOutKind kind);

  mutable std::mutex mutex_;
  std::vector<SignOutKind> signOuts_;
  SignOutRoads roads_;
};
