#include "shell/Target_DocumentOpenModule.h"

#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"
#include "PXDController/PXD_PreviewModule/PXDPhoneNewDetailViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "platform/kits/router/ClassToken.h"

namespace {

[[maybe_unused]] const bool registeredDocumentOpenModule = (Target_DocumentOpenModule::registerWithRouter(), true);

using Screen = PXDPhoneNewDetailViewController;

std::shared_ptr<Screen> openTargetScreen(const ns::Value& params) { return routerObjectParameter<Screen>(params, "crl"); }

std::string openTargetText(const ns::Value& value) { return value.isString() ? value.string() : std::string(); }

}  // namespace

Target_DocumentOpenModule::Target_DocumentOpenModule() {
  using T = Target_DocumentOpenModule;
  addAction("Action_PXDPhoneNewDetailViewController", &T::Action_PXDPhoneNewDetailViewController);
  addAction("Action_PXDPhoneNewDetailViewControllerType", &T::Action_PXDPhoneNewDetailViewControllerType);
  addAction("Action_PreviewItem_PXDPhoneNewDetailViewController", &T::Action_PreviewItem_PXDPhoneNewDetailViewController);
  addAction("Action_DismissDownloadFileIndicator_PXDPhoneNewDetailViewController",
            &T::Action_DismissDownloadFileIndicator_PXDPhoneNewDetailViewController);
  addAction("Action_CloseCurrentPreview_PXDPhoneNewDetailViewController",
            &T::Action_CloseCurrentPreview_PXDPhoneNewDetailViewController);
  addAction("Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController",
            &T::Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController);
  addAction("Action_ProgressUpdated_PXDPhoneNewDetailViewController",
            &T::Action_ProgressUpdated_PXDPhoneNewDetailViewController);
  addAction("Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController",
            &T::Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController);
  addAction("Action_PXDOpenFileWithOtherappViewSetPreviewItem", &T::Action_PXDOpenFileWithOtherappViewSetPreviewItem);
  addAction("Action_PXDOpenFileWithOtherappViewIsThirdAppOpen", &T::Action_PXDOpenFileWithOtherappViewIsThirdAppOpen);
  addAction("Action_PXDOpenFileWithOtherappViewSetOpenProgress", &T::Action_PXDOpenFileWithOtherappViewSetOpenProgress);
  addAction("Action_PXDOpenFileWithOtherappViewPreviewItemDocID",
            &T::Action_PXDOpenFileWithOtherappViewPreviewItemDocID);
  addAction("Action_PXDOpenFileWithOtherappViewDownloadDidFinishWithFile",
            &T::Action_PXDOpenFileWithOtherappViewDownloadDidFinishWithFile);
  addAction("Action_PXDOpenFileWithOtherappViewRemoveMyDefineView",
            &T::Action_PXDOpenFileWithOtherappViewRemoveMyDefineView);
  addAction("Action_PXDOpenFileWithOtherappViewSetIsThirdAppOpen",
            &T::Action_PXDOpenFileWithOtherappViewSetIsThirdAppOpen);
}

ns::Value Target_DocumentOpenModule::Action_PXDPhoneNewDetailViewController(const ns::Value& params) {
  auto screen = Screen::initWithDocRelation_isNeedDownload_isUpdateDocDownload_Thumbnail(
      routerRecordOf<DocRelation>(params["docRelation"]), params["isDownload"].boolValue(),
      params["isUpdate"].boolValue(), routerImageOf(params["Thumbnail"]));
  return ns::Value(std::static_pointer_cast<ns::Object>(screen));
}

ns::Value Target_DocumentOpenModule::Action_PXDPhoneNewDetailViewControllerType(const ns::Value&) {
  return ns::Value(kit::ClassToken::of<Screen>("PXDPhoneNewDetailViewController"));
}

