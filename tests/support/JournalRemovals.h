// The files SQLite removes while one of these lives, and whether it had the
// folder synced after each removal: the library's own file layer, wrapped
// and made the default, so every store opened meanwhile goes through it. A
// rollback journal's removal is the commit of its transaction; only once
// the folder is synced does a power loss keep that commit.
#pragma once

#include <sqlite3.h>

#include <mutex>
#include <string>
#include <vector>

namespace corvane::test {

class JournalRemovals {
 public:
  struct Removal {
    std::string path;
    bool folderSynced = false;
  };

  JournalRemovals() {
    underlying() = sqlite3_vfs_find(nullptr);
    wrapped_ = *underlying();
    wrapped_.zName = "corvane-journal-removals";
    wrapped_.xDelete = [](sqlite3_vfs*, const char* path, int syncFolder) {
      {
        std::lock_guard lock(mutex());
        if (current()) current()->removals_.push_back({path, syncFolder != 0});
      }
      return underlying()->xDelete(underlying(), path, syncFolder);
    };
    current() = this;
    sqlite3_vfs_register(&wrapped_, 1);
  }
  ~JournalRemovals() {
    // Stores opened meanwhile must be closed by now: they keep the layer.
    sqlite3_vfs_register(underlying(), 1);
    sqlite3_vfs_unregister(&wrapped_);
    std::lock_guard lock(mutex());
    current() = nullptr;
  }
  JournalRemovals(const JournalRemovals&) = delete;
  JournalRemovals& operator=(const JournalRemovals&) = delete;

  // The removals of the journal beside the store file at `storePath`.
  std::vector<Removal> journalRemovalsOf(const std::string& storePath) const {
    std::lock_guard lock(mutex());
    std::vector<Removal> out;
    for (const Removal& r : removals_)
      if (r.path == storePath + "-journal") out.push_back(r);
    return out;
  }

 private:
  static sqlite3_vfs*& underlying() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
  }
  static JournalRemovals*& current() {
    static JournalRemovals* instance = nullptr;
    return instance;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }

  sqlite3_vfs wrapped_{};
  std::vector<Removal> removals_;
};

}  // namespace corvane::test
