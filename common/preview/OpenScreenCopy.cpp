#include "common/preview/OpenScreenCopy.h"

#include "common/model/FolderStructEntities.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"

namespace {

constexpr std::int64_t kCopyFinished = 5;

bool fileIsThere(const std::optional<std::string>& fileURL) {
  if (!fileURL) return false;
  auto url = ns::URL::URLWithString(*fileURL);
  const std::string path = url && url->isFileURL() ? url->path() : *fileURL;
  return ns::FileManager::defaultManager()->fileExistsAtPath(path);
}

}  // namespace

bool cachedCopyIsCurrent(const DocRelation& relation, const CachedCopyPath& absolutePath) {
  auto download = relation.docDownload();
  auto detail = relation.docDetail();
  if (!download || !download->cachePath()) return false;
  if (!fileIsThere(absolutePath(download->cachePath()))) return false;
  if (download->status().value_or(0) != kCopyFinished) return false;
  if (download->rev() != (detail ? detail->rev() : std::nullopt)) return false;
  return download->cacheType() == download->currentNeedCacheType();
}

bool isKindOutsidePreviewer(const std::optional<std::string>& kind) {
  return kind == "video_online" || kind == "music_online" || kind == "music_local";
}
