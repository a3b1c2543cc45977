#include "shell/Target_PXDRecent.h"

#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"
#include "PXDController/PXD_RecentModule/PXDRecentFilesController.h"
#include "PXDController/PXD_RecentModule/PXDUpdatesController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredPXDRecent = (Target_PXDRecent::registerWithRouter(), true);

}  // namespace

Target_PXDRecent::Target_PXDRecent() {
  addAction("Action_PXDUpdatesVC", &Target_PXDRecent::Action_PXDUpdatesVC);
  addAction("Action_PXDRecentFilesVC", &Target_PXDRecent::Action_PXDRecentFilesVC);
  addAction("Action_PXDRecentFilesReloadWhenViewAppear", &Target_PXDRecent::Action_PXDRecentFilesReloadWhenViewAppear);
  addAction("Action_PXDFavoriteVC", &Target_PXDRecent::Action_PXDFavoriteVC);
  addAction("Action_PXDFavoriteLocalRefreshFile", &Target_PXDRecent::Action_PXDFavoriteLocalRefreshFile);
  addAction("Action_PXDFavoriteShowThumbnailAndStartNext", &Target_PXDRecent::Action_PXDFavoriteShowThumbnailAndStartNext);
}

ns::Value Target_PXDRecent::Action_PXDUpdatesVC(const ns::Value&) { return ns::Value(PXDUpdatesController::init()); }

ns::Value Target_PXDRecent::Action_PXDRecentFilesVC(const ns::Value&) {
  return ns::Value(PXDRecentFilesController::init());
}

ns::Value Target_PXDRecent::Action_PXDRecentFilesReloadWhenViewAppear(const ns::Value& params) {
  if (auto page = routerObjectParameter<PXDRecentFilesController>(params, "viewController"))
    page->reloadWhenViewAppear();
  return {};
}

ns::Value Target_PXDRecent::Action_PXDFavoriteVC(const ns::Value&) { return ns::Value(PXDFavoriteController::init()); }

ns::Value Target_PXDRecent::Action_PXDFavoriteLocalRefreshFile(const ns::Value& params) {
  if (auto page = routerObjectParameter<PXDFavoriteController>(params, "viewController")) page->localRefreshFile();
  return {};
}

ns::Value Target_PXDRecent::Action_PXDFavoriteShowThumbnailAndStartNext(const ns::Value& params) {
  // A new page ends the step, as the save step's road for other screens asks.
  PXDFavoriteController::init()->showThumbnailAndStartNext(routerRecordOf<DocRelation>(params["docRelation"]));
  return {};
}

void Target_PXDRecent::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDRecent",
                                                    [] { return std::make_shared<Target_PXDRecent>(); });
}
