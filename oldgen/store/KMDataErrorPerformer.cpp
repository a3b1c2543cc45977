/*
 * Fills a table of old-generation hooks and hands it to the shared base, so the base's decisions
 * reach the old store and screens.
 */
#include "oldgen/store/KMDataErrorPerformer.h"

#include "common/views/MyDefineView.h"
#include "oldgen/screens/login/KMChangePasswordViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace {

DataErrorPerformer::Generation oldGeneration() {
  DataErrorPerformer::Generation g;
  // The store, the password screen and the notice box are given as callables, so they are looked
  // up or built when the base calls them and not while the table is filled.
  g.store = [] { return KMData::sharedInstance(); };
  g.alertView = AlertView::SingleAlertView;
  g.changePasswordScreen = [] { return KMChangePasswordViewController::init(); };
  g.storeSignOut = DataErrorPerformer::signOutsOf<KMData>();
  g.noticeBox = [] { return std::make_shared<MyDefineView>(); };
  return g;
}

}  // namespace

KMDataErrorPerformer::KMDataErrorPerformer() : DataErrorPerformer(oldGeneration()) {}

std::shared_ptr<KMDataErrorPerformer> KMDataErrorPerformer::sharedPerformer() {
  static ns::SharedInstance<KMDataErrorPerformer> instance;
  return instance.get([] { return std::make_shared<KMDataErrorPerformer>(); });
}
