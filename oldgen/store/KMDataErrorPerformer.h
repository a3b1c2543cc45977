// The old generation's performer (common/request/DataErrorPerformer.h): its
// checkers' decisions carried out through the old data store, every alert on
// SingleAlertView unless the table names its view, the password offer opening
// KMChangePasswordViewController, the one-second box an old notice box.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "common/request/DataErrorPerformer.h"

class KMDataErrorPerformer : public DataErrorPerformer {
 public:
  KMDataErrorPerformer();
  // The store's flags a table's steps set: isIPDisabled (a refused client's
  // sign-out marks it first).
  std::optional<std::int64_t> batchValue(std::string_view name) override;
  void setBatchValue(std::string_view name, std::int64_t value) override;

  // The one performer the old generation's checkers share.
  static std::shared_ptr<KMDataErrorPerformer> sharedPerformer();
};
