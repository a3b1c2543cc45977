// The files a transfer row keeps, seeded as the transfers leave them, one
// kind at a time of the rows' own lists: both generations' hub suites clear
// rows that keep every kind and check that each went with its row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "common/model/FolderStructEntities.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/TransferKeptFiles.h"
#include "common/transfer/UploadParts.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "tests/support/StagingWriteFaults.h"

namespace corvane::test {

// Where a generation keeps what its rows keep.
struct KeptFilePlaces {
  // The absolute path of a path relative to the user's file cache.
  std::function<std::string(const std::string&)> inCache;
  std::function<std::string()> cacheFolder;
  std::function<std::string()> stagingFolder;
  std::shared_ptr<cd::ManagedObjectContext> context;
};

struct SeededFile {
  TransferKeptFiles::Kind kind;
  std::string path;
  std::uintmax_t bytes = 0;
};

inline void writeKeptBytes(const std::string& path, std::size_t size, char fill) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(ns::File::writeAtomically(path, std::string(size, fill)));
}

inline std::uintmax_t keptSizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// What "当前缓存" counts: the files under the user's file cache, and the
// partial data a resume state there names.
inline bool countsInTheCache(const SeededFile& file, const KeptFilePlaces& places) {
  return file.kind == TransferKeptFiles::Kind::PartialData || file.path.rfind(places.cacheFolder() + "/", 0) == 0;
}

// The file of that kind a download row keeps, as a pause or a finished
// download leaves it.
inline SeededFile seedDownloadFile(TransferKeptFiles::Kind kind, const DocDownload& record, std::size_t size,
                                   const KeptFilePlaces& places) {
  using TransferKeptFiles::Kind;
  const std::string cacheFile = places.inCache(*record.cachePath());
  SeededFile seeded{kind, ""};
  switch (kind) {
    case Kind::CachedCopy:
      writeKeptBytes(cacheFile, size, 'c');
      seeded.path = cacheFile;
      break;
    case Kind::ResumeState:
    case Kind::PartialData: {
      const std::string partial = ns::Sandbox::temporaryDirectory() + "/CFNetworkDownload_" + *record.docName();
      if (!std::filesystem::exists(partial)) writeKeptBytes(partial, size, 'p');
      if (!ResumeFile::header(cacheFile)) {
        EXPECT_TRUE(ResumeFile::write(cacheFile, {*record.docID(), "r1", "127.0.0.1"},
                                      resumeDataNaming(std::filesystem::path(partial).filename(),
                                                       static_cast<std::int64_t>(keptSizeOf(partial)))));
      }
      seeded.path = kind == Kind::PartialData ? partial : ResumeFile::pathForCacheFile(cacheFile);
      break;
    }
    case Kind::UploadCopy:
    case Kind::StagedPart:
    case Kind::SharedInSource: ADD_FAILURE() << "a download row keeps no " << TransferKeptFiles::nameOf(kind); break;
  }
  seeded.bytes = keptSizeOf(seeded.path);
  return seeded;
}

// The file of that kind an upload row keeps; a shared-in source becomes
// the row's file.
inline SeededFile seedUploadFile(TransferKeptFiles::Kind kind, DocUpload& record, std::size_t size,
                                 const KeptFilePlaces& places) {
  using TransferKeptFiles::Kind;
  SeededFile seeded{kind, ""};
  switch (kind) {
    case Kind::UploadCopy:
      seeded.path = places.inCache(*record.fileUrl());
      writeKeptBytes(seeded.path, size, 'u');
      break;
    case Kind::StagedPart: {
      std::string name;
      places.context->performBlockAndWait([&] {
        name = UploadParts::stagingFileNameOfRecord(UploadParts::recordKeyOf(record), record.parentDocID(),
                                                    record.docName());
      });
      seeded.path = places.stagingFolder() + "/" + name;
      writeKeptBytes(seeded.path, size, 's');
      break;
    }
    case Kind::SharedInSource:
      seeded.path = ShareInUploadScreen::inboxDirectory() + "/ShareEx/" + *record.docName();
      writeKeptBytes(seeded.path, size, 'i');
      record.setFileUrl(ns::URL::fileURLWithPath(seeded.path).absoluteString());
      break;
    case Kind::CachedCopy:
    case Kind::ResumeState:
    case Kind::PartialData: ADD_FAILURE() << "an upload row keeps no " << TransferKeptFiles::nameOf(kind); break;
  }
  seeded.bytes = keptSizeOf(seeded.path);
  return seeded;
}

// Every kind the rows' lists name, each kept by a row: all a download row
// may keep by `paused` (an earlier copy, its resume state and the partial
// data it names), the copy of `finished`, and what an upload keeps by
// `ownCopy` (its copy, a staged part) and by `handedOver` (a file another
// application handed over).
struct RowsKeepingEveryKind {
  DocDownload& paused;
  DocDownload& finished;
  DocUpload& ownCopy;
  DocUpload& handedOver;
};

inline std::vector<SeededFile> seedEveryKind(const RowsKeepingEveryKind& rows, const KeptFilePlaces& places) {
  using TransferKeptFiles::Kind;
  std::vector<SeededFile> seeded;
  std::size_t size = 3000;
  for (Kind kind : TransferKeptFiles::kDownloadRow) seeded.push_back(seedDownloadFile(kind, rows.paused, size += 1000, places));
  seeded.push_back(seedDownloadFile(Kind::CachedCopy, rows.finished, 700, places));
  for (Kind kind : TransferKeptFiles::kUploadRow)
    seeded.push_back(seedUploadFile(kind, kind == Kind::SharedInSource ? rows.handedOver : rows.ownCopy, size += 1000,
                                    places));
  for (const auto& file : seeded) EXPECT_GT(file.bytes, 0u) << TransferKeptFiles::nameOf(file.kind);
  return seeded;
}

// What "当前缓存" counts of them.
inline std::uintmax_t cacheBytesOf(const std::vector<SeededFile>& files, const KeptFilePlaces& places) {
  std::uintmax_t bytes = 0;
  for (const auto& file : files)
    if (countsInTheCache(file, places)) bytes += file.bytes;
  return bytes;
}

}  // namespace corvane::test
