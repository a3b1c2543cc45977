// Opening a document from the store's side, as both data stores do it: the
// download record made or reset, a stale local copy removed, the open screen
// or the open-with view told what it shows, and the download handed over so
// that it runs at once; and the entry behind a transfer or history row. Each
// store says through its OpeningHands how its own screens are reached.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DocDownload;
class DocRelation;
namespace cd {
class ManagedObject;
}  // namespace cd

class OpeningHands {
 public:
  virtual ~OpeningHands() = default;

  // creatOrUpdateDocDownload:.
  virtual void createOrUpdateDownload(const std::shared_ptr<DocRelation>& relation) = 0;
  // deleteFileIfPathIsExist: with a record's relative cache path.
  virtual void deleteCachedFile(const std::optional<std::string>& relativePath) = 0;
  // The transfer tab's badge, and the download list's record in flight.
  virtual void showTransferFlag() = 0;
  virtual std::shared_ptr<DocDownload> fileDownloading() = 0;
  // "commonOpen": the store's openDocRelation; "thirdOpen": the open-with
  // view's item.
  virtual void setOpenDocRelation(const std::shared_ptr<DocRelation>& relation) = 0;
  virtual void setOpenWithOtherAppItem(const std::shared_ptr<DocRelation>& relation) = 0;
  // pauseDownloading:withDownloading:todocDownload:withNeedRemoveRightView:
  // with the waiting state and NO.
  virtual void handOver(const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target) = 0;
};

namespace DocOpening {

// startOpenFileAndUpdateDocDownload:withIsUpdateDocDownload:withControlType:
void startOpenFile(OpeningHands& hands, const std::shared_ptr<DocRelation>& relation, bool isUpdateDocDownload,
                   std::string_view controlType);

// openFileGetDocRealtionFromObject: a download, upload or history row's own
// relation, else a new one (not saved, no parent, not linked from the row)
// with the row's name, size and revision (a history row has none), linked
// to the records of its document id; nothing for any other object.
std::shared_ptr<DocRelation> relationOfRecord(const std::shared_ptr<cd::ManagedObject>& object);

}  // namespace DocOpening
