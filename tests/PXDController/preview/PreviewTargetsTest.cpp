// The preview, media, page-preview, properties and external-link targets
// through the router's wrappers: each creator makes its screen also without
// a dictionary, each class query names its class, commands act on the
// screen under "crl" and do nothing with the null placeholder, and the
// gallery's strip goes once.
#include <gtest/gtest.h>

#include "PXDController/PXD_PlayerModule/PXDPlayerScreens.h"
#include "PXDController/PXD_PreviewModule/PXDPreviewViewController.h"
#include "PXDController/PXD_PropertyModule/PXDPropertyViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDExternalLinkPreviewViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"
#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"
#include "common/views/DetailNavigationController.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/RunLoop.h"
#include "shell/Target_CommentModule.h"
#include "shell/Target_DocumentOpenModule.h"
#include "shell/Target_ExternalLinkModule.h"
#include "shell/Target_ExternalLinkPreviewMoudle.h"
#include "shell/Target_ImagePreviewModule.h"
#include "shell/Target_NativePlayerModule.h"
#include "shell/Target_OnlinePlayerModule.h"
#include "shell/Target_PropertyModule.h"
#include "shell/Target_WebPreviewModule.h"
#include "tests/common/views/ViewFixture.h"

namespace {

// Registers nine targets and reaches their screens only through the router's wrappers, so a test
// that calls a further wrapper needs that wrapper's target added to SetUp. Results are checked on
// the screen objects themselves, through flags such as isStopped and isClosed or through their
// views.
class PreviewTargets : public viewtest::ScreenTest {
 protected:
  // The base fixture is set up first, then the targets are registered, so both are ready before a
  // test body runs.
  void SetUp() override {
    viewtest::ScreenTest::SetUp();
    Target_DocumentOpenModule::registerWithRouter();
    Target_ImagePreviewModule::registerWithRouter();
    Target_WebPreviewModule::registerWithRouter();
    Target_NativePlayerModule::registerWithRouter();
    Target_OnlinePlayerModule::registerWithRouter();
    Target_ExternalLinkPreviewMoudle::registerWithRouter();
    Target_PropertyModule::registerWithRouter();
    Target_ExternalLinkModule::registerWithRouter();
    Target_CommentModule::registerWithRouter();
  }
  // Wraps a screen as the object value that the commands read under "crl". The value shares
  // ownership of the same screen and makes no copy, so a command's effect can be seen through the
  // test's own pointer.
  static ns::Value crl(const std::shared_ptr<ui::ViewController>& screen) {
    return ns::Value(std::static_pointer_cast<ns::Object>(screen));
  }
  // Each test gets a new fixture object, but this reference is bound to the one shared router
  // every time.
  ModuleRouter& router = ModuleRouter::sharedInstance();
};

TEST_F(PreviewTargets, EveryCreatorMakesItsScreenWithoutADictionary) {
  // The whole table is built before the loop starts, so all nine creators have run by the first
  // check. Two of them get an explicit empty argument and the other seven are called with none.
  const std::pair<std::shared_ptr<ui::ViewController>, const char*> made[] = {
      {router.Action_PXDPhoneNewDetailViewController({}), "PXDPhoneNewDetailViewController"},
      {router.Action_PXDPreviewViewController(), "PXDPreviewViewController"},
      {router.Action_PXDPreviewWebViewController({}), "PXDPreviewWebViewController"},
      {router.Action_PXDVLCPlayController(), "PXDVLCPlayController"},
      {router.Action_PXDAVPlayerController(), "PXDAVPlayerController"},
      {router.Action_PXDExternalLinkPreviewViewController(), "PXDExternalLinkPreviewViewController"},
      {router.Action_PXDPropertyViewController(), "PXDPropertyViewController"},
      {router.Action_PXDShareViewController(), "PXDShareViewController"},
      {router.Action_PXDCommentViewController(), "PXDCommentViewController"},
  };
  for (const auto& [screen, name] : made) {
    // A null screen ends the test here, before className() would be called through it. A wrong
    // name is only recorded, so the remaining rows are still checked.
    ASSERT_TRUE(screen) << name;
    EXPECT_EQ(screen->className(), name);
  }
}

TEST_F(PreviewTargets, ClassQueriesNameTheirClasses) {
  auto open = router.Action_PXDPhoneNewDetailViewControllerType();
  auto native = router.Action_PXDVLCPlayControllerType();
  auto online = router.Action_PXDAVPlayerControllerType();
  ASSERT_TRUE(open && native && online);
  // The class object is asked about a fresh instance. That temporary lives until the end of the
  // full expression, so the reference passed to isKindOf stays valid during the call.
  EXPECT_TRUE(open->isKindOf(*router.Action_PXDPhoneNewDetailViewController({})));
  EXPECT_TRUE(native->isKindOf(*router.Action_PXDVLCPlayController()));
  // The negative case shows that the native player's class does not simply accept every player
  // screen.
  EXPECT_FALSE(native->isKindOf(*router.Action_PXDAVPlayerController()));
  EXPECT_TRUE(online->isKindOf(*router.Action_PXDAVPlayerController()));
}

TEST_F(PreviewTargets, CommandsActOnTheScreenUnderCrlAndIgnoreTheNullPlaceholder) {
  // The creators return the base controller type. The dynamic casts prove the concrete class and
  // give access to isStopped() and isClosed(), which the checks below read.
  auto native = std::dynamic_pointer_cast<PXDVLCPlayController>(router.Action_PXDVLCPlayController());
  auto online = std::dynamic_pointer_cast<PXDAVPlayerController>(router.Action_PXDAVPlayerController());
  auto web = std::dynamic_pointer_cast<PXDPreviewWebViewController>(router.Action_PXDPreviewWebViewController({}));
  ASSERT_TRUE(native && online && web);
  // Two rounds: the first stores an explicit null under "crl", the second has a nil value and so
  // leaves the key out altogether. All seven commands must cope with both forms.
  for (const ns::Value& none : {ns::Value::null(), ns::Value()}) {
    ns::Dictionary params;
    if (!none.isNil()) params.set("crl", none);
    router.Action_Stop_PXDVLCPlayController(ns::Value(params));
    router.Action_Stop_PXDAVPlayerController(ns::Value(params));
    router.Action_Dismiss_PXDVLCPlayController(ns::Value(params));
    router.Action_Dismiss_PXDAVPlayerController(ns::Value(params));
    router.Action_CloseCurrentPreview_PXDPreviewWebViewController(ns::Value(params));
    router.Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController(ns::Value(params));
    router.Action_PreviewHide_PXDPreviewViewController(ns::Value(params));
  }
  // Work that a command queued on the main run loop has to run first, otherwise the checks that
  // nothing changed could pass too early.
  ns::RunLoop::main().drain();
  // None of these three live screens was named in the calls above, so a command that fell back on
  // some existing screen would show up here.
  EXPECT_FALSE(native->isStopped());
  EXPECT_FALSE(online->isStopped());
  EXPECT_FALSE(web->isClosed());
  // The same commands now get a real screen, each its own, which shows that the quiet result above
  // came from the placeholder and not from commands that never act.
  router.Action_Stop_PXDVLCPlayController(ns::Dictionary{{"crl", crl(native)}});
  router.Action_Stop_PXDAVPlayerController(ns::Dictionary{{"crl", crl(online)}});
  router.Action_CloseCurrentPreview_PXDPreviewWebViewController(ns::Dictionary{{"crl", crl(web)}});
  ns::RunLoop::main().drain();
  EXPECT_TRUE(native->isStopped());
  EXPECT_TRUE(online->isStopped());
  EXPECT_TRUE(web->isClosed());
}

TEST_F(PreviewTargets, TheGallerysStripGoesOnceAndASecondRemovalFindsNothing) {
  auto gallery = std::dynamic_pointer_cast<PXDPreviewViewController>(router.Action_PXDPreviewViewController());
  ASSERT_TRUE(gallery);
  // The gallery is put in a window before its strip is read, since the strip is expected to hang
  // in the gallery's loaded view.
  showWindow(gallery);
  // This local pointer keeps the strip alive after the gallery lets go of it, so its superview can
  // still be checked after the removal.
  auto strip = gallery->collectionView();
  ASSERT_TRUE(strip);
  ASSERT_EQ(strip->superview(), gallery->view());
  router.Action_RemoveCollectionView_PXDPreviewViewController(ns::Dictionary{{"crl", crl(gallery)}});
  EXPECT_EQ(gallery->collectionView(), nullptr);
  EXPECT_EQ(strip->superview(), nullptr);
  // The gallery now has no strip, so this repeat with the same argument must neither fail nor
  // bring one back.
  router.Action_RemoveCollectionView_PXDPreviewViewController(ns::Dictionary{{"crl", crl(gallery)}});
  EXPECT_EQ(gallery->collectionView(), nullptr);
}

TEST_F(PreviewTargets, ThePropertiesScreenGetsACopyOfTheDictionary) {
  ns::Dictionary properties{{"size", ns::Dictionary{{"totalsize", 5}}}};
  auto screen = std::dynamic_pointer_cast<PXDPropertyViewController>(
      router.Action_PXDPropertyViewController(ns::Value(properties)));
  ASSERT_TRUE(screen);
  // The caller's dictionary changes from 5 to 6 after the screen was made, and the screen must
  // still read 5. The whole "size" entry is replaced, so this covers the outer dictionary and not
  // an edit made inside the nested one.
  properties.set("size", ns::Dictionary{{"totalsize", 6}});
  EXPECT_EQ(screen->dicProperties().get("size")["totalsize"].integerValue(), 5);
}

}  // namespace

