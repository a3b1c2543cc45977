// The two ways both data stores empty what they keep for the user:
// clearCache (the running downloads paused, half a second later the
// transfer, history, preview and thumbnail tables and the file cache gone;
// session and document tree kept) and clearAllInfo (the transfer lists, the
// file cache, the settings file and, on the tree's queue, every table).
// Each store says through its ClearingHands how its own tables, screens and
// folders are reached.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URL.h"

class DataStoreCore;
namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd

class ClearingHands {
 public:
  virtual ~ClearingHands() = default;

  virtual DataStoreCore& store() = 0;
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() = 0;
  virtual std::vector<std::shared_ptr<cd::ManagedObject>> fetch(std::string_view name) = 0;
  // saveDownloadFileToCoreData and pauseDownloading.
  virtual void saveDownloads() = 0;
  virtual void pauseDownloading() = 0;
  // On a pad: the open previews close before the tables go.
  virtual void closePreviews() = 0;
  // clearDocDownload, clearHistory, clearDocPreview, clearDocThumbnail.
  virtual void clearCacheTables() = 0;
  // Every table the store clears, in its order.
  virtual void clearAllTables() = 0;
  // The transfer tab's badge.
  virtual void showTransferFlag() = 0;
  // The upload and download lists lose their rows (no redraw).
  virtual void emptyTransferLists() = 0;
  // The user's file cache folder (made when asked) and the store folder
  // (nothing when it cannot be given), and the settings file.
  virtual ns::URL fileCacheFolder(bool create) = 0;
  virtual std::optional<ns::URL> storeFolder(bool create) = 0;
  virtual ns::URL settingsFile() = 0;
};

namespace CacheClearing {

// The hands live as long as the process: the second half runs later.
void clearCache(ClearingHands& hands);
void clearAllInfo(ClearingHands& hands);

}  // namespace CacheClearing
