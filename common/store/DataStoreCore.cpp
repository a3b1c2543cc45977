#include "common/store/DataStoreCore.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace {

ns::SharedInstance<DataStoreCore>& instanceOf(StoreGeneration generation) {
  static ns::SharedInstance<DataStoreCore> newCore;
  static ns::SharedInstance<DataStoreCore> oldCore;
  return generation == StoreGeneration::New ? newCore : oldCore;
}

std::mutex& freeSpaceMutex() {
  static std::mutex m;
  return m;
}

std::optional<std::int64_t>& freeSpaceOverride() {
  static std::optional<std::int64_t> bytes;
  return bytes;
}

const char* languageFolder(std::int64_t type) {
  switch (type) {
    case 1: return "zh-Hans";
    case 2: return "zh-Hant";
    case 3: return "en";
    default: return nullptr;
  }
}

}  // namespace

DataStoreCore& DataStoreCore::forGeneration(StoreGeneration generation) {
  return *instanceOf(generation).get([] { return std::make_shared<DataStoreCore>(); });
}

DataStoreCore& DataStoreCore::newGeneration() { return forGeneration(StoreGeneration::New); }
DataStoreCore& DataStoreCore::oldGeneration() { return forGeneration(StoreGeneration::Old); }

std::optional<std::int64_t> DataStoreCore::languageType() const {
  std::lock_guard lock(mutex_);
  return languageType_;
}

void DataStoreCore::setLanguageType(std::optional<std::int64_t> type) {
  std::lock_guard lock(mutex_);
  languageType_ = type;
}

std::shared_ptr<ns::Bundle> DataStoreCore::languageBundle(const std::string& language) const {
  auto main = ns::Bundle::mainBundle();
  if (!main) return nullptr;
  std::string key = main->bundlePath() + '\n' + language;
  std::lock_guard lock(mutex_);
  if (auto it = languageBundles_.find(key); it != languageBundles_.end()) return it->second;
  std::shared_ptr<ns::Bundle> bundle;
  // The folder itself, not a resource looked up through the device's
  // preferred language.
  bundle = ns::Bundle::bundleWithPath(main->bundlePath() + "/" + language + ".lproj");
  languageBundles_[key] = bundle;
  return bundle;
}

std::string DataStoreCore::getLocalizableStringForKey_withTable(std::string_view key,
                                                                std::optional<std::string_view> table) const {
  (void)table;
  std::optional<std::int64_t> type = languageType();
  if (type) {
    if (const char* folder = languageFolder(*type)) {
      if (auto bundle = languageBundle(folder)) return bundle->localizedStringForKey_value_table(key, "", "Localizable");
      return std::string(key);
    }
  }
  auto main = ns::Bundle::mainBundle();
  if (!main) return std::string(key);
  return main->localizedStringForKey_value_table(key, "", "");
}

std::int64_t DataStoreCore::freeDiskSpaceInBytes() {
  {
    std::lock_guard lock(freeSpaceMutex());
    if (freeSpaceOverride()) return *freeSpaceOverride();
  }
  auto attributes = ns::FileManager::defaultManager()->attributesOfFileSystemForPath_error(ns::Sandbox::home());
  if (!attributes) return -1;
  const ns::Value& free = attributes->get(ns::NSFileSystemFreeSize);
  return free.isNumber() ? free.integerValue() : -1;
}

void DataStoreCore::setFreeDiskSpaceForTesting(std::optional<std::int64_t> bytes) {
  std::lock_guard lock(freeSpaceMutex());
  freeSpaceOverride() = bytes;
}

void DataStoreCore::createMyDefineViewWithTitle_image(const std::string& titleKey, const std::string& imageName) {
  std::string text = getLocalizableStringForKey_withTable(titleKey);
  ns::DispatchQueue::main()->async([this, text, imageName] {
    NoticePresenter presenter;
    {
      std::lock_guard lock(mutex_);
      presenter = noticePresenter_;
    }
    if (presenter) {
      presenter(text, imageName);
    } else {
      ns::Log("notice: " + text);
    }
  });
}

void DataStoreCore::setNoticePresenter(NoticePresenter presenter) {
  std::lock_guard lock(mutex_);
  noticePresenter_ = std::move(presenter);
}
