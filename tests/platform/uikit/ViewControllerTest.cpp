// Presentation, dismissal and containment: callbacks and completions arrive
// once each, in the platform's order, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

using Log = std::vector<std::string>;

// Writes its callbacks as "name.event" into a log that the recorders of a test share, so the order
// between different controllers can be checked, not just the order within one.
class Recorder : public ui::ViewController {
 public:
  Recorder(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}
  void viewDidLoad() override { add("didLoad"); }
  void viewWillAppear(bool) override { add("willAppear"); }
  void viewDidAppear(bool) override { add("didAppear"); }
  void viewWillDisappear(bool) override { add("willDisappear"); }
  void viewDidDisappear(bool) override { add("didDisappear"); }
  // Only whether there is a parent is logged: a null pointer means the controller is leaving its
  // parent.
  void willMoveToParentViewController(ui::ViewController* p) override { add(p ? "willMoveTo" : "willMoveToNull"); }
  void didMoveToParentViewController(ui::ViewController* p) override { add(p ? "didMoveTo" : "didMoveToNull"); }
  void add(const std::string& what) { log_->push_back(name_ + "." + what); }

 private:
  std::string name_;
  std::shared_ptr<Log> log_;
};

class PresentationTest : public testing::Test {
 protected:
  // Puts A on screen as the root and then clears the log, so a test starts with A shown and none
  // of its first callbacks recorded.
  void SetUp() override {
    window = std::make_shared<ui::Window>();
    a = std::make_shared<Recorder>("A", log);
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    ns::RunLoop::main().drain();
    log->clear();
  }
  std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, log); }
  // Asks isViewLoaded first because view() loads a missing view, and the check itself would then
  // add a didLoad to the log.
  bool inWindow(const std::shared_ptr<ui::ViewController>& vc) {
    return vc->isViewLoaded() && vc->view()->window() == window;
  }
  // Lets `seconds` pass and runs what fell due.
  static void pass(double seconds) {
    // The clock has to move before the drain, or the work due in that time would not be due yet.
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
  // Empties the log as it returns it, so an expectation covers just what happened since the last
  // take.
  Log take() {
    Log out = *log;
    log->clear();
    return out;
  }

  // Created with the fixture, before SetUp hands it to A.
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Recorder> a;
};

TEST_F(PresentationTest, RootAppearsWhenTheWindowIsShown) {
  auto w = std::make_shared<ui::Window>();
  auto root = make("R");
  w->setRootViewController(root);
  EXPECT_EQ(take(), (Log{"R.didLoad"}));  // the window takes its view at once
  w->makeKeyAndVisible();
  // Both callbacks arrive inside makeKeyAndVisible, without a drain of the run loop.
  EXPECT_EQ(take(), (Log{"R.willAppear", "R.didAppear"}));
  EXPECT_TRUE(w->isKeyWindow());
  EXPECT_EQ(root->view()->superview(), w);
  EXPECT_EQ(root->view()->frame(), w->bounds());
}

// presenterCovered is the expected outcome: whether the presenter leaves the screen and so gets
// appearance callbacks of its own.
struct StyleCase {
  ui::ModalPresentationStyle style;
  bool animated;
  bool presenterCovered;
};

