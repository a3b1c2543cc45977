/*
 * Supplies the five top-level kinds as one ordered list, built on first use.
 */
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"

const std::vector<std::string>& PXDListDocumentRootRequestConverter::kinds() {
  static const std::vector<std::string> known = {"userdoc", "groupdoc", "customdoc", "sharedoc", "archivedoc"};
  return known;
}
