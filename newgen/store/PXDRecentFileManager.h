// The documents the user opened recently: one History record per document
// in the document tree, refreshed at each opening, and read back grouped by
// how long ago they were opened.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"

class DocRelation;
class History;

class PXDRecentFileManager : public ns::Object {
 public:
  using Records = std::vector<std::shared_ptr<History>>;
  // Today, yesterday, the day before yesterday, within seven days, within
  // thirty days; each newest first.
  using Groups = std::array<Records, 5>;

  static std::shared_ptr<PXDRecentFileManager> sharedInstance();
  // The first allocation makes the shared manager; every later one yields
  // null, so no second one exists.
  static std::shared_ptr<PXDRecentFileManager> allocWithZone();
  std::shared_ptr<PXDRecentFileManager> copyWithZone() { return sharedInstance(); }

  // Records an opening of the entry (nothing for null): its record is made
  // or refreshed (size, time, and the download's cache path when there is
  // one) and the tree is saved. Main queue.
  void willOpenFile(const std::shared_ptr<DocRelation>& docRelation);
  // Every record; none when the fetch fails.
  Records fetchAllInfo();
  // The records opened less than thirty days ago, grouped; older ones stay
  // in the store but are left out.
  Groups recentFiles();

  std::string className() const override { return "PXDRecentFileManager"; }

 private:
  PXDRecentFileManager() = default;
};
