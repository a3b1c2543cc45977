// Turns a recycle-bin listing's answer into one array of entries, the
// folders ("dirs") before the files, as the folder listing's converter does,
// and keeps a numeric "servertime" as the store's serverCurrentTime.
#pragma once

#include "newgen/request/PXDBaseRequestConverter.h"

class PXDRecycleListRequestConverter : public PXDBaseRequestConverter {
 public:
  // The fixed conversion: nothing for no body; otherwise an array, empty for
  // a body that is not a JSON object.
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
};
