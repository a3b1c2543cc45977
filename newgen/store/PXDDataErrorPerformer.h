// The new generation's performer (common/request/DataErrorPerformer.h):
// its checkers' decisions carried out through the new data store, the
// router's change-password screen and the store's one-second notice box.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/request/DataErrorPerformer.h"

class PXDDataErrorPerformer : public DataErrorPerformer {
 public:
  PXDDataErrorPerformer();
  // The one performer the new generation's checkers share.
  static std::shared_ptr<PXDDataErrorPerformer> sharedPerformer();

  // With the sign-in screen not in front, the root first dismisses what it
  // presents and presents the change-password screen when that has ended.
  void presentChangePasswordOverCodeScreen() override;

  // Makes the request layer's failures go through the mapping tables
  // (the base check, the base mapping, the probe's) and this performer.
  static void installRequestErrorMapping();
};
