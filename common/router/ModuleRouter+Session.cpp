/*
 * Router calls that pause, cancel or clear transfers and close open preview and player screens.
 * The first part sends actions to the transfer, download and auto-save targets, the last part
 * sends commands to the screens' own targets. The calls are independent here; their order is up to
 * the caller.
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterParameters.h"

namespace {
using router_target::kTransfer;
using router_target::kDownload;
using router_target::kAutoSave;
}  // namespace

// ---- "PXDTransfer"

void ModuleRouter::PXDTransfer_SetInitMode(bool isInit) {
  // The bool goes through routerBoolean, as the other flags sent by this router do.
  perform(kTransfer, "PXDTransferSetInitMode", ns::Dictionary{{"isInit", routerBoolean(isInit)}});
}

void ModuleRouter::PXDTransfer_IsShowFlagOfDownloadAndUpload() {
  perform(kTransfer, "PXDTransferIsShowFlagOfDownloadAndUpload", {});
}

// The spelling "Destory" is part of the action string, so correcting it here alone would change
// the action asked for.
void ModuleRouter::PXDTransfer_DestorySingleton() { perform(kTransfer, "PXDTransferDestorySingleton", {}); }

// The method's prefix does not decide the target: this download call and the upload calls below go
// to kTransfer, while PXDDownload_CancelDownload goes to kDownload.
void ModuleRouter::PXDDownload_RemoveAllObjects() { perform(kTransfer, "PXDDownloadRemoveAllObjects", {}); }

void ModuleRouter::PXDUpload_ChangeAutoSaveNumberLeft() { perform(kTransfer, "PXDUploadChangeAutoSaveNumberLeft", {}); }

// Takes a ready router value, so there is no routerRecordValue step as in the upload methods that
// take a managed object. "Uplaod" is spelled the same in the action string.
void ModuleRouter::PXDUpload_CancelUplaod(const ns::Value& docUpload) {
  perform(kTransfer, "PXDUploadCancelUplaod", ns::Dictionary{{"docUpload", routerArgumentOrNull(docUpload)}});
}

void ModuleRouter::PXDUpload_RemoveAllObjects() { perform(kTransfer, "PXDUploadRemoveAllObjects", {}); }

// ---- "PXDDownload"

void ModuleRouter::PXDDownload_CancelDownload(const std::shared_ptr<ns::Object>& downloader) {
  perform(kDownload, "PXDDownloadCancelDownload", ns::Dictionary{{"downloader", routerArgumentOrNull(downloader)}});
}

// ---- "PXDAutoSave"

void ModuleRouter::PXDAutoSave_AutoSavePause() { perform(kAutoSave, "PXDAutoSaveAutoSavePause", {}); }

// Changes only what the auto-save target does with its finish time; no time is passed, so the
// handler has to find the value itself.
void ModuleRouter::PXDAutoSave_ChangeFinishTimeWhenLogout() {
  perform(kAutoSave, "PXDAutoSaveChangeFinishTimeWhenLogout", {});
}

// ---- commands on open preview and player screens

void ModuleRouter::Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(const ns::Value& params) {
  performCommand("DocumentOpenModule", "CloseCurrentPreview_PXDPhoneNewDetailViewController", params);
}

// Closing goes to the target that made the screen, "WebPreviewModule", as in
// Action_PXDPreviewWebViewController.
void ModuleRouter::Action_CloseCurrentPreview_PXDPreviewWebViewController(const ns::Value& params) {
  performCommand("WebPreviewModule", "CloseCurrentPreview_PXDPreviewWebViewController", params);
}

// The action here is "PreviewHide" and not "CloseCurrentPreview" as for the other previews, so the
// four preview commands cannot share one action name.
void ModuleRouter::Action_PreviewHide_PXDPreviewViewController(const ns::Value& params) {
  performCommand("ImagePreviewModule", "PreviewHide_PXDPreviewViewController", params);
}

void ModuleRouter::Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController(const ns::Value& params) {
  performCommand("ExternalLinkPreviewMoudle", "CloseCurrentPreview_PXDExternalLinkPreviewViewController", params);
}

// Dismiss and Stop are separate actions for a player; this one goes to the online player, the Stop
// below to the native one.
void ModuleRouter::Action_Dismiss_PXDAVPlayerController(const ns::Value& params) {
  performCommand("OnlinePlayerModule", "Dismiss_PXDAVPlayerController", params);
}

void ModuleRouter::Action_Stop_PXDVLCPlayController(const ns::Value& params) {
  performCommand("NativePlayerModule", "Stop_PXDVLCPlayController", params);
}
