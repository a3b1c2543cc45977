/*
 * Gathers small helpers for titles, sizes, folders, text files and free space, none of which keeps
 * state of its own. The folder and text-file helpers end quietly on failure, with no word to the
 * caller, while the free-space check also shows a notice when it answers false.
 */
#include "common/helpers/PXDUtil.h"

#include <sys/utsname.h>

#include <cstring>

#include "common/helpers/NameTexts.h"
#include "common/helpers/Common.h"
#include "common/helpers/NSString+FileString.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"

std::shared_ptr<ui::Label> UtilOperations::customLabel_inNavigationBar(const std::string& title,
                                                                       const std::shared_ptr<ui::View>& navigationBar) {
  (void)navigationBar;
  // A title is mostly a name: what it holds shows on the one line.
  const std::string text = nametexts::shown(nametexts::Place::ScreenTitle, title);
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(1);
  label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  label->setTextColor(ui::Color(0.2, 0.2, 0.2, 1));
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setText(text);
  // Measured last, because the size depends on the font and the text set above.
  label->sizeToFit();
  return label;
}

std::string UtilOperations::readableSize(std::int64_t byteCount) {
  // Zero gets no unit; 1023 gives "1023 B", and 1024 goes to the platform's formatter.
  if (byteCount == 0) return "0";
  if (byteCount <= 1023) return std::to_string(byteCount) + " B";
  return ns::formatByteCount(byteCount);
}

void UtilOperations::clearFolder(const ns::URL& folder) {
  auto fm = ns::FileManager::defaultManager();
  std::string path = folder.path();
  auto names = fm->contentsOfDirectoryAtPath_error(path);
  // A folder that cannot be listed is left as it is.
  if (!names) return;
  for (const std::string& name : *names) fm->removeItemAtPath_error(path + "/" + name);
}

void UtilOperations::txtDataProcess(const ns::URL& file) {
  auto extension = extensionName(file.absoluteString());
  // A text without "." has no extension and ends here; lower-casing lets "A.TXT" through.
  if (!extension || ns::lowercaseString(*extension) != "txt") return;
  std::string path = file.path();
  auto bytes = ns::File::readOwnFile(path, ns::File::kDocumentTextLimit);
  if (!bytes) return;
  auto text = ns::decodeText(*bytes, ns::Encoding::UTF8);
  // UTF-8 comes first because its rules are strict, while GB18030 accepts many UTF-8 byte
  // sequences and would read them as other characters.
  if (!text) text = ns::decodeText(*bytes, ns::Encoding::GB18030);
  if (!text) return;
  auto utf16 = ns::encodeText(*text, ns::Encoding::UTF16);
  if (!utf16) return;
  // Replaced in one step: a failed write leaves the original in place.
  ns::File::writeAtomically(path, ns::File::Bytes(*utf16));
}

std::string UtilOperations::deviceModel() {
  struct utsname info {};
  // A failed call gives an empty text, as does a name that does not decode.
  if (uname(&info) != 0) return {};
  auto text = ns::decodeText(ns::Data(info.machine, info.machine + std::strlen(info.machine)), ns::Encoding::UTF8);
  return text.value_or("");
}

std::optional<ns::Data> UtilOperations::getDataWithBoundary_data_metaData(const std::string& boundary,
                                                                          const ns::Data& data, ns::Value* metaData) {
  return Common::getDataWithBoundary_data_metaData(boundary, data, metaData);
}

bool PXDUtil::isDiskEnough(std::int64_t byteCount) {
  constexpr std::int64_t kReserve = 104857600;
  // The comparison is strict: 50 MiB need more than 150 MiB free. byteCount plus the reserve must
  // fit in 64 bits.
  if (DataStoreCore::freeDiskSpaceInBytes() > byteCount + kReserve) return true;
  // The notice is shown from inside the check, so a caller that adds its own would show two.
  DataStoreCore& store = DataStoreCore::newGeneration();
  store.createMyDefineViewWithTitle_image(store.getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新下载"),
                                          store.getLocalizableStringForKey_withTable("哭脸"));
  return false;
}
