/*
 * Puts a thin layer over SQLite's default file layer so that database writes can be made to fail
 * with SQLITE_FULL. The first FullVolume registers the layer as the default, and it stays
 * registered; later guards only set the shared room and flag. Databases opened from then on pass
 * through xOpen, and their calls are forwarded to the real file. Connections opened earlier keep
 * the layer they had.
 */
#include "tests/support/FullVolume.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Sandbox.h"

namespace corvane::test {
namespace {

std::atomic<bool> gFull{false};
std::atomic<long long> gRoom{0};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;

// A file of the real layer behind one of ours.
struct File {
  // Must stay first: SQLite hands back a pointer to this base, and realOf casts it to the whole
  // File.
  sqlite3_file base;
  sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xRead(realOf(f), p, n, at); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  // The room is charged even for a refused write, so it stays negative and smaller writes after it
  // fail too. With 5000 bytes, a 4096-byte write leaves 904, the next leaves -3192 and fails, and
  // so does one of 100 bytes.
  if (gFull && (gRoom -= n) < 0) return SQLITE_FULL;
  return realOf(f)->pMethods->xWrite(realOf(f), p, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int xSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int xUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int remove) { return realOf(f)->pMethods->xShmUnmap(realOf(f), remove); }

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  // The real file lives right behind ours, in the extra szOsFile bytes that install asks SQLite to
  // allocate.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  std::memset(file->real, 0, static_cast<std::size_t>(gReal->szOsFile));
  file->base.pMethods = nullptr;
  const int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
  // Left null when the open fails, which tells SQLite there is nothing to close.
  if (rc == SQLITE_OK && file->real->pMethods) file->base.pMethods = &gMethods;
  return rc;
}

void install() {
  // Looked up before registering: afterwards the default is gVfs itself, and xOpen would call
  // itself without end. Hence the call_once.
  gReal = sqlite3_vfs_find(nullptr);
  gVfs = *gReal;
  gVfs.zName = "corvane-full-volume";
  gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
  gVfs.xOpen = xOpen;
  gVfs.pAppData = nullptr;
  gMethods = sqlite3_io_methods{};
  gMethods.iVersion = 2;  // no memory mapping: every write goes through xWrite
  gMethods.xClose = xClose;
  gMethods.xRead = xRead;
  gMethods.xWrite = xWrite;
  gMethods.xTruncate = xTruncate;
  gMethods.xSync = xSync;
  gMethods.xFileSize = xFileSize;
  gMethods.xLock = xLock;
  gMethods.xUnlock = xUnlock;
  gMethods.xCheckReservedLock = xCheckReservedLock;
  gMethods.xFileControl = xFileControl;
  gMethods.xSectorSize = xSectorSize;
  gMethods.xDeviceCharacteristics = xDeviceCharacteristics;
  gMethods.xShmMap = xShmMap;
  gMethods.xShmLock = xShmLock;
  gMethods.xShmBarrier = xShmBarrier;
  gMethods.xShmUnmap = xShmUnmap;
  sqlite3_vfs_register(&gVfs, 1);
}

}  // namespace

FullVolume::FullVolume(long long room) {
  static std::once_flag once;
  std::call_once(once, install);
  // Set before the flag, so no write is counted against an earlier guard's room.
  gRoom = room;
  gFull = true;
}

FullVolume::~FullVolume() { gFull = false; }

void removeStoreFiles() {
  for (const char* name : {"FolderStruct.sqlite", "UniversalMessage.sqlite"})
    for (const char* companion : {"", "-journal"})
      std::filesystem::remove(ns::Sandbox::documentsDirectory() + "/" + name + companion);
}

}  // namespace corvane::test
