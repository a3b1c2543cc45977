// Turns the top-level listing's "docinfos" into the records the document
// tree merges: "\" in names becomes "/", each kind of top-level entry the
// generation knows gets its number (its place in the kind list, from 1; its
// text kept under "newdoctype"), and entries of any other kind (the test is
// case-sensitive) are dropped, the others keeping their order.
#pragma once

#include <string>
#include <vector>

#include "common/request/BaseRequestConverter.h"

class ListDocumentRootRequestConverter : public BaseRequestConverter {
 public:
  explicit ListDocumentRootRequestConverter(std::vector<std::string> kinds) : kinds_(std::move(kinds)) {}

  // The fixed conversion: an array; nothing for a body that is not a JSON
  // object with a "docinfos" array. A record with a number out of range is
  // left out.
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data, const std::vector<std::string>& kinds);

 private:
  std::vector<std::string> kinds_;
};
