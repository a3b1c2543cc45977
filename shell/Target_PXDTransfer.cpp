#include "shell/Target_PXDTransfer.h"

#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "platform/uikit/TabBarController.h"

namespace {

[[maybe_unused]] const bool registeredPXDTransfer = (Target_PXDTransfer::registerWithRouter(), true);

std::shared_ptr<PXDTransferViewController> transferHub() { return PXDTransferViewController::sharedManager(); }
std::shared_ptr<PXDDownloadViewController> transferDownloadList() { return transferHub()->downloadController(); }
std::shared_ptr<PXDUploadViewController> transferUploadList() { return transferHub()->uploadController(); }

ns::Value transferQueueValue(const std::shared_ptr<ns::DispatchQueue>& queue) {
  return queue ? ns::Value(std::make_shared<RouterQueue>(queue)) : ns::Value();
}

}  // namespace

Target_PXDTransfer::Target_PXDTransfer() {
  addAction("Action_PXDTransferSharedManager", &Target_PXDTransfer::Action_PXDTransferSharedManager);
  addAction("Action_PXDTransferSetInitMode", &Target_PXDTransfer::Action_PXDTransferSetInitMode);
  addAction("Action_PXDTransferAddUploadSubview", &Target_PXDTransfer::Action_PXDTransferAddUploadSubview);
  addAction("Action_PXDTransferClickUploadBtn", &Target_PXDTransfer::Action_PXDTransferClickUploadBtn);
  addAction("Action_PXDTransferGetTransferUnCompletedList",
            &Target_PXDTransfer::Action_PXDTransferGetTransferUnCompletedList);
  addAction("Action_PXDTransferGetUpQueue", &Target_PXDTransfer::Action_PXDTransferGetUpQueue);
  addAction("Action_PXDTransferIsShowFlagOfDownloadAndUpload",
            &Target_PXDTransfer::Action_PXDTransferIsShowFlagOfDownloadAndUpload);
  addAction("Action_PXDTransferGetTabbarSelectedIndex", &Target_PXDTransfer::Action_PXDTransferGetTabbarSelectedIndex);
  addAction("Action_PXDTransferRefreshSubControllerThumbnailOfCell",
            &Target_PXDTransfer::Action_PXDTransferRefreshSubControllerThumbnailOfCell);
  addAction("Action_PXDTransferDestorySingleton", &Target_PXDTransfer::Action_PXDTransferDestorySingleton);
  addAction("Action_PXDDownloadIsFileDownloading", &Target_PXDTransfer::Action_PXDDownloadIsFileDownloading);
  addAction("Action_PXDDownloadViewRemoveFromSuperview", &Target_PXDTransfer::Action_PXDDownloadViewRemoveFromSuperview);
  addAction("Action_PXDDownloadGetAddToLoadQueue", &Target_PXDTransfer::Action_PXDDownloadGetAddToLoadQueue);
  addAction("Action_PXDDownloadRefreshDataView", &Target_PXDTransfer::Action_PXDDownloadRefreshDataView);
  addAction("Action_PXDDownloadGetLoadQueue", &Target_PXDTransfer::Action_PXDDownloadGetLoadQueue);
  addAction("Action_PXDDownloadSetLoadQueue", &Target_PXDTransfer::Action_PXDDownloadSetLoadQueue);
  addAction("Action_PXDDownloadStartLoadAfterKill", &Target_PXDTransfer::Action_PXDDownloadStartLoadAfterKill);
  addAction("Action_PXDDownloadStartDownload", &Target_PXDTransfer::Action_PXDDownloadStartDownload);
  addAction("Action_PXDDownloadStartLoad", &Target_PXDTransfer::Action_PXDDownloadStartLoad);
  addAction("Action_PXDDownloadRemoveAllObjects", &Target_PXDTransfer::Action_PXDDownloadRemoveAllObjects);
  addAction("Action_PXDDownloadReloadData", &Target_PXDTransfer::Action_PXDDownloadReloadData);
  addAction("Action_PXDUploadVC", &Target_PXDTransfer::Action_PXDUploadVC);
  addAction("Action_PXDUploadChangeAutoSaveNumberLeft", &Target_PXDTransfer::Action_PXDUploadChangeAutoSaveNumberLeft);
  addAction("Action_PXDUploadCancelUplaod", &Target_PXDTransfer::Action_PXDUploadCancelUplaod);
  addAction("Action_PXDUploadRemoveAllObjects", &Target_PXDTransfer::Action_PXDUploadRemoveAllObjects);
  addAction("Action_PXDUploadRefreshDataView", &Target_PXDTransfer::Action_PXDUploadRefreshDataView);
  addAction("Action_PXDUploadShowAutoSaveHeaderView", &Target_PXDTransfer::Action_PXDUploadShowAutoSaveHeaderView);
}

