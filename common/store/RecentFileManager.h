// The documents the user opened recently: one History record per document
// in the document tree, refreshed at each opening, and read back grouped by
// how long ago they were opened. Both generations' managers are one shared
// instance each over their own store's tree (PXDRecentFileManager,
// KMRecentFileManager).
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"

namespace cd {
class ManagedObjectContext;
}
class DocRelation;
class History;

class RecentFiles {
 public:
  using Records = std::vector<std::shared_ptr<History>>;
  // Today, yesterday, the day before yesterday, within seven days, within
  // thirty days; each newest first.
  using Groups = std::array<Records, 5>;
  // The groups' titles, as localisation keys.
  static constexpr std::array<const char*, 5> kGroupTitleKeys = {"今天", "昨天", "最近3天", "最近7天", "最近30天"};

  // Records an opening of the entry (nothing for null): its record is made
  // or refreshed (size, time, and the download's cache path when there is
  // one) and the tree is saved. Main queue.
  static void willOpenFile(const std::shared_ptr<cd::ManagedObjectContext>& context,
                           const std::shared_ptr<DocRelation>& docRelation);
  // Every record; none when the fetch fails.
  static Records fetchAllInfo(const std::shared_ptr<cd::ManagedObjectContext>& context);
  // The records opened less than thirty days ago, grouped; older ones stay
  // in the store but are left out.
  static Groups recentFiles(const std::shared_ptr<cd::ManagedObjectContext>& context);
};

// The shared manager of a generation; Manager names its class and gives its
// store's tree context (static treeContext()).
template <class Manager>
class RecentFileManager : public ns::Object {
 public:
  using Records = RecentFiles::Records;
  using Groups = RecentFiles::Groups;

  static std::shared_ptr<Manager> sharedInstance() {
    {
      std::lock_guard lock(classLock());
      if (stored()) return stored();
    }
    if (auto made = allocWithZone()) return made;
    std::lock_guard lock(classLock());
    return stored();
  }
  // The first allocation makes the shared manager; every later one yields
  // null, so no second one exists.
  static std::shared_ptr<Manager> allocWithZone() {
    std::lock_guard lock(classLock());
    if (stored()) return nullptr;
    stored().reset(new Manager());
    return stored();
  }
  std::shared_ptr<Manager> copyWithZone() { return sharedInstance(); }

  void willOpenFile(const std::shared_ptr<DocRelation>& docRelation) {
    RecentFiles::willOpenFile(Manager::treeContext(), docRelation);
  }
  Records fetchAllInfo() { return RecentFiles::fetchAllInfo(Manager::treeContext()); }
  Groups recentFiles() { return RecentFiles::recentFiles(Manager::treeContext()); }

 protected:
  RecentFileManager() = default;

 private:
  static std::mutex& classLock() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<Manager>& stored() {
    static std::shared_ptr<Manager> shared;
    return shared;
  }
};
