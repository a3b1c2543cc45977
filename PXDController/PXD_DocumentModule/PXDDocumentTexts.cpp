/*
 * Binds the shared row text helpers to the new store, so that rows, cells and panels draw names,
 * sizes, dates and icons alike.
 */
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"

#include "common/browser/RowTexts.h"
#include "newgen/store/PXDData.h"

namespace pxddocument {

std::string shownName(std::string_view name) { return rowtexts::shownName(name); }

std::string sizeText(std::int64_t size) { return rowtexts::sizeText(size); }

std::string localized(std::string_view key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// Passing localized lets the shared helper look up the date pattern in the new store.
std::string dateText(const std::optional<ns::Date>& date) { return rowtexts::dateText(date, localized); }

std::shared_ptr<ui::Image> typeIcon(std::string_view name, bool isFolder, bool big) {
  auto store = PXDData::sharedInstance();
  // The helper works out the extension, and the callback only chooses between big and list icon.
  return rowtexts::typeIcon(name, isFolder, [&store, big](std::string_view extension) {
    return big ? store->iconForBigType(extension) : store->iconForType(extension);
  });
}

}  // namespace pxddocument
