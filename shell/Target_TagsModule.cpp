#include "shell/Target_TagsModule.h"

#include "PXDController/PXD_DocumentModule/PXDTags/PXDAddDocumentTagsViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"

namespace {

[[maybe_unused]] const bool registeredTagsModule = (Target_TagsModule::registerWithRouter(), true);

}  // namespace

Target_TagsModule::Target_TagsModule() {
  addAction("Action_PXDAddDocumentTagsViewController", &Target_TagsModule::Action_PXDAddDocumentTagsViewController);
  addAction("Action_PXDAddDocumentTagsViewControllerType",
            &Target_TagsModule::Action_PXDAddDocumentTagsViewControllerType);
}

ns::Value Target_TagsModule::Action_PXDAddDocumentTagsViewController(const ns::Value& params) {
  std::vector<std::shared_ptr<DocRelation>> entries;
  for (const ns::Value& item : params["array"].array())
    if (auto box = item.objectAs<RouterRecord>())
      if (auto entry = std::dynamic_pointer_cast<DocRelation>(box->record())) entries.push_back(entry);
  std::optional<ns::Dictionary> dictionary;
  if (params["dictionary"].isDictionary()) dictionary = params["dictionary"].dictionary();
  return ns::Value(PXDAddDocumentTagsViewController::initWithArray_Dictionary(entries, dictionary));
}

ns::Value Target_TagsModule::Action_PXDAddDocumentTagsViewControllerType(const ns::Value&) {
  return ns::Value(kit::ClassToken::of<PXDAddDocumentTagsViewController>("PXDAddDocumentTagsViewController"));
}

void Target_TagsModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_TagsModule",
                                                    [] { return std::make_shared<Target_TagsModule>(); });
}
