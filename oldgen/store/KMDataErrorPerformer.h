// The old generation's performer (common/request/DataErrorPerformer.h): its
// checkers' decisions carried out through the old data store, every alert on
// SingleAlertView, the password offer opening KMChangePasswordViewController.
#pragma once

#include <memory>

#include "common/request/DataErrorPerformer.h"

class KMDataErrorPerformer : public DataErrorPerformer {
 public:
  KMDataErrorPerformer();
  // The one performer the old generation's checkers share.
  static std::shared_ptr<KMDataErrorPerformer> sharedPerformer();
};
