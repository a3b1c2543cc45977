// The old store's opening of documents and its online play addresses, on
// the shared opening and address code with the old screens and requests.
#include "common/helpers/PackageConfig.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocOpening.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/PlayAddress.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/media/KMPlayRequests.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/media/VideoFrame.h"

namespace {

// The old screens, reached directly.
class KMOpeningHands final : public OpeningHands {
 public:
  void createOrUpdateDownload(const std::shared_ptr<DocRelation>& relation) override {
    KMData::sharedInstance()->creatOrUpdateDocDownload(relation);
  }
  void deleteCachedFile(const std::optional<std::string>& relativePath) override {
    KMData::deleteFileIfPathIsExist(relativePath);
  }
  void showTransferFlag() override { TransferViewController::sharedManager()->isShowFlagOfDownloadAndUpload(); }
  std::shared_ptr<DocDownload> fileDownloading() override {
    return TransferViewController::sharedManager()->downloadController()->isFileDownloading();
  }
  void setOpenDocRelation(const std::shared_ptr<DocRelation>& relation) override {
    KMData::sharedInstance()->setOpenDocRelation(relation);
  }
  void setOpenWithOtherAppItem(const std::shared_ptr<DocRelation>& relation) override {
    OpenFileWithOtherappView::sharedManager()->setPreviewItem(relation);
  }
  void handOver(const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target) override {
    KMData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        static_cast<std::int64_t>(DocDownloadStatus::Waiting), running, target, false);
  }
};

PlayAddress::Session oldPlaySession() {
  auto manager = KMRequestManager::sharedManager();
  return {manager->useHttps(), manager->ipAddress().value_or(""), manager->sPortVLSPFORMAT(),
          manager->userID().value_or(""), manager->tokenID().value_or("")};
}

}  // namespace

void KMData::startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(
    const std::shared_ptr<DocRelation>& docRelation, bool isUpdateDocDownload, std::string_view controlType) {
  KMOpeningHands hands;
  DocOpening::startOpenFile(hands, docRelation, isUpdateDocDownload, controlType);
}

std::shared_ptr<DocRelation> KMData::openFileGetDocRealtionFromObject(const std::shared_ptr<cd::ManagedObject>& object) {
  return DocOpening::relationOfRecord(object);
}

std::string KMData::getPlayUrlWithDocid_withObjectStorgeUseHttps(const std::string& docid,
                                                                 bool objectStorageUseHttps) const {
  return PlayAddress::currentForm(oldPlaySession(), docid, objectStorageUseHttps);
}

std::optional<ns::URL> KMData::getVideoOnlineUrlForDocRelation_WithOD(const std::string& docid, bool od) {
  // Each send waits on its own completion, which never needs the main
  // queue; on the main thread for at most its time-out.
  PlayAddress::VideoAsks asks{
      [&] { return VideoKMListRequest::initWithGNS(docid)->sendRequestNativeSyncIsOD(od); },
      [&] { return KMVideoOLPlayPortRequest::initWithGNS(docid)->sendRequestNativeSyncWithCompletionss(); },
      [this] { return getServerVersion(); }};
  auto address = PlayAddress::videoOnlineAddress(asks, &oldPlaySession, isCloudEdition());
  if (!address) return std::nullopt;
  return ns::URL::URLWithString(*address);
}

std::shared_ptr<ui::Image> KMData::getVideoThumbnailFromLocalVideo(const std::string& path) {
  return media::firstFrameOfVideoAtPath(path);
}
