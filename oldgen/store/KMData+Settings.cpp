// The old store's settings file (the reader and writer both generations
// share, with no keys of its own), its icons and its small conversions.
#include "common/helpers/PackageConfig.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/AccessNotice.h"
#include "common/store/DocRelationHelpers.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"

KMData::KMData() : settingsFile_(*this, settingsLayout()) { setFileTypeImage(packagePropertyList("fileTypeImg")); }

SettingsFile::Layout KMData::settingsLayout() {
  SettingsFile::Layout layout;
  layout.generation = StoreGeneration::Old;
  // Filled on loading, never saved.
  layout.readOwnKeys = [this](const ns::Dictionary&) {
    setTPlatform(1);
    const ns::Value develop = packageConfigValue("developMode");
    isDevelopMode_.set(develop.isDictionary() && develop.dictionary().get("isDevelopMode").boolValue());
  };
  layout.universalOperator = [this] { return universalCoreDataOperator(); };
  return layout;
}

void KMData::initDataFromFile() { settingsFile_.read(); }

bool KMData::saveDataToFile() { return settingsFile_.write(); }

std::shared_ptr<ui::Image> KMData::iconForType(std::string_view extension) const {
  return fileTypeIcon(fileTypeImage(), extension);
}

std::shared_ptr<ui::Image> KMData::iconForBigType(std::string_view extension) const {
  return fileTypeIcon(fileTypeImage(), extension, "_big");
}

bool KMData::isPassCodeEnabled() const { return GXLockPassword::loadLockPassword().has_value(); }

std::string KMData::appVersion() {
  auto main = ns::Bundle::mainBundle();
  return main ? main->objectForInfoDictionaryKey("CFBundleVersion").stringValue() : std::string();
}

std::string KMData::toBinarySystemWithDecimalSystem(std::int64_t decimal) {
  return AccessNotice::binaryDigits(decimal);
}

std::string KMData::getAccessAuthorityNoticeString_isFile(const ns::Value& mask, bool isFile) {
  return AccessNotice::text(*sharedInstance(), mask, isFile, StoreGeneration::Old);
}

ns::Date KMData::getDateFromNumberTime(const ns::Value& time) {
  return DocRelationHelpers::getDateFromNumberTime(time);
}
