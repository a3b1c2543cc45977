/*
 * Prepares a document for opening and finds the entry behind a transfer or history row.
 * startOpenFile reaches the store only through OpeningHands: it clears a stale copy, tells the
 * screen its entry, and hands the download over last. relationOfRecord prefers the row's own
 * relation and otherwise builds one through DocRelationHelpers.
 */
#include "common/store/DocOpening.h"

#include <cstdint>

#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"

namespace {
constexpr auto kOpeningFailedState = static_cast<std::int64_t>(DocDownloadStatus::Failed);
}  // namespace

void DocOpening::startOpenFile(OpeningHands& hands, const std::shared_ptr<DocRelation>& relation,
                               bool isUpdateDocDownload, std::string_view controlType) {
  if (!relation) return;
  if (isUpdateDocDownload) {
    hands.createOrUpdateDownload(relation);
    // Read only after createOrUpdateDownload, which may just have made the record. Here the cached
    // copy goes whatever the status; without an update it goes only after a failed download.
    if (auto download = relation->docDownload()) hands.deleteCachedFile(download->cachePath());
  } else if (auto download = relation->docDownload(); download && download->status() == kOpeningFailedState) {
    hands.deleteCachedFile(download->cachePath());
  }

  hands.showTransferFlag();
  auto running = hands.fileDownloading();
  if (controlType == "commonOpen") {
    hands.setOpenDocRelation(relation);
  } else if (controlType == "thirdOpen") {
    hands.setOpenWithOtherAppItem(relation);
  }
  // Another control type sets neither target, yet the hand-over still happens; its second argument
  // is null when the relation has no download.
  hands.handOver(running, relation->docDownload());
}

std::shared_ptr<DocRelation> DocOpening::relationOfRecord(const std::shared_ptr<cd::ManagedObject>& object) {
  std::shared_ptr<DocRelation> relation;
  std::optional<std::string> rev;
  if (auto download = std::dynamic_pointer_cast<DocDownload>(object)) {
    if (auto own = download->docRelation()) return own;
    relation = DocRelationHelpers::creatDocRelationFromDocDownload(download);
    rev = download->rev();
  } else if (auto upload = std::dynamic_pointer_cast<DocUpload>(object)) {
    if (auto own = upload->docRelation()) return own;
    relation = DocRelationHelpers::creatDocRelationFromDocUpload(upload);
    rev = upload->rev();
  } else if (auto history = std::dynamic_pointer_cast<History>(object)) {
    if (auto own = history->docRelation()) return own;
    relation = DocRelationHelpers::creatDocRelationFromHistory(history);
  } else {
    return nullptr;
  }
  if (!relation) return nullptr;
  // A history row leaves rev empty, so the detail's revision stays untouched.
  if (auto detail = relation->docDetail()) {
    if (rev) detail->setRev(rev);
    detail->setDownloadStatus(std::nullopt);
  }
  return DocRelationHelpers::updateUploadDownloadRecentPreviewAndRelation(relation);
}
