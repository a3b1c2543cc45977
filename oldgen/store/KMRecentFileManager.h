// The old generation's recent files (common/store/RecentFileManager.h), over
// the old store's document tree.
#pragma once

#include <memory>
#include <string>

#include "common/store/RecentFileManager.h"

class KMRecentFileManager : public RecentFileManager<KMRecentFileManager> {
 public:
  std::string className() const override { return "KMRecentFileManager"; }
  static std::shared_ptr<cd::ManagedObjectContext> treeContext();

 private:
  friend class RecentFileManager<KMRecentFileManager>;
  KMRecentFileManager() = default;
};