namespace {

// The pad's gallery in the split container's detail pane: the bar and the
// strip beside the master pane, both across the screen once collapsed, and
// the close button that empties the screen and brings the master back.
TEST_F(PreviewTargets, OnThePadTheGalleryFollowsTheSplitContainerAndClosesEmpty) {
  // The pad is chosen before any controller is built, so that the split container and the gallery
  // are created and laid out for its 1024 by 768 screen.
  viewtest::usePad();
  auto split = std::make_shared<openSplitViewController>();
  auto detail = std::make_shared<DetailNavigationControllerCore>();
  split->setViewControllers({std::make_shared<ui::ViewController>(), detail});
  showWindow(split);
  auto gallery = std::dynamic_pointer_cast<PXDPreviewViewController>(router.Action_PXDPreviewViewController());
  ASSERT_TRUE(gallery);
  // The gallery enters the detail pane, the second controller of the split, only after the window
  // is up. The animations are then finished so that the frames read below are final.
  detail->setViewControllers({gallery});
  ui::Automation::finishAnimations();
  ASSERT_TRUE(gallery->isViewLoaded());
  ASSERT_TRUE(gallery->navigationBar() && gallery->collectionView() && gallery->closeButton());
  // The bar is 1024 - 321 = 703 points wide. The strip is 1024 - 320 + 20 = 724 wide and starts at
  // -10, so it runs from -10 to 714, ten points past each side of the 704-point pane.
  EXPECT_EQ(gallery->navigationBar()->frame().width(), 1024 - 321);
  EXPECT_EQ(gallery->collectionView()->frame(), ui::RectMake(-10, 0, 1024 - 320 + 20, 768));
  split->collapseBarButtonTapped(split->collapseBarButton());
  ui::Automation::finishAnimations();
  ASSERT_TRUE(split->isCollapsed());
  // With the master pane gone the same overhang applies to the full width: the strip is 1044 wide,
  // from -10 to 1034, while one item is 1024, the strip less its two margins of ten.
  EXPECT_EQ(gallery->navigationBar()->frame().width(), 1024);
  EXPECT_EQ(gallery->collectionView()->frame(), ui::RectMake(-10, 0, 1024 + 20, 768));
  EXPECT_EQ(gallery->flowLayout()->itemSize().width, 1024);
  // One tap has to undo the collapse, drop the strip, clear the bar and empty the preview list,
  // and each of these is checked below.
  ui::Automation::tap(gallery->closeButton());
  ui::Automation::finishAnimations();
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(gallery->collectionView(), nullptr);
  // The bar is empty: no title, no buttons.
  ASSERT_TRUE(gallery->titleView());
  // The title and the button still exist as objects, so being off the screen is judged by their
  // having no window.
  EXPECT_EQ(gallery->titleView()->window(), nullptr);
  EXPECT_EQ(gallery->closeButton()->window(), nullptr);
  // The list belongs to the shared PXDData instance and not to the gallery, so closing has to
  // clear it there.
  EXPECT_TRUE(PXDData::sharedInstance()->previewArray().empty());
  // The empty gallery stays in the detail pane.
  EXPECT_EQ(detail->topViewController(), gallery);
}

}  // namespace
