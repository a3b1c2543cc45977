// The old generation's performer (common/request/DataErrorPerformer.h): its
// checkers' decisions carried out through the old data store, every alert on
// SingleAlertView unless the table names its view, the password offer opening
// KMChangePasswordViewController, the one-second box an old notice box.
#pragma once

#include <memory>

#include "common/request/DataErrorPerformer.h"

class KMDataErrorPerformer : public DataErrorPerformer {
 public:
  KMDataErrorPerformer();

  // The one performer the old generation's checkers share.
  static std::shared_ptr<KMDataErrorPerformer> sharedPerformer();
};
