// Turns the top-level listing's "docinfos" into the records the document
// tree merges: "\" in names becomes "/", each known kind of top-level entry
// gets its number 1 to 5 (its text kept under "newdoctype"), and entries of
// any other kind are dropped.
#pragma once

#include "newgen/request/PXDBaseRequestConverter.h"

class PXDListDocumentRootRequestConverter : public PXDBaseRequestConverter {
 public:
  // The fixed conversion: nothing for no body; otherwise an array, empty for
  // a body without "docinfos".
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
};
