#include "common/preview/OpenScreenCopy.h"

#include "common/model/FolderStructEntities.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace {

constexpr std::int64_t kCopyFinished = 5;
constexpr std::int64_t kOpenDownloading = 1;
constexpr std::int64_t kOpenWaitingForNetwork = 4;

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

std::optional<std::string> lowerExtensionOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  return ns::lowercaseString(name.substr(dot + 1));
}

bool previewerTakes(const std::string& name, bool supportedKind, const std::optional<std::string>& kind) {
  return supportedKind && !(lowerExtensionOf(name) && isKindOutsidePreviewer(kind));
}

bool isPDFDocument(const std::string& name, const std::optional<std::string>& cachePath) {
  const std::optional<std::string> pdf("pdf");
  return lowerExtensionOf(name) == pdf || (cachePath && lowerExtensionOf(*cachePath) == pdf);
}

std::int64_t previewItemCount(const DocRelation* relation, std::size_t items) {
  auto detail = relation ? relation->docDetail() : nullptr;
  if (detail && detail->dataSize().value_or(0) == 0) return 0;
  return items == 0 ? 1 : static_cast<std::int64_t>(items);
}

bool closePausesDownload(std::int64_t status) { return status == kOpenDownloading || status == kOpenWaitingForNetwork; }
