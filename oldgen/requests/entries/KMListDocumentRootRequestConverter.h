// The old generation's top-level listing converter
// (common/request/ListDocumentRootRequestConverter.h): four kinds,
// "userdoc", "groupdoc", "customdoc", "sharedoc" as 1 to 4; any other kind
// is dropped.
#pragma once

#include <string>
#include <vector>

#include "common/request/ListDocumentRootRequestConverter.h"

class KMListDocumentRootRequestConverter : public ListDocumentRootRequestConverter {
 public:
  KMListDocumentRootRequestConverter() : ListDocumentRootRequestConverter(kinds()) {}
  static const std::vector<std::string>& kinds();
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data) {
    return ListDocumentRootRequestConverter::convert(data, kinds());
  }
};
