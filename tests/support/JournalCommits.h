// What SQLite does to the rollback journals while one of these lives,
// through the library's own file layer, wrapped and made the default, so
// every store opened meanwhile goes through it: each removal of a journal
// and whether the folder was synced after it, and each cut of a journal to
// nothing and each sync of it, in order. A removal or a cut is the commit
// of its transaction; only once it is synced does a power loss keep that
// commit.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace corvane::test {

class JournalCommits {
 public:
  enum class Step { Cut, Sync };
  struct Event {
    std::string path;
    Step step;
  };
  struct Removal {
    std::string path;
    bool folderSynced = false;
  };

  JournalCommits() {
    underlying() = sqlite3_vfs_find(nullptr);
    wrapped_ = *underlying();
    wrapped_.zName = "corvane-journal-commits";
    wrapped_.szOsFile = static_cast<int>(sizeof(File)) + underlying()->szOsFile;
    wrapped_.xOpen = open;
    wrapped_.xDelete = [](sqlite3_vfs*, const char* path, int syncFolder) {
      {
        std::lock_guard lock(mutex());
        if (current()) current()->removals_.push_back({path, syncFolder != 0});
      }
      return underlying()->xDelete(underlying(), path, syncFolder);
    };
    wrapped_.xAccess = [](sqlite3_vfs*, const char* path, int flags, int* out) {
      {
        std::lock_guard lock(mutex());
        if (current() && path) ++current()->looks_[path];
      }
      return underlying()->xAccess(underlying(), path, flags, out);
    };
    current() = this;
    sqlite3_vfs_register(&wrapped_, 1);
  }
  ~JournalCommits() {
    // Stores opened meanwhile must be closed by now: they keep the layer.
    sqlite3_vfs_register(underlying(), 1);
    sqlite3_vfs_unregister(&wrapped_);
    std::lock_guard lock(mutex());
    current() = nullptr;
  }
  JournalCommits(const JournalCommits&) = delete;
  JournalCommits& operator=(const JournalCommits&) = delete;

  // The removals of the journal beside the store file at `storePath`.
  std::vector<Removal> journalRemovalsOf(const std::string& storePath) const {
    std::lock_guard lock(mutex());
    std::vector<Removal> out;
    for (const Removal& r : removals_)
      if (r.path == storePath + "-journal") out.push_back(r);
    return out;
  }

  // How often the library asked whether the journal beside the store file
  // at `storePath` is there (as it does at the start of each read from an
  // unlocked file: a journal a crash left is put back first).
  std::size_t journalLooksOf(const std::string& storePath) const {
    std::lock_guard lock(mutex());
    const auto found = looks_.find(storePath + "-journal");
    return found == looks_.end() ? 0 : found->second;
  }

  // The cuts and syncs of the journal beside the store file at `storePath`.
  std::vector<Step> stepsOf(const std::string& storePath) const {
    std::lock_guard lock(mutex());
    std::vector<Step> out;
    for (const Event& e : events_)
      if (e.path == storePath + "-journal") out.push_back(e.step);
    return out;
  }

 private:
  // The file as the wrapped layer opened it, right after ours.
  struct File {
    sqlite3_file base;
    std::string* path;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static void note(File* f, Step step) {
    std::lock_guard lock(mutex());
    if (current() && f->path) current()->events_.push_back({*f->path, step});
  }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = of(file);
    f->base.pMethods = nullptr;
    f->path = nullptr;
    const int rc = underlying()->xOpen(underlying(), name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || !f->real()->pMethods) return rc;
    if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL)) f->path = new std::string(name);
    f->base.pMethods = &methods();
    return rc;
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = [] {
      sqlite3_io_methods io{};
      io.iVersion = 1;
      io.xClose = [](sqlite3_file* f) {
        File* file = of(f);
        const int rc = file->real()->pMethods->xClose(file->real());
        delete file->path;
        file->path = nullptr;
        return rc;
      };
      io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
        return of(f)->real()->pMethods->xRead(of(f)->real(), b, n, at);
      };
      io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        return of(f)->real()->pMethods->xWrite(of(f)->real(), b, n, at);
      };
      io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        const int rc = of(f)->real()->pMethods->xTruncate(of(f)->real(), size);
        if (rc == SQLITE_OK && size == 0) note(of(f), Step::Cut);
        return rc;
      };
      io.xSync = [](sqlite3_file* f, int flags) {
        const int rc = of(f)->real()->pMethods->xSync(of(f)->real(), flags);
        if (rc == SQLITE_OK) note(of(f), Step::Sync);
        return rc;
      };
      io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return of(f)->real()->pMethods->xFileSize(of(f)->real(), size);
      };
      io.xLock = [](sqlite3_file* f, int level) { return of(f)->real()->pMethods->xLock(of(f)->real(), level); };
      io.xUnlock = [](sqlite3_file* f, int level) { return of(f)->real()->pMethods->xUnlock(of(f)->real(), level); };
      io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), out);
      };
      io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
      };
      io.xSectorSize = [](sqlite3_file* f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); };
      io.xDeviceCharacteristics = [](sqlite3_file* f) {
        return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
      };
      return io;
    }();
    return m;
  }

  static sqlite3_vfs*& underlying() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
  }
  static JournalCommits*& current() {
    static JournalCommits* instance = nullptr;
    return instance;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }

  sqlite3_vfs wrapped_{};
  std::vector<Event> events_;
  std::vector<Removal> removals_;
  std::map<std::string, std::size_t> looks_;
};

}  // namespace corvane::test
