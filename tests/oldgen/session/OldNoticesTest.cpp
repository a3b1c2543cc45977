// The old store's notices and touch shield on the virtual clock, shown
// through the notice toolkit on a window of the test's own: the key-window
// and file-done forms, the same-name notice and the shield's replacement.
#include <gtest/gtest.h>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::Services;

void collectTexts(const ui::View& view, std::vector<std::string>& out) {
  if (auto label = dynamic_cast<const ui::Label*>(&view)) out.push_back(label->text());
  for (const auto& sub : view.subviews()) collectTexts(*sub, out);
}

using Texts = std::vector<std::string>;

class OldNotices : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    store_ = KMData::sharedInstance();
    // Texts that are no key come back unchanged.
    languageType_ = store_->languageType();
    store_->setLanguageType(3);
    MyDefineViewCore::installNoticePresenters();
    // Boxes an earlier test left on its own window are none of this one's.
    store_->setMyDefineView(nullptr);
    store_->setRenameAlertView(nullptr);
    services_->window = ui::Window::create();
    services_->window->setRootViewController(root_);
    services_->window->makeKeyAndVisible();
    AppServices::registerServices(services_);
  }
  void TearDown() override {
    // Every notice's timed steps run out, one after the other.
    for (int step = 0; step < 20; ++step) wait(0.5);
    store_->setLanguageType(languageType_);
    AppServices::registerServices(nullptr);
    services_->window->setHidden(true);
    ns::Bundle::setMainBundlePath("");
  }
  static void wait(double seconds) {
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
  Texts boxTexts() const {
    Texts texts;
    for (const auto& v : services_->window->subviews()) {
      if (v->frame().width() == MyDefineViewCore::kBoxWidth) collectTexts(*v, texts);
    }
    return texts;
  }
  // The same-name notice and the shield sit on the root screen's view.
  Texts sameNameTexts() const {
    Texts texts;
    for (const auto& v : root_->view()->subviews()) collectTexts(*v, texts);
    return texts;
  }

  std::shared_ptr<KMData> store_;
  std::optional<std::int64_t> languageType_;
  std::shared_ptr<Services> services_ = std::make_shared<Services>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
};

TEST_F(OldNotices, KeyWindowNoticesInABurstShowOneBoxThatGoesTwoSecondsAfterTheLast) {
  store_->ncreateMyDefineViewWithTitle_image("first", "哭脸");
  store_->ncreateMyDefineViewWithTitle_image("second", "哭脸");
  store_->ncreateMyDefineViewWithTitle_image("third", "笑脸");
  wait(0);
  EXPECT_EQ(boxTexts(), Texts{"third"});
  EXPECT_TRUE(store_->isMyCreatViewAppeared());
  wait(1.5);
  store_->ncreateMyDefineViewWithTitle_image("fourth", "哭脸");
  wait(0);
  EXPECT_EQ(boxTexts(), Texts{"fourth"});
  // Past the first box's 3 seconds, within the last text's 2.
  wait(1.9);
  EXPECT_EQ(boxTexts(), Texts{"fourth"});
  wait(0.3);
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(OldNotices, TheFileDoneNoticeShowsOnlyOnAnEmptyScreenAndKeepsItsThreeSeconds) {
  store_->createFileDownloadCompletedDefineViewWithTitle_image("done", "笑脸");
  wait(0);
  EXPECT_EQ(boxTexts(), Texts{"done"});
  // A later notice takes the box's text but not a longer life.
  wait(2);
  store_->ncreateMyDefineViewWithTitle_image("later", "笑脸");
  wait(0);
  EXPECT_EQ(boxTexts(), Texts{"later"});
  wait(0.8);
  EXPECT_EQ(boxTexts(), Texts{"later"});
  wait(0.4);
  EXPECT_TRUE(boxTexts().empty());

  // With a box up it shows nothing and leaves that box's text.
  wait(5);
  store_->ncreateMyDefineViewWithTitle_image("up", "哭脸");
  store_->createFileDownloadCompletedDefineViewWithTitle_image("done", "笑脸");
  wait(0);
  EXPECT_EQ(boxTexts(), Texts{"up"});
}

TEST_F(OldNotices, TheSameNameNoticeNamesBothNamesAndSendsTheShortNoticeAway) {
  store_->ncreateMyDefineViewWithTitle_image("uploading", "笑脸");
  wait(0);
  ASSERT_EQ(boxTexts(), Texts{"uploading"});
  const std::string longName(300, 'n');
  store_->createSameNameAlertViewWithTitle_oriName_currentName("ignored", "a.txt", longName);
  wait(0);
  // The old notice keeps a long new name whole.
  const Texts lines = sameNameTexts();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("a.txt"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(longName), std::string::npos) << lines[1];
  wait(0.3);
  EXPECT_TRUE(boxTexts().empty()) << "the short notice goes within about 0.1 seconds";

  // While it is up a new short notice shows nothing.
  store_->createMyDefineViewWithTitle_image("dropped", "哭脸");
  wait(0);
  EXPECT_TRUE(boxTexts().empty());
  wait(3);
  EXPECT_TRUE(sameNameTexts().empty());
  store_->createMyDefineViewWithTitle_image("shown", "哭脸");
  wait(0);
  EXPECT_EQ(boxTexts(), Texts{"shown"});
}

TEST_F(OldNotices, ASecondSameNameNoticeTakesTheFirstOffAndKeepsItsOwnThreeSeconds) {
  store_->createSameNameAlertViewWithTitle_oriName_currentName("", "a.txt", "a(1).txt");
  wait(2);
  store_->createSameNameAlertViewWithTitle_oriName_currentName("", "b.txt", "b(1).txt");
  wait(0);
  // The first one fades out in a tenth of a second.
  wait(0.5);
  Texts lines = sameNameTexts();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("b(1).txt"), std::string::npos);
  wait(2.3);
  EXPECT_EQ(sameNameTexts().size(), 2u) << "past the first one's time, within the second's";
  EXPECT_TRUE(store_->isrenameDefineViewAppeared()) << "the first one's time does not end the second's";
  wait(0.5);
  wait(0.2);
  EXPECT_TRUE(sameNameTexts().empty());
}

TEST_F(OldNotices, ASecondShieldTakesTheFirstOffAndTheRemovalComesOneSecondLater) {
  auto shields = [&] { return root_->view()->subviews().size(); };
  KMData::showPreventViewOnMainView();
  auto first = store_->preventView();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->superview(), root_->view());
  KMData::showPreventViewOnMainView();
  auto second = store_->preventView();
  EXPECT_NE(second, first);
  EXPECT_FALSE(first->superview()) << "an earlier shield would swallow touches for good";
  EXPECT_EQ(shields(), 1u);

  KMData::removePreventViewFromMainView();
  wait(0.9);
  EXPECT_EQ(second->superview(), root_->view());
  wait(0.2);
  EXPECT_FALSE(second->superview());
  EXPECT_EQ(store_->preventView(), second) << "the store keeps the last shield";
}

TEST_F(OldNotices, TheTopScreenIsNoneBeforeTheMainInterfaceExists) {
  // The window's root is a plain screen, not the split container.
  EXPECT_FALSE(store_->getTopViewController());
}

}  // namespace
