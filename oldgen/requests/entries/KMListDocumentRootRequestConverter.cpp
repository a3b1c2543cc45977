#include "oldgen/requests/entries/KMListDocumentRootRequestConverter.h"

const std::vector<std::string>& KMListDocumentRootRequestConverter::kinds() {
  static const std::vector<std::string> known = {"userdoc", "groupdoc", "customdoc", "sharedoc"};
  return known;
}
