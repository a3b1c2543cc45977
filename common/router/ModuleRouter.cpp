#include "common/router/ModuleRouter.h"

#include "common/router/RouterParameters.h"
#include "platform/foundation/Dispatch.h"

ModuleRouter& ModuleRouter::sharedInstance() {
  static ns::SharedInstance<ModuleRouter> instance;
  return *instance.get([] { return std::make_shared<ModuleRouter>(); });
}

ns::Value ModuleRouter::perform(std::string_view target, std::string_view action, const ns::Value& params) {
  return router_.performTarget_action_params_shouldCacheTarget(target, action, params, false);
}

// ---- "PXDDocumentModule"

namespace {
constexpr std::string_view kDocumentModule = "PXDDocumentModule";
constexpr std::string_view kRecent = "PXDRecent";
constexpr std::string_view kPersonalModule = "PersonalModule";
}  // namespace

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDCategoryTableViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kDocumentModule, "PXDCategoryTableViewController", params);
}

kit::ClassTokenPtr ModuleRouter::Action_PXDCategoryTableViewControllerType(const ns::Value& params) {
  return performForClass(kDocumentModule, "PXDCategoryTableViewControllerType", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDCategorySearchViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kDocumentModule, "PXDCategorySearchViewController", params);
}

kit::ClassTokenPtr ModuleRouter::Action_PXDCategorySearchViewControllerType(const ns::Value& params) {
  return performForClass(kDocumentModule, "PXDCategorySearchViewControllerType", params);
}

void ModuleRouter::Action_ReloadDataWithOutNet_PXDCategoryTableViewController(const ns::Value& params) {
  performCommand(kDocumentModule, "ReloadDataWithOutNet_PXDCategoryTableViewController", params);
}

void ModuleRouter::Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(const ns::Value& params) {
  performCommand(kDocumentModule, "AddOneCellRowWithDocRelation_PXDCategoryTableViewController", params);
}

void ModuleRouter::Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(const ns::Value& params) {
  performCommand(kDocumentModule, "AddOneCellRowForUploadedFile_PXDCategoryTableViewController", params);
}

void ModuleRouter::Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(const ns::Value& params) {
  performCommand(kDocumentModule, "AddOneCellRowForPaUpload_PXDCategoryTableViewController", params);
}

void ModuleRouter::Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(const ns::Value& params) {
  performCommand(kDocumentModule, "ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController", params);
}

// ---- "PXDRecent"

ns::Value ModuleRouter::PXDUpdates_VC() { return perform(kRecent, "PXDUpdatesVC", ns::Dictionary{}); }

ns::Value ModuleRouter::PXDRecentFiles_VC() { return perform(kRecent, "PXDRecentFilesVC", ns::Dictionary{}); }

void ModuleRouter::PXDRecentFiles_ReloadWhenViewAppearWithVC(const std::shared_ptr<ns::Object>& viewController) {
  perform(kRecent, "PXDRecentFilesReloadWhenViewAppear", ns::Dictionary{{"viewController", viewController}});
}

ns::Value ModuleRouter::PXDFavorite_VC() { return perform(kRecent, "PXDFavoriteVC", ns::Dictionary{}); }

void ModuleRouter::PXDFavorite_LocalRefreshFileWithVC(const std::shared_ptr<ns::Object>& viewController) {
  perform(kRecent, "PXDFavoriteLocalRefreshFile", ns::Dictionary{{"viewController", viewController}});
}

void ModuleRouter::PXDFavorite_ShowThumbnailAndStartNext(const std::shared_ptr<ns::Object>& docRelation) {
  perform(kRecent, "PXDFavoriteShowThumbnailAndStartNext",
          ns::Dictionary{{"docRelation", routerArgumentOrNull(docRelation)}});
}

// ---- "PersonalModule"

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDSettingController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kPersonalModule, "PXDSettingController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDLanguageSettingController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kPersonalModule, "PXDLanguageSettingController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDMessageNotificationController(const ns::Value& params) {
  return performForObject<ui::ViewController>(kPersonalModule, "PXDMessageNotificationController", params);
}

kit::ClassTokenPtr ModuleRouter::Action_PXDRecycleSearchControllerType(const ns::Value& params) {
  return performForClass(kPersonalModule, "PXDRecycleSearchControllerType", params);
}

// ---- single-action targets

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDDetailSettingController(const ns::Value& params) {
  return performForObject<ui::ViewController>("SettingModule", "PXDDetailSettingController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDQuickEnterPreviewViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("HelpModule", "PXDQuickEnterPreviewViewController", params);
}

ns::Value ModuleRouter::PXDLogin_VCWithAnimation_thirdAuth(bool isAnimation, const ns::Value& thirdAuth) {
  ns::Dictionary params{{"isAnimation", routerBoolean(isAnimation)}};
  params.set("thirdAuth", thirdAuth);
  return perform("PXDLogin", "PXDLoginVCWithAnimation", params);
}

ns::Value ModuleRouter::PXDChangePassword_Init() { return perform("PXDChangePassword", "PXDChangePasswordInit", {}); }

std::shared_ptr<ui::NavigationController> ModuleRouter::Action_PXDDestinationNavigationController(
    const ns::Value& params) {
  return performForObject<ui::NavigationController>("MoveOrCopyModule", "PXDDestinationNavigationController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDshareFileUploadViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("ThirdUploadModule", "PXDshareFileUploadViewController", params);
}

std::shared_ptr<ui::NavigationController> ModuleRouter::Action_PXDshareFileUploadNavigationController(
    const ns::Value& params) {
  return performForObject<ui::NavigationController>("ThirdUploadModule", "PXDshareFileUploadNavigationController",
                                                    params);
}

// ---- "InternalLinkModule"

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDShareInternalLinkController(const ns::Value& params) {
  return performForObject<ui::ViewController>("InternalLinkModule", "PXDShareInternalLinkController", params);
}

// ---- "ExternalLinkModule"

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDShareViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("ExternalLinkModule", "PXDShareViewController", params);
}

// ---- sharing and metadata class queries

kit::ClassTokenPtr ModuleRouter::Action_PXDAddVisitorControllerType(const ns::Value& params) {
  return performForClass("AddVisitorModule", "PXDAddVisitorControllerType", params);
}

kit::ClassTokenPtr ModuleRouter::Action_PXDAddDocumentTagsViewControllerType(const ns::Value& params) {
  return performForClass("TagsModule", "PXDAddDocumentTagsViewControllerType", params);
}
