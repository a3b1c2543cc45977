// The new generation's top-level listing converter
// (common/request/ListDocumentRootRequestConverter.h): five kinds,
// "userdoc", "groupdoc", "customdoc", "sharedoc", "archivedoc" as 1 to 5.
#pragma once

#include <string>
#include <vector>

#include "common/request/ListDocumentRootRequestConverter.h"

class PXDListDocumentRootRequestConverter : public ListDocumentRootRequestConverter {
 public:
  PXDListDocumentRootRequestConverter() : ListDocumentRootRequestConverter(kinds()) {}
  static const std::vector<std::string>& kinds();
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data) {
    return ListDocumentRootRequestConverter::convert(data, kinds());
  }
};
