// Turns the recycle bin's top-level answer ("docinfos") into the libraries
// the bin shows: personal, group, custom, shared and archive libraries only,
// in answer order, each name's backslashes shown as slashes.
#pragma once

#include "newgen/request/PXDBaseRequestConverter.h"

class PXDRecycleEntryRequestConverter : public PXDBaseRequestConverter {
 public:
  // Nothing for no body; an empty array for a body without "docinfos".
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
};
