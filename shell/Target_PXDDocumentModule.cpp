#include "shell/Target_PXDDocumentModule.h"

#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredPXDDocumentModule = (Target_PXDDocumentModule::registerWithRouter(), true);

}  // namespace

Target_PXDDocumentModule::Target_PXDDocumentModule() {
  addAction("Action_PXDCategoryTableViewController", &Target_PXDDocumentModule::Action_PXDCategoryTableViewController);
  addAction("Action_PXDCategoryTableViewControllerType",
            &Target_PXDDocumentModule::Action_PXDCategoryTableViewControllerType);
  addAction("Action_PXDCategorySearchViewController", &Target_PXDDocumentModule::Action_PXDCategorySearchViewController);
  addAction("Action_PXDCategorySearchViewControllerType",
            &Target_PXDDocumentModule::Action_PXDCategorySearchViewControllerType);
  addAction("Action_ReloadDataWithOutNet_PXDCategoryTableViewController",
            &Target_PXDDocumentModule::Action_ReloadDataWithOutNet_PXDCategoryTableViewController);
  // Row updates from transfers.
  addAction("Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController",
            &Target_PXDDocumentModule::Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController);
  addAction("Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController",
            &Target_PXDDocumentModule::Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController);
  addAction("Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController",
            &Target_PXDDocumentModule::Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController);
  addAction("Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController",
            &Target_PXDDocumentModule::Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController);
}

ns::Value Target_PXDDocumentModule::Action_PXDCategoryTableViewController(const ns::Value& params) {
  auto record = routerObjectParameter<RouterRecord>(params, "DocRelation");
  auto folder = std::dynamic_pointer_cast<DocRelation>(record ? record->record() : nullptr);
  const ns::Value& type = params["rootFolderType"];
  const ns::Value& handle = params["handleType"];
  const ns::Value& internal = params["InternalFile"];
  std::optional<std::string> internalFile;
  if (internal.isString() && !internal.string().empty()) internalFile = internal.string();
  return ns::Value(PXDCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
      folder, type.isNumber() ? static_cast<std::int32_t>(type.integerValue()) : 0,
      handle.isString() ? handle.string() : std::string(), internalFile));
}

ns::Value Target_PXDDocumentModule::Action_PXDCategoryTableViewControllerType(const ns::Value&) {
  return ns::Value(kit::ClassToken::of<PXDCategoryTableViewController>("PXDCategoryTableViewController"));
}

ns::Value Target_PXDDocumentModule::Action_PXDCategorySearchViewController(const ns::Value& params) {
  auto record = routerObjectParameter<RouterRecord>(params, "DocRelation");
  auto folder = std::dynamic_pointer_cast<DocRelation>(record ? record->record() : nullptr);
  const ns::Value& key = params["searchKey"];
  return ns::Value(PXDCategorySearchViewController::initWithParent_searchKey(folder, key.isString() ? key.string() : ""));
}

ns::Value Target_PXDDocumentModule::Action_PXDCategorySearchViewControllerType(const ns::Value&) {
  return ns::Value(kit::ClassToken::of<PXDCategorySearchViewController>("PXDCategorySearchViewController"));
}

ns::Value Target_PXDDocumentModule::Action_ReloadDataWithOutNet_PXDCategoryTableViewController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDCategoryTableViewController>(params, "crl")) screen->reloadDataWithoutNet();
  return {};
}

// ---- row updates from transfers

namespace {

template <class Record>
std::shared_ptr<Record> rowUpdateRecord(const ns::Value& params, const char* key) {
  auto boxed = routerObjectParameter<RouterRecord>(params, key);
  return std::dynamic_pointer_cast<Record>(boxed ? boxed->record() : nullptr);
}

}  // namespace

ns::Value Target_PXDDocumentModule::Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(
    const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDCategoryTableViewController>(params, "crl"))
    screen->addOneCellRowWithDocRelation(rowUpdateRecord<DocRelation>(params, "DocRelation"));
  return {};
}

ns::Value Target_PXDDocumentModule::Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(
    const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDCategoryTableViewController>(params, "crl"))
    screen->addOneCellRowForUploadedFile(rowUpdateRecord<DocUpload>(params, "DocUpload"));
  return {};
}

ns::Value Target_PXDDocumentModule::Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(
    const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDCategoryTableViewController>(params, "crl"))
    screen->addOneCellRowForPaUpload(rowUpdateRecord<DocPhotoAutoUpload>(params, "DocPhotoAutoUpload"));
  return {};
}

ns::Value Target_PXDDocumentModule::Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(
    const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDCategoryTableViewController>(params, "crl"))
    screen->reloadOneSingleRowWithDownload(rowUpdateRecord<DocDownload>(params, "DocDownload"));
  return {};
}

void Target_PXDDocumentModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDDocumentModule",
                                                    [] { return std::make_shared<Target_PXDDocumentModule>(); });
}