ns::Value Target_DocumentOpenModule::Action_PreviewItem_PXDPhoneNewDetailViewController(const ns::Value& params) {
  if (auto screen = openTargetScreen(params)) screen->previewItem_title(openTargetText(params["docurl"]), openTargetText(params["title"]));
  return {};
}

ns::Value Target_DocumentOpenModule::Action_DismissDownloadFileIndicator_PXDPhoneNewDetailViewController(
    const ns::Value& params) {
  if (auto screen = openTargetScreen(params); screen && screen->downloadFileIndicator())
    screen->downloadFileIndicator()->removeFromSuperview();
  return {};
}

ns::Value Target_DocumentOpenModule::Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(const ns::Value& params) {
  if (auto screen = openTargetScreen(params)) screen->closeCurrentPreview(nullptr);
  return {};
}

ns::Value Target_DocumentOpenModule::Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController(
    const ns::Value& params) {
  if (auto screen = openTargetScreen(params)) screen->didFinishDownloadOpenFile(routerRecordOf<DocRelation>(params["DocRelation"]));
  return {};
}

ns::Value Target_DocumentOpenModule::Action_ProgressUpdated_PXDPhoneNewDetailViewController(const ns::Value& params) {
  if (auto screen = openTargetScreen(params)) {
    const ns::Value& progress = params["progress"];
    screen->progressUpdated(progress.isNumber() ? static_cast<float>(progress.doubleValue()) : 0.0f);
  }
  return {};
}

ns::Value Target_DocumentOpenModule::Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(
    const ns::Value& params) {
  if (auto screen = openTargetScreen(params))
    screen->showDownloadFileIndicator_showProgress(openTargetText(params["noticeString"]), params["isShowProgress"].boolValue());
  return {};
}

// ---- the overlay

ns::Value Target_DocumentOpenModule::Action_PXDOpenFileWithOtherappViewSetPreviewItem(const ns::Value& params) {
  PXDOpenFileWithOtherappView::sharedManager()->setPreviewItem(routerRecordOf<DocRelation>(params["previewItem"]));
  return {};
}

ns::Value Target_DocumentOpenModule::Action_PXDOpenFileWithOtherappViewIsThirdAppOpen(const ns::Value&) {
  return ns::Value(PXDOpenFileWithOtherappView::sharedManager()->isThirdAppOpen());
}

ns::Value Target_DocumentOpenModule::Action_PXDOpenFileWithOtherappViewSetOpenProgress(const ns::Value& params) {
  const ns::Value& progress = params["openProgress"];
  PXDOpenFileWithOtherappView::sharedManager()->setOpenProgress(
      progress.isNumber() ? static_cast<float>(progress.doubleValue()) : 0.0f);
  return {};
}

ns::Value Target_DocumentOpenModule::Action_PXDOpenFileWithOtherappViewPreviewItemDocID(const ns::Value&) {
  auto item = PXDOpenFileWithOtherappView::sharedManager()->previewItem();
  auto docID = item ? item->docID() : std::nullopt;
  return docID ? ns::Value(*docID) : ns::Value();
}

ns::Value Target_DocumentOpenModule::Action_PXDOpenFileWithOtherappViewDownloadDidFinishWithFile(const ns::Value& params) {
  PXDOpenFileWithOtherappView::sharedManager()->downloadDidFinishWithFile(
      routerRecordOf<DocRelation>(params["docRelation"]));
  return {};
}

ns::Value Target_DocumentOpenModule::Action_PXDOpenFileWithOtherappViewRemoveMyDefineView(const ns::Value&) {
  PXDOpenFileWithOtherappView::sharedManager()->removeMyDefineView();
  return {};
}

ns::Value Target_DocumentOpenModule::Action_PXDOpenFileWithOtherappViewSetIsThirdAppOpen(const ns::Value& params) {
  PXDOpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(params["isThirdAppOpen"].boolValue());
  return {};
}

void Target_DocumentOpenModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_DocumentOpenModule",
                                                    [] { return std::make_shared<Target_DocumentOpenModule>(); });
}
