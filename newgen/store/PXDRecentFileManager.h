// The new generation's recent files (common/store/RecentFileManager.h), over
// the new store's document tree.
#pragma once

#include <memory>
#include <string>

#include "common/store/RecentFileManager.h"

class PXDRecentFileManager : public RecentFileManager<PXDRecentFileManager> {
 public:
  std::string className() const override { return "PXDRecentFileManager"; }
  static std::shared_ptr<cd::ManagedObjectContext> treeContext();

 private:
  friend class RecentFileManager<PXDRecentFileManager>;
  PXDRecentFileManager() = default;
};