class PresentationStyleTest : public PresentationTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(PresentationStyleTest, PresentAndDismissInOrder) {
  const StyleCase& c = GetParam();
  auto b = make("B");
  b->setModalPresentationStyle(c.style);
  // The counters show that a completion runs once, and the log shows where it falls among the
  // callbacks.
  int presented = 0, dismissed = 0;
  a->presentViewController_animated_completion(b, c.animated, [&] {
    ++presented;
    log->push_back("presented");
  });
  // The links exist at once; the will-callbacks ran inside the call.
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), a);
  EXPECT_TRUE(b->isBeingPresented());
  // The new view is loaded first. A covered presenter then hears that it will disappear before the
  // new screen hears that it will appear.
  Log will = c.presenterCovered ? Log{"B.didLoad", "A.willDisappear", "B.willAppear"} : Log{"B.didLoad", "B.willAppear"};
  EXPECT_EQ(take(), will);
  EXPECT_TRUE(inWindow(b));

  if (c.animated) {
    ns::RunLoop::main().drain();
    // Half the duration must finish nothing. The full one after it brings the total to one and a
    // half, well past the end.
    pass(ui::ViewController::kTransitionDuration / 2);
    EXPECT_EQ(take(), (Log{})) << "nothing ends before the transition has taken its time";
    pass(ui::ViewController::kTransitionDuration);
  } else {
    // Even without animation the did-callbacks and the completion wait for the run loop; the take
    // above found only the will-callbacks.
    ns::RunLoop::main().drain();
  }
  // The arriving screen reports before the leaving one, and the completion comes last, when both
  // have settled.
  Log did = c.presenterCovered ? Log{"B.didAppear", "A.didDisappear", "presented"} : Log{"B.didAppear", "presented"};
  EXPECT_EQ(take(), did);
  EXPECT_EQ(presented, 1);
  EXPECT_FALSE(b->isBeingPresented());
  EXPECT_EQ(inWindow(a), !c.presenterCovered) << "a full-screen presentation takes the presenter off screen";

  // Dismissing from the presented screen asks its presenter.
  b->dismissViewControllerAnimated_completion(c.animated, [&] {
    ++dismissed;
    log->push_back("dismissed");
  });
  will = c.presenterCovered ? Log{"B.willDisappear", "A.willAppear"} : Log{"B.willDisappear"};
  EXPECT_EQ(take(), will);
  // The presenter's view is back in the window within the call, before the transition has run, so
  // it can be seen behind the leaving screen.
  EXPECT_TRUE(inWindow(a));
  // Twice the duration is enough for the animated cases, and the others need only the drain.
  pass(ui::ViewController::kTransitionDuration * 2);
  did = c.presenterCovered ? Log{"A.didAppear", "B.didDisappear", "dismissed"} : Log{"B.didDisappear", "dismissed"};
  EXPECT_EQ(take(), did);
  EXPECT_EQ(dismissed, 1);
  // The dismissal must not run the presentation's completion a second time.
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  EXPECT_FALSE(inWindow(b));
  EXPECT_EQ(a->view()->superview(), window);
  // Just A's view is left; a wrapper view left behind by the presentation would show up in this
  // count.
  EXPECT_EQ(window->subviews().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PresentationStyleTest,
    testing::Values(StyleCase{ui::ModalPresentationStyle::FullScreen, true, true},
                    StyleCase{ui::ModalPresentationStyle::FullScreen, false, true},
                    StyleCase{ui::ModalPresentationStyle::OverFullScreen, true, false},
                    // A phone shows a form sheet full screen.
                    StyleCase{ui::ModalPresentationStyle::FormSheet, false, true}),
    [](const testing::TestParamInfo<StyleCase>& info) {
      // Builds the test names, such as "FullScreenAnimated". Any style other than the first two
      // gets the form sheet's name, so a new style needs a branch here, or its name could clash
      // with an existing one, which googletest rejects.
      const char* style = info.param.style == ui::ModalPresentationStyle::FullScreen       ? "FullScreen"
                          : info.param.style == ui::ModalPresentationStyle::OverFullScreen ? "OverFullScreen"
                                                                                          : "FormSheetOnPhone";
      return std::string(style) + (info.param.animated ? "Animated" : "AtOnce");
    });

