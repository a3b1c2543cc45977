// The store's short notices and its same-name notice on the virtual clock,
// shown through the notice toolkit on a window of the test's own.
#include <gtest/gtest.h>

#include "common/AppServices.h"
#include "tests/common/views/ViewFixture.h"
#include "common/views/MyDefineView.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

using viewtest::Services;

// Walks the view tree depth first, a view before its subviews and siblings in order. The expected
// lists in the tests depend on that order.
void collectTexts(const ui::View& view, std::vector<std::string>& out) {
  if (auto label = dynamic_cast<const ui::Label*>(&view)) out.push_back(label->text());
  for (const auto& sub : view.subviews()) collectTexts(*sub, out);
}

class Notices : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    store_ = PXDData::sharedInstance();
    // Language 3 is English. The tests pass Chinese keys and expect the English table's texts.
    store_->setLanguageType(3);
    MyDefineViewCore::installNoticePresenters();
    services_->window = ui::Window::create();
    services_->window->setRootViewController(root_);
    services_->window->makeKeyAndVisible();
    AppServices::registerServices(services_);
  }
  void TearDown() override {
    AppServices::registerServices(nullptr);
    services_->window->setHidden(true);
    ns::Bundle::setMainBundlePath("");
  }
  // wait(0) moves no time but runs the work that is already due. The tests call it before reading
  // the views, because a notice is put on screen through the run loop.
  static void wait(double seconds) {
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
  // Texts of every notice box on the window, and of the same-name notice on
  // the root screen.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& v : services_->window->subviews()) {
      // The width is the only mark that tells a notice box from the window's other subviews, so
      // another view of exactly this width would be counted too.
      if (v->frame().width() == MyDefineViewCore::kBoxWidth) collectTexts(*v, texts);
    }
    return texts;
  }
  std::vector<std::string> sameNameTexts() const {
    std::vector<std::string> texts;
    for (const auto& v : root_->view()->subviews()) collectTexts(*v, texts);
    return texts;
  }

  std::shared_ptr<PXDData> store_;
  std::shared_ptr<Services> services_ = std::make_shared<Services>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
};

// The second notice comes at 1.5 seconds and is due to go at 3.5. The checks fall at 3.4, where
// the box must have outlived the first notice's own end, and at 3.7, where it must be gone.
TEST_F(Notices, ABurstShowsOneBoxThatGoesTwoSecondsAfterItsLastText) {
  store_->createMyDefineViewWithTitle_image("无法连接服务器", "哭脸");
  wait(0);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Unable to connect to the server"}));
  wait(1.5);
  store_->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
  wait(0);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Network connection failed"}));
  // Past the first one's 3 seconds, within the second one's 2.
  wait(1.9);
  EXPECT_EQ(boxTexts().size(), 1u);
  wait(0.3);
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Notices, ASingleNoticeGoesAfterThreeSecondsInEitherForm) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "second form" : "first form");
    if (second) {
      store_->ncreateMyDefineViewWithTitle_image("下载", "笑脸");
    } else {
      store_->createMyDefineViewWithTitle_image("下载", "笑脸");
    }
    wait(0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Download"}));
    // Only the second form is held to the flag; for the first form this check passes whatever the
    // flag says.
    EXPECT_TRUE(store_->isMyCreatViewAppeared() || !second);
    // The checks at 2.9 and 3.1 seconds enclose the three-second life of the box. The second pass
    // starts from an empty window because the first one ends with the box gone.
    wait(2.9);
    EXPECT_EQ(boxTexts().size(), 1u);
    wait(0.2);
    EXPECT_TRUE(boxTexts().empty());
  }
}

TEST_F(Notices, TheSameNameNoticeNamesBothNamesUnlessTheNewOneIsTooLong) {
  // 255 is the longest name still accepted, so this tests the limit from the inside.
  const std::string longest(255, 'n');
  store_->createSameNameAlertViewWithTitle_oriName_currentName("ignored", "a.doc", longest);
  wait(0);
  // The title argument appears in neither text; the notice is built from the two names alone.
  EXPECT_EQ(sameNameTexts(), (std::vector<std::string>{"A file of the same name exists in the cloud, so \"a.doc\"",
                                                        "was renamed to \"" + longest + "\""}));
  EXPECT_TRUE(boxTexts().empty());
  wait(3.2);
  EXPECT_TRUE(sameNameTexts().empty());

  // 256 UTF-16 units (128 characters outside the basic plane): the failure.
  std::string tooLong;
  // Each pass adds one character of four UTF-8 bytes, which is two UTF-16 units. Counted as
  // characters the name would have 128 and pass; counted in units it is one over the limit.
  for (int i = 0; i < 128; ++i) tooLong += "\xF0\x9F\x98\x80";
  store_->createSameNameAlertViewWithTitle_oriName_currentName("ignored", "a.doc", tooLong);
  wait(0);
  // The failure goes to the window as a short notice box, and no same-name notice is put on the
  // root screen.
  EXPECT_TRUE(sameNameTexts().empty());
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Rename failed: a file name cannot exceed 255 characters"}));
}

TEST_F(Notices, ANewSameNameNoticeReplacesTheOneOnScreen) {
  store_->createSameNameAlertViewWithTitle_oriName_currentName("", "a.doc", "a(1).doc");
  wait(1);
  store_->createSameNameAlertViewWithTitle_oriName_currentName("", "b.doc", "b(1).doc");
  // Both notices are on the root screen at this moment with two labels each, which makes four
  // texts.
  wait(0);
  // The old one fades out in a tenth of a second.
  EXPECT_EQ(sameNameTexts().size(), 4u);
  // The first notice is only 1.15 seconds old after this wait, well short of its normal life, so
  // its absence comes from being replaced and not from running out.
  wait(0.15);
  EXPECT_EQ(sameNameTexts(), (std::vector<std::string>{"A file of the same name exists in the cloud, so \"b.doc\"",
                                                        "was renamed to \"b(1).doc\""}));
}

}  // namespace
