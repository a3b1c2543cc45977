// The module router's target "PXDTransfer": the transfer screen and its two
// lists as the data store, the transfer engines, the browser and the main
// tab bar reach them by name. Every action but the one that drops the
// screen takes the shared screen afresh (made on first use). Registers
// itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDTransfer : public kit::RouterTarget {
 public:
  Target_PXDTransfer();
  std::string className() const override { return "Target_PXDTransfer"; }

  // ---- the screen
  // The transfer screen singleton.
  ns::Value Action_PXDTransferSharedManager(const ns::Value& params);
  // "isInit" (boolean number): back to normal mode whatever it says.
  ns::Value Action_PXDTransferSetInitMode(const ns::Value& params);
  // The upload list's view onto the screen; the shown tab is not changed.
  ns::Value Action_PXDTransferAddUploadSubview(const ns::Value& params);
  ns::Value Action_PXDTransferClickUploadBtn(const ns::Value& params);
  // Unfinished downloads plus unfinished uploads, as a number.
  ns::Value Action_PXDTransferGetTransferUnCompletedList(const ns::Value& params);
  // The screen's serial queue "PXDUploading.queue" (RouterQueue).
  ns::Value Action_PXDTransferGetUpQueue(const ns::Value& params);
  ns::Value Action_PXDTransferIsShowFlagOfDownloadAndUpload(const ns::Value& params);
  // The selected index of the tab bar that holds the screen; 0 when none
  // does.
  ns::Value Action_PXDTransferGetTabbarSelectedIndex(const ns::Value& params);
  // "docRelation": the entry whose thumbnail arrived.
  ns::Value Action_PXDTransferRefreshSubControllerThumbnailOfCell(const ns::Value& params);
  ns::Value Action_PXDTransferDestorySingleton(const ns::Value& params);

  // ---- the download list
  // Its running record (1, 3 or 4), or Nil.
  ns::Value Action_PXDDownloadIsFileDownloading(const ns::Value& params);
  ns::Value Action_PXDDownloadViewRemoveFromSuperview(const ns::Value& params);
  ns::Value Action_PXDDownloadGetAddToLoadQueue(const ns::Value& params);
  ns::Value Action_PXDDownloadRefreshDataView(const ns::Value& params);
  ns::Value Action_PXDDownloadGetLoadQueue(const ns::Value& params);
  // A new serial queue "loading.queue" replaces the list's load queue.
  ns::Value Action_PXDDownloadSetLoadQueue(const ns::Value& params);
  // "docDownload": the record (or the null placeholder).
  ns::Value Action_PXDDownloadStartLoadAfterKill(const ns::Value& params);
  ns::Value Action_PXDDownloadStartDownload(const ns::Value& params);
  ns::Value Action_PXDDownloadStartLoad(const ns::Value& params);
  // Both sections emptied; the two arrays stay.
  ns::Value Action_PXDDownloadRemoveAllObjects(const ns::Value& params);
  ns::Value Action_PXDDownloadReloadData(const ns::Value& params);

  // ---- the upload list
  // The upload list itself.
  ns::Value Action_PXDUploadVC(const ns::Value& params);
  ns::Value Action_PXDUploadChangeAutoSaveNumberLeft(const ns::Value& params);
  // "docUpload": the record (or the null placeholder); the upload list's
  // current driver cancels the upload in flight, a fresh one when the list
  // has none.
  ns::Value Action_PXDUploadCancelUplaod(const ns::Value& params);
  ns::Value Action_PXDUploadRemoveAllObjects(const ns::Value& params);
  ns::Value Action_PXDUploadRefreshDataView(const ns::Value& params);
  ns::Value Action_PXDUploadShowAutoSaveHeaderView(const ns::Value& params);

  static void registerWithRouter();
};