// ---- the screen

ns::Value Target_PXDTransfer::Action_PXDTransferSharedManager(const ns::Value&) { return ns::Value(transferHub()); }

ns::Value Target_PXDTransfer::Action_PXDTransferSetInitMode(const ns::Value& params) {
  transferHub()->setInitMode(params["isInit"].boolValue());
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDTransferAddUploadSubview(const ns::Value&) {
  transferHub()->addUploadSubview();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDTransferClickUploadBtn(const ns::Value&) {
  transferHub()->clickUploadBtn();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDTransferGetTransferUnCompletedList(const ns::Value&) {
  return ns::Value(static_cast<long long>(transferHub()->getTransferUnCompletedList()));
}

ns::Value Target_PXDTransfer::Action_PXDTransferGetUpQueue(const ns::Value&) {
  return transferQueueValue(transferHub()->upQueue());
}

ns::Value Target_PXDTransfer::Action_PXDTransferIsShowFlagOfDownloadAndUpload(const ns::Value&) {
  transferHub()->isShowFlagOfDownloadAndUpload();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDTransferGetTabbarSelectedIndex(const ns::Value&) {
  auto tabs = transferHub()->tabBarController();
  return ns::Value(static_cast<long long>(tabs ? tabs->selectedIndex() : 0));
}

ns::Value Target_PXDTransfer::Action_PXDTransferRefreshSubControllerThumbnailOfCell(const ns::Value& params) {
  transferHub()->refreshSubControllerThumbnailOfCell(routerRecordOf<DocRelation>(params["docRelation"]));
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDTransferDestorySingleton(const ns::Value&) {
  PXDTransferViewController::destorySingleton();
  return {};
}

// ---- the download list

ns::Value Target_PXDTransfer::Action_PXDDownloadIsFileDownloading(const ns::Value&) {
  return routerRecordValue(transferDownloadList()->isFileDownloading());
}

ns::Value Target_PXDTransfer::Action_PXDDownloadViewRemoveFromSuperview(const ns::Value&) {
  transferHub()->downloadViewRemoveFromSuperview();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDDownloadGetAddToLoadQueue(const ns::Value&) {
  return transferQueueValue(transferDownloadList()->addToLoadQueue());
}

ns::Value Target_PXDTransfer::Action_PXDDownloadRefreshDataView(const ns::Value&) {
  transferDownloadList()->refreshDataView();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDDownloadGetLoadQueue(const ns::Value&) {
  return transferQueueValue(transferDownloadList()->loadQueue());
}

ns::Value Target_PXDTransfer::Action_PXDDownloadSetLoadQueue(const ns::Value&) {
  transferDownloadList()->setLoadQueue(ns::DispatchQueue::serial("loading.queue"));
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDDownloadStartLoadAfterKill(const ns::Value& params) {
  transferDownloadList()->startLoad_afterKill(routerRecordOf<DocDownload>(params["docDownload"]));
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDDownloadStartDownload(const ns::Value&) {
  transferDownloadList()->startDownload();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDDownloadStartLoad(const ns::Value& params) {
  transferDownloadList()->startLoad(routerRecordOf<DocDownload>(params["docDownload"]));
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDDownloadRemoveAllObjects(const ns::Value&) {
  for (const auto& section : transferDownloadList()->downloadArr())
    if (section) section->clear();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDDownloadReloadData(const ns::Value&) {
  if (auto table = transferDownloadList()->tableView()) table->reloadData();
  return {};
}

// ---- the upload list

ns::Value Target_PXDTransfer::Action_PXDUploadVC(const ns::Value&) { return ns::Value(transferUploadList()); }

ns::Value Target_PXDTransfer::Action_PXDUploadChangeAutoSaveNumberLeft(const ns::Value&) {
  transferUploadList()->changeAutoSaveNumberLeft();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDUploadCancelUplaod(const ns::Value& params) {
  auto uploader = transferUploadList()->currentUploader();
  // The driver keeps nothing of its own, so without the list's a fresh one
  // cancels as well: a cleared record must not stay uploading.
  if (!uploader) uploader = PXDFileObjectUploader::init();
  uploader->cancelUplaod(routerRecordOf<DocUpload>(params["docUpload"]));
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDUploadRemoveAllObjects(const ns::Value&) {
  transferUploadList()->removeAllObjects();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDUploadRefreshDataView(const ns::Value&) {
  transferUploadList()->refreshDataView();
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDUploadShowAutoSaveHeaderView(const ns::Value&) {
  transferUploadList()->showAutoSaveHeaderView();
  return {};
}

void Target_PXDTransfer::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer",
                                                    [] { return std::make_shared<Target_PXDTransfer>(); });
}
