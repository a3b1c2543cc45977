// A full disk as a person meets it on the transfer lists, the rows both
// generations' list suites run: for a download, too little room for the
// rest at its start (the scheduler's own check), a disk that takes no byte,
// and one that fills while the file comes in; for an upload, too little
// room at its start, and a disk that refuses the staging folder's writes on
// the way, which stops nothing: a file's parts go from the file. And the
// store's notices as the tests read them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"

namespace corvane::test {

// The room a download needs besides its rest, and the room an upload or a
// backup needs to start: a disk with exactly this much has too little.
inline constexpr std::int64_t kDownloadFloor = 104857600;
inline constexpr std::int64_t kUploadFloor = 219715200;

enum class DownloadFullDisk { AtItsStart, FromTheFirstByte, OnItsWay };

struct DownloadFullDiskRow {
  DownloadFullDisk when;
  const char* name;
  DocDownloadStatus stopped;
  // The bytes it received stay for its resume.
  bool keepsBytes;
};

inline constexpr DownloadFullDiskRow kDownloadFullDiskRows[] = {
    {DownloadFullDisk::AtItsStart, "AtItsStart", DocDownloadStatus::Failed, false},
    {DownloadFullDisk::FromTheFirstByte, "FromTheFirstByte", DocDownloadStatus::Paused, false},
    {DownloadFullDisk::OnItsWay, "OnItsWay", DocDownloadStatus::Paused, true},
};

enum class UploadFullDisk { AtItsStart, OnItsWay };

struct UploadFullDiskRow {
  UploadFullDisk when;
  const char* name;
  // The row pauses, the no-room text told; else the upload ends untold.
  bool stops;
};

inline constexpr UploadFullDiskRow kUploadFullDiskRows[] = {
    {UploadFullDisk::AtItsStart, "AtItsStart", true},
    {UploadFullDisk::OnItsWay, "OnItsWay", false},
};

// The store's notices, "text|image", as its presenter hands them on from
// any thread.
class NoticesSeen {
 public:
  template <class Store>
  void listenTo(Store& store) {
    store.setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(mutex_);
      seen_.push_back(text + "|" + image);
    });
  }
  std::vector<std::string> all() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> seen_;
};

}  // namespace corvane::test
