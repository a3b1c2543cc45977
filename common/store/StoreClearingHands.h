// The clearing hands both data stores give alike: their fetch and saves,
// the tables both clear in one order, and the user's folders by the
// store's path manager. A store adds its screens and previews, and any
// tables of its own after the shared ones (clearStoreOwnTables).
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/store/CacheClearing.h"

template <class Store, class PathManager>
class StoreClearingHands : public ClearingHands {
 public:
  DataStoreCore& store() override { return *Store::sharedInstance(); }
  std::vector<std::shared_ptr<cd::ManagedObject>> fetch(std::string_view name) override {
    return Store::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt);
  }
  void saveDownloads() override { Store::sharedInstance()->saveDownloadFileToCoreData(); }
  void pauseDownloading() override { Store::sharedInstance()->pauseDownloading(); }
  void clearCacheTables() override {
    auto self = Store::sharedInstance();
    self->clearDocDownload();
    self->clearHistory();
    self->clearDocPreview();
    self->clearDocThumbnail();
  }
  void clearAllTables() override {
    clearCacheTables();
    auto self = Store::sharedInstance();
    self->clearDocUpload();
    self->clearDocRelation();
    self->clearDocDetail();
    self->clearRootFolderDetail();
    self->clearSearchDocDetail();
    self->clearDocPhotoAutoUpload();
    clearStoreOwnTables();
  }
  ns::URL fileCacheFolder(bool create) override { return PathManager::getFileCacheURLWithForceCreate(create); }
  std::optional<ns::URL> storeFolder(bool create) override {
    return PathManager::getFolderStructURLWithForceCreate(create);
  }
  ns::URL settingsFile() override { return PathManager::getUserInfoURL(); }

 protected:
  virtual void clearStoreOwnTables() {}
};
