// The old store's picture saving to the album, on the shared album code with
// the old permission check and the old screens, reached directly.
#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/AlbumSaving.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/requests/sharing/KMAuthorityCheckRequest.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"

namespace {

constexpr std::int64_t kDownloadPermission = 4;

// Gives AlbumSaving the old generation's store, screens and requests. It holds no fields: each
// call looks up the current singleton, so one instance can serve several saves at once without
// mixing them up.
class KMAlbumSavingHands final : public AlbumSavingHands {
 public:
  DataStoreCore& store() override { return *KMData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override {
    return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
  }
  std::optional<std::string> absolutePath(const std::optional<std::string>& relativePath,
                                          std::int64_t handleType) override {
    return KMData::getAbsolutePathWithRelativePath_pathHandleType(relativePath, handleType);
  }
  void deleteCachedFile(const std::optional<std::string>& relativePath) override {
    KMData::deleteFileIfPathIsExist(relativePath);
  }
  void saveDownloads() override { KMData::sharedInstance()->saveDownloadFileToCoreData(); }
  void startDownload() override { KMData::sharedInstance()->startDownloadKMData(); }
  void showTransferFlag() override { TransferViewController::sharedManager()->isShowFlagOfDownloadAndUpload(); }
  std::shared_ptr<DocDownload> fileDownloading() override {
    return TransferViewController::sharedManager()->downloadController()->isFileDownloading();
  }
  // Both downloads have the same type, so swapping them would still compile: the running one goes
  // first, the one to take over second. The status is cast because the store's call takes a plain
  // integer.
  void handOver(const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target) override {
    KMData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        static_cast<std::int64_t>(DocDownloadStatus::Waiting), running, target, false);
  }
  // No block is passed, so nothing here learns the result; the flags ask for a ping without a
  // notice.
  void probeServer() override {
    KMData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, false, true);
  }
  std::shared_ptr<SingleAlertViewCore> alertView() override { return SingleAlertView::sharedAlertView(); }
  const TransferAnswers::Table& answers() override { return KMTransferAnswers::table(); }
  // Returns before the server has replied; the verdict arrives through answer. A relation without
  // a docID is sent as an empty string rather than stopping the check here.
  void checkDownloadPermission(const std::shared_ptr<DocRelation>& relation, PermissionAnswer answer) override {
    auto request = KMAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
        relation->docID().value_or(""), kDownloadPermission, std::string(AlbumSaving::kSaveImageHandle), relation);
    // The completion closure holds the request's shared pointer, which keeps it alive after this
    // method returns and lets the failure report run on the same request.
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        request->getMutableURLRequtest(), std::nullopt, std::nullopt,
        [request, answer = std::move(answer)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                              ns::ErrorPtr error) {
          // A failure is not reported here. The receiver gets the outcome plus a closure that runs
          // the request's own check, and decides whether to call it. That closure has its own
          // copies of the request and outcome, so it may run after this handler has ended.
          RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
          answer(outcome, [request, outcome] {
            request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          });
        });
  }
  std::optional<ns::Dictionary> metadata(const std::string& docID, const std::optional<std::string>& docName) override {
    return KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(docID, std::string(AlbumSaving::kSaveImageHandle),
                                                                        docName);
  }
  // The old store checks no room before the album's own floor.
  bool hasRoomFor(std::int64_t) override { return true; }
};

// Built on the first call, and once even if threads race for it. The four KMData entry points
// below share it.
AlbumSavingHands& albumHands() {
  static auto* hands = new KMAlbumSavingHands();  // outlives static teardown and every late completion
  return *hands;
}

}  // namespace

void KMData::saveImageByLoad(const std::shared_ptr<DocRelation>& relation) {
  AlbumSaving::saveImageByLoad(albumHands(), relation);
}

// The button index and both flags go on unchanged, so what each choice means is settled in
// AlbumSaving.
void KMData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
    const std::shared_ptr<DocRelation>& relation, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
    bool isSetWifiPromptAppearedFlag, bool isLoadSingle, const std::string& handleType) {
  AlbumSaving::loadFileAndSaveData(albumHands(), relation, buttonIndex, updateDic, isSetWifiPromptAppearedFlag,
                                   isLoadSingle, handleType);
}

void KMData::saveImageForAlbum_isNeedLoad(const std::shared_ptr<DocRelation>& relation, bool isNeedLoad) {
  AlbumSaving::saveImageForAlbum(albumHands(), relation, isNeedLoad);
}

// The parameters match UIKit's album-save callback, so all three stay although the image and
// context are ignored. The error alone decides the outcome shown, and null means the picture was
// saved.
void KMData::image_didFinishSavingWithError_contextInfo(const std::shared_ptr<ui::Image>&, const ns::ErrorPtr& error,
                                                        void*) {
  AlbumSaving::showSaveOutcomeLater(albumHands(), error);
}
