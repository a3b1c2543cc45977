// The old browser going off screen takes away what it left: the touch shield
// and the delete flag at once, the outside-application request cancelled, the
// more menu and the sort chooser 0.1 s later.
#include "common/views/MyDefineView.h"
#include "oldgen/browser/MySortChooseView.h"
#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

class OldBrowserLeavingTest : public OldBrowserFixture {};

TEST_F(OldBrowserLeavingTest, GoingOffScreenClosesWhatTheBrowserLeftOpen) {
  auto documents = openByTaps({"Alice", "Documents"});
  auto window = ui::Application::sharedApplication().keyWindow();
  ASSERT_TRUE(window);
  auto shield = ui::View::create(window->bounds());
  window->addSubview(shield);
  documents->setClearView(shield);
  store->setIsDeleting(true);
  auto request = KMGetExtAppInfoRequest::init();
  documents->setGetExtAppInfoRequest(request);
  auto menu = std::make_shared<MyDefineView>();
  auto pullDown = ui::Button::buttonWithType(ui::ButtonType::Custom);
  window->addSubview(pullDown);
  menu->setPullDownMenuView(pullDown);
  documents->setMyDefineMenuView(menu);
  auto chooser = MySortChooseView::sharedAlertView();
  for (const auto& part : {chooser->grayView(), chooser->blackView(), chooser->trangleView()}) window->addSubview(part);
  chooser->setIsNotDismiss(true);

  tab->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  ui::Automation::settle();
  EXPECT_FALSE(shield->superview());
  EXPECT_FALSE(documents->clearView());
  EXPECT_FALSE(store->isDeleting());
  EXPECT_TRUE(request->isCancelled());
  EXPECT_TRUE(pullDown->superview()) << "the menus close a moment later";
  EXPECT_TRUE(chooser->isNotDismiss());

  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(pullDown->superview());
  for (const auto& part : {chooser->grayView(), chooser->blackView(), chooser->trangleView()})
    EXPECT_FALSE(part->superview());
  EXPECT_FALSE(chooser->isNotDismiss());

  // Back on top the request is forgotten.
  tab->popViewControllerAnimated(false);
  ui::Automation::settle();
  EXPECT_FALSE(documents->getExtAppInfoRequest());
}

}  // namespace
}  // namespace oldbrowsertest
