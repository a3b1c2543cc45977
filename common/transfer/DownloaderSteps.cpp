#include "common/transfer/DownloaderSteps.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/CachePaths.h"
#include "common/store/DataStoreCore.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"

namespace DownloaderSteps {

namespace {

// Preview record states the downloader sets.
constexpr std::int64_t kPreviewStored = 2;
constexpr std::int64_t kPreviewNotWritten = 3;
// Handle type of a path resolved for writing (its folder is made).
constexpr std::int64_t kPathForWriting = 1;

std::optional<std::string> filePathOf(const std::optional<std::string>& fileURLText) {
  if (!fileURLText) return std::nullopt;
  auto url = ns::URL::URLWithString(*fileURLText);
  if (!url || !url->isFileURL()) return std::nullopt;
  return url->path();
}

}  // namespace

Job jobOf(std::string_view mode, const std::optional<std::string>& fileType) {
  if (mode == kModeDownload) return Job::Download;
  if (mode == kModePreview) return Job::Preview;
  if (mode != kModeThumbnail) return Job::None;
  if (fileType == kFileTypePicture) return Job::PictureThumbnail;
  if (fileType == kFileTypeVideo || fileType == kFileTypeOnlineVideo) return Job::VideoThumbnail;
  return Job::UnsentThumbnail;
}

std::string newDownloadFileName(const std::optional<std::string>& docName) {
  const std::string name = docName.value_or("");
  const auto dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  // One component, whatever the server named the document.
  return CachePaths::pathComponent(ns::UUID().UUIDString() + "." + extension);
}

void writeFirstBlock(DownloaderStore& hands, const std::shared_ptr<DocDownload>& record, const ns::Data& data) {
  if (!record) return;
  const std::string name = newDownloadFileName(record->docName());
  const std::string path = hands.fileCacheFolder() + "/" + name;
  if (!ns::File::writeAtomically(path, ns::File::Bytes(data.data(), data.size()))) {
    ns::Log("downloader: the first block could not be written");
    return;
  }
  // Relative to the user's cache, where the next blocks resolve it.
  record->setCachePath(name);
}

void appendBlock(DownloaderStore& hands, const std::shared_ptr<DocDownload>& record, const ns::Data& data) {
  if (!record) return;
  auto path = filePathOf(hands.absolutePath(record->cachePath(), kPathForWriting));
  if (!path || !ns::File::append(*path, ns::File::Bytes(data.data(), data.size())))
    ns::Log("downloader: a block could not be appended");
}

void removeRunningPartialFile(DownloaderStore& hands) {
  auto running = std::dynamic_pointer_cast<DocDownload>(hands.store().docDownload_downloading());
  if (!running) return;
  // The partial data or the resume state, whichever the running record left.
  hands.deleteFile(running->cachePath());
}

std::shared_ptr<DocRelation> storePreview(DownloaderStore& hands, const std::shared_ptr<DocPreview>& record,
                                          const std::optional<ns::Data>& data, bool isSuccess) {
  std::shared_ptr<DocRelation> searchHit;
  auto context = isSuccess && record ? hands.treeContext() : nullptr;
  if (context) {
    context->performBlockAndWait([&] {
      if (!record->cachePath() || record->cachePath()->empty())
        record->setCachePath(hands.newCachePath(record->docName().value_or(""), record->docID().value_or(""),
                                                std::string(CachePaths::kThumbnailCache)));
      auto path = filePathOf(hands.absolutePath(record->cachePath(), kPathForWriting));
      const ns::Data bytes = data.value_or(ns::Data{});
      const bool written = path && ns::File::writeAtomically(*path, ns::File::Bytes(bytes.data(), bytes.size()));
      record->setStatus(written ? kPreviewStored : kPreviewNotWritten);
      context->save();
      auto relation = record->docRelation();
      if (relation && !relation->parent()) searchHit = relation;
    });
  }
  // An entry reached through search gets its place in the tree.
  if (searchHit) hands.placeSearchRelation(searchHit);
  return record ? record->docRelation() : nullptr;
}

}  // namespace DownloaderSteps
