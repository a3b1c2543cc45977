// The old store's entries outside a listing, its thumbnails and its picture
// list: thin over common/store/TreeEntries and ThumbnailStore with the old
// requests, screens and cells, reached directly.
#include "common/helpers/PXUtility.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/ObjectInfoCalls.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/ThumbnailImages.h"
#include "common/store/ThumbnailStore.h"
#include "common/store/TreeEntries.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/requests/entries/KMGetObjectInfoRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequestConverter.h"
#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

// Asks the store on each call instead of keeping the pointer, so entries and thumbnails here work
// in whatever context the store currently uses.
std::shared_ptr<cd::ManagedObjectContext> entriesTreeContext() {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

// The upload succeeded: a failed metadata answer is not reported.
std::optional<ns::Dictionary> uploadedFileMetadata(const std::string& docid) {
  return KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(
      docid, std::string(ObjectInfoCalls::kInsertNewFile), std::nullopt);
}

// The converted library-root listing, waited for on the request's own
// session (7 s); a failure is reported by the request's check on the main
// queue, after the wait.
std::optional<ns::Value> listOldLibraryRoots() {
  // Three steps can end this with nothing: the request cannot be built, the answer is judged a
  // failure, or the converter offers no completion. Callers see the same empty result for each.
  auto request = std::make_shared<KMListDocumentRootRequest>();
  auto built = request->sendRequestNativeSync();
  if (!built) return std::nullopt;
  // Must be set before sending, because the wait below blocks the calling thread until the request
  // ends.
  built->setTimeoutInterval(7);
  RequestOutcome outcome = request->sendRequestAndWait(*built, std::nullopt);
  // The outer closure borrows the local request, so it has to run before this function returns.
  // The inner one copies the shared pointer and the outcome, because the main queue may reach it
  // after both locals are gone.
  const TransferAnswers::Reading reading = TransferAnswers::read(
      KMTransferAnswers::table().row(TransferAnswers::kLibraryRoots), outcome, [&request](const RequestOutcome& failed) {
        ns::DispatchQueue::main()->async([request, failed] {
          request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
        });
      });
  if (!reading.answered()) return std::nullopt;
  // The converter is a temporary that dies at the end of this line, so the completion must own
  // whatever it needs when called below.
  auto completion = KMListDocumentRootRequestConverter().completion();
  if (!completion) return std::nullopt;
  return completion(outcome.data);
}

// Handed as a function to the two lookups below that may meet an unknown root, so it costs nothing
// unless they call it. When it lists the roots, it holds up their thread for the network wait.
void refreshOldLibraryRoots() {
  TreeEntries::LibraryRootsCalls calls;
  calls.listRoots = listOldLibraryRoots;
  // Any status but not-reachable passes, so mobile data counts as well as Wi-Fi.
  calls.reachable = [] {
    return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
           kit::kNetworkNotReachable;
  };
  calls.rootFolderDetails = [] {
    return KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
  };
  // The final false asks the merge to keep old relations that the new listing lacks. The old list
  // is passed by reference, so the merge can change the caller's copy.
  calls.merge = [](const ns::Array& entries, const std::shared_ptr<DocRelation>& personal, KMData::Records& old) {
    KMData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries, personal, old, false);
  };
  TreeEntries::refreshLibraryRoots(entriesTreeContext(), calls);
}

// The old generation's side of ThumbnailStore. The screen and the cells arrive as base types, and
// the casts below pick out the old classes.
class KMThumbnailHands final : public ThumbnailHands {
 public:
  DataStoreCore& store() override { return *KMData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return entriesTreeContext(); }
  std::string cachePathFor(const std::string& fileName, const std::string& docID) override {
    return KMData::creatFileCachePathFromFileName_docID_cacheType(fileName, docID, ThumbnailStore::kCacheType);
  }
  std::optional<std::string> absolutePath(const std::optional<std::string>& relativePath,
                                          std::int64_t handleType) override {
    return KMData::getAbsolutePathWithRelativePath_pathHandleType(relativePath, handleType);
  }
  void deleteFile(const std::optional<std::string>& relativePath) override {
    KMData::deleteFileIfPathIsExist(relativePath);
  }
  void placeSearchHit(const std::shared_ptr<DocRelation>& relation) override {
    KMData::updateSearchDocRelationFromDocRelation(relation);
  }
  // The list screen is told so that it can show this thumbnail and go on to its next one. A null
  // asker or another screen type fails the cast and is only logged, so nothing further is started
  // from here.
  void tellAsker(const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocRelation>& relation) override {
    if (auto list = std::dynamic_pointer_cast<KMTableViewController>(screen)) {
      list->showThumbnailAndStartNext(relation);
      return;
    }
    ns::Log("父类控制器不对");
  }
  // A null row or another cell class gives null, so the caller must check before setting a
  // picture.
  std::shared_ptr<ui::ImageView> leftImageViewOf(const std::shared_ptr<ui::View>& row) override {
    auto r = std::dynamic_pointer_cast<yvCategoryCell>(row);
    return r ? r->leftImageView() : nullptr;
  }
  std::shared_ptr<ui::ImageView> mainImageViewOf(const std::shared_ptr<ui::View>& cell) override {
    auto grid = std::dynamic_pointer_cast<KMCollectionViewCell>(cell);
    return grid ? grid->mainImageView() : nullptr;
  }
};