TEST_F(PresentationTest, PresentingWhileAlreadyPresentingIsRefused) {
  auto b = make("B");
  auto c = make("C");
  a->presentViewController_animated_completion(b, false, nullptr);
  ns::RunLoop::main().drain();
  take();
  bool ran = false;
  a->presentViewController_animated_completion(c, false, [&] { ran = true; });
  // A whole second passes, so a completion that came late would be caught too.
  pass(1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(c->presentingViewController(), nullptr);
  // The refusal comes before the view is loaded, so the refused controller is left untouched and
  // can be presented by B below.
  EXPECT_FALSE(c->isViewLoaded());
  EXPECT_EQ(take(), (Log{}));

  // Presenting from the presented screen stacks on top.
  b->presentViewController_animated_completion(c, false, [&] { ran = true; });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(ran);
  EXPECT_EQ(b->presentedViewController(), c);
  // The search follows the links from A through B to C, and the window gives the same answer from
  // its root.
  EXPECT_EQ(a->topPresentedViewController(), c);
  EXPECT_EQ(window->topViewController(), c);
}

TEST_F(PresentationTest, DismissAskedDuringThePresentationHappensAfterIt) {
  auto b = make("B");
  a->presentViewController_animated_completion(b, true, [&] { log->push_back("presented"); });
  // Asked before the clock has moved, so the presentation is still running and the dismissal has
  // to wait for it.
  a->dismissViewControllerAnimated_completion(true, [&] { log->push_back("dismissed"); });
  // Drops the presentation's will-callbacks, so the list below starts at its end.
  take();
  // One pass for each transition: the first finishes the presentation and the second the dismissal
  // that waited for it.
  pass(ui::ViewController::kTransitionDuration);
  pass(ui::ViewController::kTransitionDuration);
  EXPECT_EQ(take(), (Log{"B.didAppear", "A.didDisappear", "presented", "B.willDisappear", "A.willAppear",
                         "A.didAppear", "B.didDisappear", "dismissed"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, DismissingTheBottomOfAChainTakesAllOfIt) {
  auto b = make("B");
  auto c = make("C");
  a->presentViewController_animated_completion(b, false, nullptr);
  ns::RunLoop::main().drain();
  b->presentViewController_animated_completion(c, false, nullptr);
  ns::RunLoop::main().drain();
  EXPECT_EQ(take(), (Log{"B.didLoad", "A.willDisappear", "B.willAppear", "B.didAppear", "A.didDisappear",
                         "C.didLoad", "B.willDisappear", "C.willAppear", "C.didAppear", "B.didDisappear"}));
  int done = 0;
  // Asking A, at the bottom, removes both B and C with one completion.
  a->dismissViewControllerAnimated_completion(true, [&] { ++done; });
  // B is off screen under C: only the shown screens hear of it.
  EXPECT_EQ(take(), (Log{"C.willDisappear", "A.willAppear"}));
  pass(1);
  EXPECT_EQ(take(), (Log{"A.didAppear", "C.didDisappear"}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(inWindow(b));
  EXPECT_FALSE(inWindow(c));
  // The link from B to C is cleared as well, although only A was asked to dismiss.
  EXPECT_EQ(b->presentedViewController(), nullptr);
  EXPECT_EQ(window->topViewController(), a);
}

TEST_F(PresentationTest, DismissWithNothingPresentedStillCompletes) {
  int done = 0;
  // A caller may do its next step in the completion, so it has to run even when there is nothing
  // to dismiss. No screen gets a callback.
  a->dismissViewControllerAnimated_completion(true, [&] { ++done; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(take(), (Log{}));
}

TEST_F(PresentationTest, PresentingFromAScreenOffTheWindowIsRefused) {
  auto loose = make("L");
  auto b = make("B");
  bool ran = false;
  // The view of this controller was never put into a window, so there is nowhere to present. The
  // call is refused and its completion doesn't run.
  loose->presentViewController_animated_completion(b, false, [&] { ran = true; });
  pass(1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(loose->presentedViewController(), nullptr);
}

TEST_F(PresentationTest, ChildOfAShownParentAppearsAndDisappearsWithItsView) {
  auto child = make("C");
  // addChildViewController sends willMoveTo by itself, and adding the view to a parent on screen
  // makes the child appear at once. The closing didMoveTo has to be sent by the caller.
  a->addChildViewController(child);
  a->view()->addSubview(child->view());
  child->didMoveToParentViewController(a.get());
  EXPECT_EQ(take(), (Log{"C.willMoveTo", "C.didLoad", "C.willAppear", "C.didAppear", "C.didMoveTo"}));
  EXPECT_EQ(child->parentViewController(), a);

  // The child follows its parent off and on screen.
  auto b = make("B");
  a->presentViewController_animated_completion(b, false, nullptr);
  ns::RunLoop::main().drain();
  // In both phases the parent is told before its child, and the child gets callbacks though only
  // its parent was covered.
  EXPECT_EQ(take(), (Log{"B.didLoad", "A.willDisappear", "C.willDisappear", "B.willAppear", "B.didAppear",
                         "A.didDisappear", "C.didDisappear"}));
  a->dismissViewControllerAnimated_completion(false, nullptr);
  ns::RunLoop::main().drain();
  EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear", "C.willAppear", "A.didAppear", "C.didAppear",
                         "B.didDisappear"}));

  // Leaving mirrors joining: the caller sends the will-call, removing the view brings both
  // disappear callbacks, and removeFromParentViewController sends didMoveToNull by itself.
  child->willMoveToParentViewController(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  EXPECT_EQ(take(), (Log{"C.willMoveToNull", "C.willDisappear", "C.didDisappear", "C.didMoveToNull"}));
  EXPECT_TRUE(a->childViewControllers().empty());
}

TEST_F(PresentationTest, ReplacingTheRootMovesTheAppearance) {
  auto r = make("R");
  window->setRootViewController(r);
  // The old root is gone completely before the new one even loads its view, and all of it happens
  // inside the call, with no drain.
  EXPECT_EQ(take(), (Log{"A.willDisappear", "A.didDisappear", "R.didLoad", "R.willAppear", "R.didAppear"}));
  EXPECT_FALSE(inWindow(a));
  EXPECT_TRUE(inWindow(r));
}

TEST_F(PresentationTest, TitleReachesTheNavigationItem) {
  // One title feeds both bar items, and they exist although A is in neither a navigation nor a tab
  // bar controller.
  a->setTitle("Files");
  EXPECT_EQ(a->navigationItem()->title(), "Files");
  EXPECT_EQ(a->tabBarItem()->title(), "Files");
}

}  // namespace
