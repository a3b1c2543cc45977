#include "common/browser/BrowserEntries.h"

#include <algorithm>
#include <initializer_list>

#include "common/model/FolderStructEntities.h"
#include "platform/foundation/FileManager.h"

namespace browser {

namespace {

bool typeIsOneOf(const std::optional<std::string>& type, std::initializer_list<std::string_view> names) {
  return type && std::find(names.begin(), names.end(), std::string_view(*type)) != names.end();
}

constexpr std::int64_t kDownloadFinished = 5;
constexpr std::int64_t kPreviewComplete = 2;

bool cachedFileIsThere(const std::optional<std::string>& relative, const CachePathResolver& resolve) {
  if (!relative || relative->empty() || !resolve) return false;
  std::optional<std::string> path = resolve(relative);
  return path && !path->empty() && ns::FileManager::defaultManager()->fileExistsAtPath(*path);
}

}  // namespace

bool isStreamedType(const std::optional<std::string>& type) {
  return typeIsOneOf(type, {"video_normal", "music_normal", "video_online", "music_online"});
}

bool isAudioOrVideoType(const std::optional<std::string>& type) {
  return isStreamedType(type) || typeIsOneOf(type, {"music_local"});
}

bool isAudioWordingType(const std::optional<std::string>& type) {
  return typeIsOneOf(type, {"music_normal", "music_online"});
}

bool isWatermarkedVideoType(const std::optional<std::string>& type) {
  return typeIsOneOf(type, {"video_normal", "video_online"});
}

bool isThumbnailType(const std::optional<std::string>& type) {
  return typeIsOneOf(type, {kPictureType, "video_normal", "video_online", "video_local"});
}

std::int64_t dataSizeOf(const std::shared_ptr<DocRelation>& entry) {
  auto detail = entry ? entry->docDetail() : nullptr;
  return detail ? detail->dataSize().value_or(-1) : -1;
}

std::string nameOf(const std::shared_ptr<DocRelation>& entry) {
  auto detail = entry ? entry->docDetail() : nullptr;
  return detail ? detail->docName().value_or("") : std::string();
}

std::optional<std::string> revOf(const std::shared_ptr<DocRelation>& entry) {
  auto detail = entry ? entry->docDetail() : nullptr;
  return detail ? detail->rev() : std::nullopt;
}

bool isFakeCategory(const std::shared_ptr<DocRelation>& entry) {
  auto detail = entry ? entry->docDetail() : nullptr;
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  return root && root->isFake().value_or(false);
}

std::int64_t libraryKindOf(const std::shared_ptr<DocRelation>& entry) {
  auto detail = entry ? entry->docDetail() : nullptr;
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  const std::int64_t kind = root ? root->docType().value_or(1) : 1;
  return kind >= 2 && kind <= 5 ? kind : 1;
}

bool isRootLevelParent(const std::shared_ptr<DocRelation>& parentDoc) {
  const auto id = parentDoc ? parentDoc->docID() : std::nullopt;
  return !id || *id == "/";
}

LocalCopies localCopiesOf(const std::shared_ptr<DocRelation>& entry, const CachePathResolver& resolve) {
  LocalCopies copies;
  if (!entry) return copies;
  if (auto preview = entry->docPreview()) {
    copies.completePreview =
        preview->status() == kPreviewComplete && cachedFileIsThere(preview->cachePath(), resolve);
  }
  if (auto download = entry->docDownload()) {
    copies.finishedDownload =
        download->status() == kDownloadFinished && cachedFileIsThere(download->cachePath(), resolve);
    // No watermark kind on either side reads as the same kind (0).
    const bool sameKind = download->cacheType().value_or(0) == download->currentNeedCacheType().value_or(0);
    copies.downloadOfThisRevision = download->rev() == revOf(entry) && sameKind;
    copies.downloadOfCurrentWatermark = sameKind;
    copies.downloadIsCurrent = copies.finishedDownload && copies.downloadOfThisRevision;
  }
  return copies;
}

bool hasCurrentDownload(const std::shared_ptr<DocRelation>& entry, const CachePathResolver& resolve) {
  auto download = entry ? entry->docDownload() : nullptr;
  return download && download->status() == kDownloadFinished && download->rev() == revOf(entry) &&
         cachedFileIsThere(download->cachePath(), resolve);
}

void renameEntryRecords(const std::shared_ptr<DocRelation>& entry, const std::string& name) {
  if (!entry) return;
  if (auto detail = entry->docDetail()) detail->setDocName(name);
  if (auto download = entry->docDownload()) download->setDocName(name);
  if (auto upload = entry->docUpload()) upload->setDocName(name);
  if (auto history = entry->history()) history->setDocName(name);
}

}  // namespace browser