// Shared ownership, unlike the album's plain reference, because saveAndShow takes the pointer
// itself and a copy it keeps stays valid.
std::shared_ptr<KMThumbnailHands> kmThumbnailHands() {
  static const auto hands = std::make_shared<KMThumbnailHands>();
  return hands;
}

}  // namespace

RequestOutcome KMData::lookUpUploadedFile(const std::string& docid) {
  return ObjectInfoCalls::askUploadedFile<KMGetObjectInfoRequest>(docid);
}

std::shared_ptr<DocRelation> KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(
    const std::shared_ptr<DocUpload>& docUpload, const std::shared_ptr<DocRelation>& parentDocRelation) {
  return TreeEntries::entryOfUpload(entriesTreeContext(), docUpload, parentDocRelation, uploadedFileMetadata);
}

// The parent argument is ignored, unlike in the upload version above: passing a different folder
// changes nothing.
std::shared_ptr<DocRelation> KMData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(
    const std::shared_ptr<DocPhotoAutoUpload>& paUpload, const std::shared_ptr<DocRelation>&) {
  return TreeEntries::entryOfPhotoUpload(entriesTreeContext(), paUpload, uploadedFileMetadata);
}

std::shared_ptr<DocRelation> KMData::updateSearchParentDocRelation_withInternalPath(const ns::Dictionary& entry,
                                                                                    const std::string& internalPath) {
  return DocRelationHelpers::buildSearchParentChain(entriesTreeContext(), entry, internalPath, refreshOldLibraryRoots);
}

// Can block on the network if the lookup runs the refresh, so think twice before calling it on the
// main thread.
std::int64_t KMData::getRootFolderTypeFromDocID(const std::string& docid) {
  return TreeEntries::rootFolderTypeFromDocID(entriesTreeContext(), docid, refreshOldLibraryRoots);
}

// The caller's own vector is edited in place, so row indices taken before the call may no longer
// match.
void KMData::showNoticeCategoryNotPermissionAndUpdateDocRelation(std::vector<std::shared_ptr<DocRelation>>& relations) {
  TreeEntries::removeRowsWithoutPermission(*sharedInstance(), entriesTreeContext(), relations);
}

// Replaces the preview array with the picks made by the store's image type list; an earlier
// selection is not kept.
void KMData::getSpecialFilesFromArray(const Records& items) {
  setPreviewArray(DocRelationHelpers::getSpecialFilesFromArray(items, fileTypeImage()));
}

// The grouped form fills the same single preview array, so whichever overload ran last determines
// its contents.
void KMData::getSpecialFilesFromArray(const std::vector<Records>& groups) {
  setPreviewArray(DocRelationHelpers::getSpecialFilesFromArray(groups, fileTypeImage()));
}

void KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(
    const std::shared_ptr<ns::Object>& screen, const std::shared_ptr<DocThumbnail>& docThumbnail,
    const std::optional<ns::Data>& data, bool isSuccess) {
  ThumbnailStore::saveAndShow(kmThumbnailHands(), screen, docThumbnail, data, isSuccess);
}

// Takes a list row or a grid cell; each is resolved to its image view by the casts above.
void KMData::showThumbnailForCell_CollectionCell_withDocRelation(const std::shared_ptr<ui::View>& cell,
                                                                 const std::shared_ptr<ui::View>& collectionCell,
                                                                 const std::shared_ptr<DocRelation>& docRelation) {
  ThumbnailStore::showForCell(*kmThumbnailHands(), cell, collectionCell, docRelation);
}

ui::ImagePtr KMData::cut_ImageFromImage_inRect(const ui::ImagePtr& image, ui::Rect rect) {
  // Decoded images are upright: their orientation tags are not applied.
  return ThumbnailImages::cutImage(image, rect, ThumbnailImages::ImageOrientation::Up);
}

ui::ImagePtr KMData::normalizedImage_withScale_withFileSize_withType(const ui::ImagePtr& image, double scale,
                                                                     std::int64_t fileSize, std::string_view type) {
  return ThumbnailImages::normalizedImage(image, scale, fileSize, type);
}

ui::ImagePtr KMData::GetImageWithColor_andHeight(ui::Color color, double height) const {
  return PXUtility::GetImageWithColor_andHeight(color, height);
}
