// Saving a picture of the tree into the device's photo album, on the shared
// album code with the new requests and the screens the router reaches.
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/AlbumSaving.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"

namespace {

constexpr std::int64_t kDownloadPermission = 4;

class PXDAlbumSavingHands final : public AlbumSavingHands {
 public:
  DataStoreCore& store() override { return *PXDData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return pxdstore::treeContext(); }
  std::optional<std::string> absolutePath(const std::optional<std::string>& relativePath,
                                          std::int64_t handleType) override {
    return PXDData::getAbsolutePathWithRelativePath_pathHandleType(relativePath, handleType);
  }
  void deleteCachedFile(const std::optional<std::string>& relativePath) override {
    PXDData::deleteFileIfPathIsExist(relativePath);
  }
  void saveDownloads() override { PXDData::sharedInstance()->saveDownloadFileToCoreData(); }
  void startDownload() override { PXDData::sharedInstance()->startDownloadKMData(); }
  void showTransferFlag() override { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); }
  std::shared_ptr<DocDownload> fileDownloading() override {
    return std::dynamic_pointer_cast<DocDownload>(ModuleRouter::sharedInstance().PXDDownload_IsFileDownloading());
  }
  void handOver(const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target) override {
    PXDData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        static_cast<std::int64_t>(DocDownloadStatus::Waiting), running, target, false);
  }
  void probeServer() override {
    PXDData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, false, true);
  }
  std::shared_ptr<SingleAlertViewCore> alertView() override { return PXDSingleAlertView::sharedAlertView(); }
  const TransferAnswers::Table& answers() override { return PXDTransferAnswers::table(); }
  void checkDownloadPermission(const std::shared_ptr<DocRelation>& relation, PermissionAnswer answer) override {
    auto request = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
        relation->docID().value_or(""), kDownloadPermission, std::string(AlbumSaving::kSaveImageHandle), relation);
    auto built = request->getMutableURLRequtest();
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, answer = std::move(answer)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                              ns::ErrorPtr error) {
          PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
          answer(outcome, [request, outcome] {
            request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
          });
        });
  }
  std::optional<ns::Dictionary> metadata(const std::string& docID, const std::optional<std::string>& docName) override {
    return PXDData::getObjectMetadataMessage_WithRequestFlag_withFileName(docID, AlbumSaving::kSaveImageHandle,
                                                                         docName);
  }
  bool hasRoomFor(std::int64_t dataSize) override { return PXDUtil::isDiskEnough(dataSize); }
};

AlbumSavingHands& albumHands() {
  static auto* hands = new PXDAlbumSavingHands();  // outlives static teardown and every late completion
  return *hands;
}

}  // namespace

void PXDData::saveImageByLoad(const std::shared_ptr<DocRelation>& relation) {
  AlbumSaving::saveImageByLoad(albumHands(), relation);
}

void PXDData::loadFileAndSaveData_buttonIndex_updateDic_isSetWifiPromptAppearedFlag_isLoadSingle_handleType(
    const std::shared_ptr<DocRelation>& relation, std::int64_t buttonIndex, const ns::Dictionary& updateDic,
    bool isSetWifiPromptAppearedFlag, bool isLoadSingle, const std::string& handleType) {
  AlbumSaving::loadFileAndSaveData(albumHands(), relation, buttonIndex, updateDic, isSetWifiPromptAppearedFlag,
                                   isLoadSingle, handleType);
}

void PXDData::saveImageForAlbum_isNeedLoad(const std::shared_ptr<DocRelation>& relation, bool isNeedLoad) {
  AlbumSaving::saveImageForAlbum(albumHands(), relation, isNeedLoad);
}

void PXDData::image_didFinishSavingWithError_contextInfo(const std::shared_ptr<ui::Image>&, const ns::ErrorPtr& error,
                                                         void*) {
  AlbumSaving::showSaveOutcomeLater(albumHands(), error);
}
