// The new generation's response checkers carry their decisions out here,
// through the new data store: the sign-in flag and the network flag are the
// store's, alerts go to the shared alert view, notices to the store's
// notice box, and the password offer opens the change-password screen
// through the module router.
//
// The store's sign-out operations are not built yet: until they are, a
// sign-out a decision asks for is recorded here, in order, and nothing else
// happens.
#pragma once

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
  // The store's short notice (which looks the text up).
  void showNotice(const ErrorNotice& notice) override;
  // The router's change-password screen in a new navigation controller,
  // presented animated, on the main queue, from the window's root screen.
  // Nothing when the screen or the root is missing.
  void presentChangePassword() override;

  // Makes the request layer's failures go through the mapping tables
  // (the base check, the base mapping, the probe's) and this performer.
  static void installRequestErrorMapping();

  // The sign-outs asked for so far, oldest first.
  std::vector<SignOutKind> recordedSignOuts() const;
  void clearRecordedSignOuts();

 private:
  void record(SignOutKind kind);

  mutable std::mutex mutex_;
  std::vector<SignOutKind> signOuts_;
};
