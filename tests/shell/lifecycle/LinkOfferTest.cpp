// The return check's turn for the pasteboard-link offer: offered only when
// the feature guide is over and not on screen, and put back on the
// pasteboard when the lock screen comes first. The offer itself belongs to
// the sharing screens; a recording one stands in for it here.
#include <gtest/gtest.h>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/PXDAutoCatchLinkAlert.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/views/PXDMyDefineRenameView.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Window.h"
#include "tests/shell/lifecycle/LifecycleFixture.h"

namespace {

// These tests plant a recorder in the shared slot of PXDAutoCatchLinkAlertControl, set the guide
// step and the lock pattern, and send the application away and back with away(). The recorder
// turns the calls it gets into strings, so one vector comparison checks which calls came, with
// what argument and in what order. The slot outlives a test, so the tests that plant a recorder
// clear it at their end. The last test plants none and follows the watcher that the launch puts
// there.
class RecordingLinkOffer : public PXDAutoCatchLinkAlertControl {
 public:
  void dismissAlert(bool) override { calls.push_back("dismissAlert"); }
  void dismissWindow() override { calls.push_back("dismissWindow"); }
  void dismissAlertKeepingLink() override { calls.push_back("dismissAlertKeepingLink"); }
  // Answers from keptLink and adds nothing to calls, so reading the link does not show up in the
  // expected sequences.
  std::string link() const override { return keptLink; }
  void setIsEnterFromBackgroud(bool on) override { calls.push_back(on ? "enterFromBackground YES" : "enterFromBackground NO"); }
  // A missing text is written down as "(nil)", which keeps it apart from a text that is present
  // but empty.
  void showAlertWithLink(const std::optional<std::string>& text) override {
    calls.push_back("showAlertWithLink " + text.value_or("(nil)"));
  }
  std::vector<std::string> calls;
  std::string keptLink;
};

// One return: whether a pattern is stored, the seconds away, the value written to GuideFunction,
// the store's guiding flag, and whether the link must be offered.
struct OfferCase {
  const char* what;
  bool pattern;
  double away;
  std::int64_t guideStep;
  bool guiding;
  bool offered;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's words
// instead of its raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.what; }

class LinkOffer : public LifecycleFixture, public testing::WithParamInterface<OfferCase> {};

TEST_P(LinkOffer, IsOfferedOnlyOnceTheGuideIsOverAndNoLockComesFirst) {
  const OfferCase& c = GetParam();
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto offer = std::make_shared<RecordingLinkOffer>();
  // Planted after the launch, because the start registers its own watcher in the same slot.
  PXDAutoCatchLinkAlertControl::setShared(offer);
  if (c.pattern) PXDGXLockPassword::saveLockPassword(std::string("14789"));
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(c.guideStep, "GuideFunction");
  store()->setIsGuidingFunction(c.guiding);
  ui::Pasteboard::generalPasteboard().setString("http://127.0.0.1/#/link/abc");

  // At most 30 seconds pass in these cases, below the 60 second limit, so a stored pattern brings
  // no lock screen and the guide alone decides.
  away(c.away);
  const std::vector<std::string> offered{"enterFromBackground YES",
                                         "showAlertWithLink http://127.0.0.1/#/link/abc"};
  // The return itself is reported in both outcomes; only the second call depends on the guide.
  // Comparing whole vectors also rejects an extra or repeated call.
  EXPECT_EQ(offer->calls, c.offered ? offered : std::vector<std::string>{"enterFromBackground YES"});
  EXPECT_FALSE(delegate->isEnterFromBackgroud());
  PXDAutoCatchLinkAlertControl::setShared(nullptr);
}

// Step 5 with the guiding flag down is offered, step 4 is not, and a raised flag holds the offer
// back at step 6 as well as at step 5. The tests are named by index, such as Case3, since the
// descriptions hold spaces and commas that a test name may not have.
INSTANTIATE_TEST_SUITE_P(
    Guide, LinkOffer,
    testing::Values(OfferCase{"no pattern, guide over", false, 5, 5, false, true},
                    OfferCase{"no pattern, guide not over", false, 5, 4, false, false},
                    OfferCase{"no pattern, guide on screen", false, 5, 6, true, false},
                    OfferCase{"pattern, back soon, guide over", true, 30, 5, false, true},
                    OfferCase{"pattern, back soon, guide on screen", true, 30, 5, true, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LifecycleFixture, TheLockComesFirstAndTheKeptLinkGoesBackOnThePasteboard) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto offer = std::make_shared<RecordingLinkOffer>();
  offer->keptLink = "http://127.0.0.1/#/link/kept";
  PXDAutoCatchLinkAlertControl::setShared(offer);
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
  // A different text to start with, so the kept link can only be found afterwards if the return
  // wrote it over this one.
  ui::Pasteboard::generalPasteboard().setString("something else");

  // One second past the limit. The guide is over, so without the lock this return would have made
  // the offer.
  away(61);
  EXPECT_EQ(offer->calls, (std::vector<std::string>{"enterFromBackground YES", "dismissAlertKeepingLink"}));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>("http://127.0.0.1/#/link/kept"));
  EXPECT_TRUE(delegate->PXDLockVc());
  PXDAutoCatchLinkAlertControl::setShared(nullptr);
}

TEST_F(LifecycleFixture, ComingBackBeforeTheLockTakesTheRenameDialogAway) {
  // The guide is over before the documents tab shows (it would start it).
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto offer = std::make_shared<RecordingLinkOffer>();
  PXDAutoCatchLinkAlertControl::setShared(offer);
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  auto dialog = PXDMyDefineRenameView::init();
  // The dialog is also entered in the store, and that reference has to be gone after the return,
  // along with the views.
  store()->setSingleRenameView(dialog);
  dialog->createRenameView(delegate->window());
  // Without this check the expectations after the trip would also hold for a dialog that had never
  // been shown.
  ASSERT_TRUE(dialog->whiteView()->superview());

  // A pattern is stored, but 30 seconds do not bring the lock, so the dialog must go on a plain
  // return too.
  away(30);
  EXPECT_FALSE(dialog->whiteView()->superview());
  EXPECT_FALSE(delegate->window()->viewWithTag(RenameDialogCore::kCoverTag));
  EXPECT_FALSE(store()->singleRenameView());
  PXDAutoCatchLinkAlertControl::setShared(nullptr);
}

// The new generation's start registers the watcher itself: a return raises
// its card, and a lock coming first takes the card away and puts its link
// back on the pasteboard for the check after the unlock.
TEST_F(LifecycleFixture, TheStartRegistersTheWatcherWhoseCardTheLockPutsBack) {
  // Emptied before the launch, so whatever the slot holds afterwards was put there by the start.
  PXDAutoCatchLinkAlertControl::setShared(nullptr);
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto watcher = PXDAutoCatchLinkAlert::shareInstance();
  EXPECT_EQ(PXDAutoCatchLinkAlertControl::shared(), watcher);
  // The copied link begins with this configured prefix.
  store()->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", "corvane://link/"}});
  const std::string link = "corvane://link/Alice/Documents";
  ui::Pasteboard::generalPasteboard().setString(link);

  away(5);
  // The card is not expected straight after the return; the clock has to move on first, as away()
  // leaves delayed work pending.
  ns::Clock::advance(1);
  settle();
  auto card = watcher->bgView();
  ASSERT_TRUE(card && card->superview());
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>(""));

  // Saved only now, so the first trip raised the card with no lock in play and the second, of 61
  // seconds, brings the lock over it.
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  away(61);
  EXPECT_FALSE(card->superview());
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>(link));
  EXPECT_TRUE(delegate->PXDLockVc());
  // The watcher is a shared instance that this test does not own, so its alert and window are
  // closed and the queued work is run before the fixture goes down.
  watcher->dismissAlert(true);
  watcher->dismissWindow();
  ns::RunLoop::main().drain();
}

}  // namespace
