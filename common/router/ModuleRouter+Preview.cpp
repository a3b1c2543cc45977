// The screens the document lists open files in, and the thumbnail queue's
// server route.
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {
// Targets used by more than one method below are named once here, so that a screen and the
// commands sent to it cannot drift apart. The views point at string literals, which live as long
// as the program.
constexpr std::string_view kDocumentOpen = "DocumentOpenModule";
constexpr std::string_view kNativePlayer = "NativePlayerModule";
constexpr std::string_view kOnlinePlayer = "OnlinePlayerModule";
}  // namespace

// Asks for the detail screen itself; the Type method below asks for its class, and the command
// methods after it address that screen through the same target.
std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDPhoneNewDetailViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kDocumentOpen, "PXDPhoneNewDetailViewController", params);
}

// The action string ends in "Type", which is what tells this request from the one that creates the
// screen.
kit::ClassTokenPtr ModuleRouter::Action_PXDPhoneNewDetailViewControllerType(const ns::Value& params) {
  return performForClass(kDocumentOpen, "PXDPhoneNewDetailViewControllerType", params);
}

// The counterpart of Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController, which goes
// to the same target.
void ModuleRouter::Action_DismissDownloadFileIndicator_PXDPhoneNewDetailViewController(const ns::Value& params) {
  performCommand(kDocumentOpen, "DismissDownloadFileIndicator_PXDPhoneNewDetailViewController", params);
}

void ModuleRouter::Action_PreviewItem_PXDPhoneNewDetailViewController(const ns::Value& params) {
  performCommand(kDocumentOpen, "PreviewItem_PXDPhoneNewDetailViewController", params);
}

// Images have their own target; Action_RemoveCollectionView_PXDPreviewViewController and
// Action_PreviewHide_PXDPreviewViewController send their commands to it as well.
std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDPreviewViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("ImagePreviewModule", "PXDPreviewViewController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDPreviewWebViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("WebPreviewModule", "PXDPreviewWebViewController", params);
}

// Each player has its own target, so the stop and dismiss commands must go to the one that made
// the screen: kNativePlayer for this one, kOnlinePlayer for the next.
std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDVLCPlayController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kNativePlayer, "PXDVLCPlayController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDAVPlayerController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kOnlinePlayer, "PXDAVPlayerController", params);
}

// Takes no screen pointer: the target name and params are all the handler gets to find the player
// by.
void ModuleRouter::Action_Stop_PXDAVPlayerController(const ns::Value& params) {
  performCommand(kOnlinePlayer, "Stop_PXDAVPlayerController", params);
}

// The downloader comes back as a plain ns::Object, which keeps its class out of this interface.
// Callers pass the same pointer on to the delegate, controller and start methods below.
std::shared_ptr<ns::Object> ModuleRouter::PXDDownload_InitWithThumbnailFile(
    const std::shared_ptr<cd::ManagedObject>& file) {
  return perform(router_target::kDownload, "PXDDownloadInitWithThumbnailFile",
                 ns::Dictionary{{"file", routerArgumentOrNull(routerRecordValue(file))}})
      .objectAs<ns::Object>();
}

// Differs from the thumbnail variant only in the action string; the record goes under the same
// "file" key.
std::shared_ptr<ns::Object> ModuleRouter::PXDDownload_InitWithPreviewFile(const std::shared_ptr<cd::ManagedObject>& file) {
  return perform(router_target::kDownload, "PXDDownloadInitWithPreviewFile",
                 ns::Dictionary{{"file", routerArgumentOrNull(routerRecordValue(file))}})
      .objectAs<ns::Object>();
}

// Both objects are passed as they are, without routerRecordValue, since they are not managed
// records. A null controller still gives a "controller" entry.
void ModuleRouter::PXDDownload_SetDownloaderDelegate_UIViewController(const std::shared_ptr<ns::Object>& downloader,
                                                                      const std::shared_ptr<ns::Object>& controller) {
  perform(router_target::kDownload, "PXDDownloadSetDownloaderDelegate",
          ns::Dictionary{{"downloader", routerArgumentOrNull(downloader)},
                         {"controller", routerArgumentOrNull(controller)}});
}

std::shared_ptr<ns::Object> ModuleRouter::PXDDownloadRequest_Init() {
  return perform(router_target::kDownload, "PXDDownloadRequestInit", {}).objectAs<ns::Object>();
}

// The action string ends in "Download", not "Downloader" as the method's name does; the string is
// what reaches the router. The keys are the same as for the delegate call above, so only the
// action tells the two apart.
void ModuleRouter::PXDDownload_SetControllerWithDownloader_UIViewController(
    const std::shared_ptr<ns::Object>& downloader, const std::shared_ptr<ns::Object>& controller) {
  perform(router_target::kDownload, "PXDDownloadSetControllerWithDownload",
          ns::Dictionary{{"downloader", routerArgumentOrNull(downloader)},
                         {"controller", routerArgumentOrNull(controller)}});
}

// A missing file type is sent as "", while a missing downloader goes through routerArgumentOrNull.
// The flag is a plain string and has no missing case.
void ModuleRouter::PXDDownload_StartDownload_fileType_Download(const std::string& downloadFlag,
                                                               const std::optional<std::string>& fileType,
                                                               const std::shared_ptr<ns::Object>& downloader) {
  perform(router_target::kDownload, "PXDDownloadStartDownload",
          ns::Dictionary{{"downloadFlag", downloadFlag},
                         {"fileType", fileType.value_or("")},
                         {"downloader", routerArgumentOrNull(downloader)}});
}

// An answer that is no number, or no answer, gives 0, which is also a valid index; an answer of 2
// gives 2.
std::int64_t ModuleRouter::PXDTransfer_GetTabbarSelectedIndex() {
  ns::Value index = perform(router_target::kTransfer, "PXDTransferGetTabbarSelectedIndex", {});
  return index.isNumber() ? index.integerValue() : 0;
}

// The record tells the handler which cell to refresh, so it is sent as a router record under
// "docRelation".
void ModuleRouter::PXDTransfer_RefreshSubControllerThumbnailOfCell(const std::shared_ptr<cd::ManagedObject>& docRelation) {
  perform(router_target::kTransfer, "PXDTransferRefreshSubControllerThumbnailOfCell",
          ns::Dictionary{{"docRelation", routerArgumentOrNull(routerRecordValue(docRelation))}});
}
