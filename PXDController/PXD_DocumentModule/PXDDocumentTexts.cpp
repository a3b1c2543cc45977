#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"

#include "common/NSString+FileString.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace pxddocument {

std::string nameWithoutLineBreaks(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name)
    if (c != '\n' && c != '\r') out.push_back(c);
  return out;
}

std::string sizeText(std::int64_t size) {
  if (size < 0) return "";
  if (size == 0) return "0 B";
  if (size < 1024) return std::to_string(size) + " B";
  return ns::formatByteCount(size);
}

std::string localized(std::string_view key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::string dateText(const std::optional<ns::Date>& date) {
  if (!date) return "";
  ns::DateFormatter formatter;
  formatter.setDateFormat(localized("yyyy/MM/dd HH:mm"));
  return formatter.stringFromDate(*date);
}

std::shared_ptr<ui::Image> typeIcon(std::string_view name, bool isFolder, bool big) {
  auto store = PXDData::sharedInstance();
  std::string extension = "folder";
  if (!isFolder) {
    auto ext = extensionName(name);
    extension = ext ? ns::lowercaseString(*ext) : std::string();
  }
  return big ? store->iconForBigType(extension) : store->iconForType(extension);
}

}  // namespace pxddocument
