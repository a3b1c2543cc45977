#include "common/browser/ThumbnailQueue.h"

#include <algorithm>

#include "common/model/FolderStructEntities.h"

namespace ThumbnailQueue {

namespace {

constexpr std::int64_t kThumbnailWritten = 2;
constexpr std::int64_t kPreviewWhole = 2;

}  // namespace

bool storedThumbnailIsUsable(const std::shared_ptr<DocRelation>& entry, Revision revision) {
  auto thumbnail = entry ? entry->docThumbnail() : nullptr;
  if (!thumbnail || thumbnail->status() != kThumbnailWritten) return false;
  return revision == Revision::Ignored || (thumbnail->rev() && thumbnail->rev() == browser::revOf(entry));
}

bool rowWantsThumbnail(const std::shared_ptr<DocRelation>& entry, const std::optional<std::string>& type) {
  return browser::isThumbnailType(type) && browser::dataSizeOf(entry) != -1;
}

bool mayQueue(const std::shared_ptr<DocRelation>& entry) {
  const std::int64_t size = browser::dataSizeOf(entry);
  return entry && size != -1 && size != 0;
}

void moveToEnd(Entries& entries, const std::shared_ptr<DocRelation>& entry) {
  if (!entry) return;
  remove(entries, entry);
  entries.push_back(entry);
}

void remove(Entries& entries, const std::shared_ptr<DocRelation>& entry) {
  entries.erase(std::remove(entries.begin(), entries.end(), std::static_pointer_cast<cd::ManagedObject>(entry)),
                entries.end());
}

std::shared_ptr<DocRelation> next(const Entries& entries) {
  return entries.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(entries.back());
}

Source sourceFor(const std::shared_ptr<DocRelation>& entry, const std::optional<std::string>& type,
                 const browser::CachePathResolver& resolve, Revision revision) {
  const browser::LocalCopies copies = browser::localCopiesOf(entry, resolve);
  const auto rev = browser::revOf(entry);
  const bool anyRevision = revision == Revision::Ignored;
  auto thumbnail = entry ? entry->docThumbnail() : nullptr;
  auto preview = entry ? entry->docPreview() : nullptr;
  const bool fromDownload = copies.finishedDownload && thumbnail && (anyRevision || thumbnail->rev() == rev);
  const bool fromPreview = copies.completePreview && preview && (anyRevision || preview->rev() == rev);
  if (!fromDownload && !fromPreview) return Source::Server;
  if (browser::isWatermarkedVideoType(type)) return Source::VideoFrame;
  return preview && preview->status() == kPreviewWhole ? Source::PreviewCopy : Source::DownloadCopy;
}

bool serverMakesThumbnailOf(const std::optional<std::string>& type) {
  return type == browser::kPictureType || browser::isWatermarkedVideoType(type);
}

}  // namespace ThumbnailQueue
