// The view tree: geometry, autoresizing, lazy layout, tags, hit testing,
// tree hooks and animations on the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

using ui::RectMake;

TEST(ViewGeometry, FrameBoundsCentreAndConversions) {
  auto root = ui::View::create(RectMake(0, 0, 320, 480));
  auto a = ui::View::create(RectMake(10, 20, 200, 300));
  auto b = ui::View::create(RectMake(5, 6, 50, 60));
  root->addSubview(a);
  a->addSubview(b);
  EXPECT_EQ(a->center(), ui::PointMake(110, 170));
  EXPECT_EQ(a->bounds(), RectMake(0, 0, 200, 300));
  EXPECT_EQ(b->convertPoint_toView({1, 2}, root.get()), ui::PointMake(16, 28));
  EXPECT_EQ(b->convertPoint_toView({1, 2}, nullptr), ui::PointMake(16, 28));
  EXPECT_EQ(root->convertRect_toView(RectMake(16, 28, 4, 4), b.get()), RectMake(1, 2, 4, 4));

  // A bounds origin (a scroll offset) moves what is inside.
  a->setBounds(RectMake(0, 100, 200, 300));
  EXPECT_EQ(a->frame(), RectMake(10, 20, 200, 300));
  EXPECT_EQ(b->convertPoint_toView({0, 0}, root.get()), ui::PointMake(15, -74));
  EXPECT_EQ(b->convertPoint_fromView({15, -74}, root.get()), ui::PointMake(0, 0));

  // A transform keeps the centre; the frame is the transformed box.
  a->setBounds(RectMake(0, 0, 200, 300));
  a->setTransform(ui::AffineTransform::scale(2, 2));
  EXPECT_EQ(a->frame(), RectMake(-90, -130, 400, 600));
  EXPECT_EQ(a->bounds().size, ui::SizeMake(200, 300));
  ui::Point p = b->convertPoint_toView({0, 0}, root.get());
  EXPECT_EQ(b->convertPoint_fromView(p, root.get()), ui::PointMake(0, 0));
}

TEST(ViewGeometry, AutoresizingMasksShareTheChange) {
  using M = ui::AutoresizingMask;
  struct Case {
    M mask;
    ui::Rect expected;
  } cases[] = {
      {M::None, RectMake(10, 10, 40, 20)},
      {M::FlexibleWidth, RectMake(10, 10, 140, 20)},
      {M::FlexibleLeftMargin, RectMake(110, 10, 40, 20)},
      {M::FlexibleWidth | M::FlexibleHeight, RectMake(10, 10, 140, 70)},
      {M::FlexibleTopMargin | M::FlexibleBottomMargin, RectMake(10, 10 + 50 * 10.0 / 80, 40, 20)},
      {M::FlexibleLeftMargin | M::FlexibleRightMargin, RectMake(10 + 100 * 10.0 / 60, 10, 40, 20)},
  };
  for (const auto& c : cases) {
    auto parent = ui::View::create(RectMake(0, 0, 100, 100));
    auto child = ui::View::create(RectMake(10, 10, 40, 20));
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame(RectMake(0, 0, 200, 150));
    ui::Rect f = child->frame();
    SCOPED_TRACE(static_cast<unsigned>(c.mask));
    EXPECT_NEAR(f.minX(), c.expected.minX(), 1e-9);
    EXPECT_NEAR(f.minY(), c.expected.minY(), 1e-9);
    EXPECT_NEAR(f.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(f.height(), c.expected.height(), 1e-9);
  }
}

class Counting : public ui::View {
 public:
  using View::View;
  int layouts = 0;
  std::vector<std::string>* hooks = nullptr;
  void layoutSubviews() override { ++layouts; }
  void willMoveToSuperview(ui::View* s) override { note(s ? "willMoveToSuperview" : "willMoveToSuperview(null)"); }
  void didMoveToSuperview() override { note("didMoveToSuperview"); }
  void willMoveToWindow(ui::Window* w) override { note(w ? "willMoveToWindow" : "willMoveToWindow(null)"); }
  void didMoveToWindow() override { note("didMoveToWindow"); }
  void note(const char* s) {
    if (hooks) hooks->push_back(s);
  }
};

TEST(ViewLayout, LayoutWaitsForTheRunLoopUnlessForced) {
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto v = std::make_shared<Counting>(RectMake(0, 0, 100, 100));
  window->addSubview(v);
  EXPECT_EQ(v->layouts, 0);
  ns::RunLoop::main().drain();
  EXPECT_EQ(v->layouts, 1);
  v->setNeedsLayout();
  v->setNeedsLayout();
  EXPECT_EQ(v->layouts, 1);
  ns::RunLoop::main().drain();
  EXPECT_EQ(v->layouts, 2) << "marks coalesce into one pass";
  v->setFrame(RectMake(0, 0, 100, 100));
  ns::RunLoop::main().drain();
  EXPECT_EQ(v->layouts, 2) << "the same size needs no layout";
  v->setFrame(RectMake(0, 0, 120, 100));
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 3);
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 3);

  auto loose = std::make_shared<Counting>(RectMake(0, 0, 10, 10));
  loose->setNeedsLayout();
  ns::RunLoop::main().drain();
  EXPECT_EQ(loose->layouts, 0) << "off screen, only a forced layout runs";
  loose->layoutIfNeeded();
  EXPECT_EQ(loose->layouts, 1);
}

class LayoutWatcher : public ui::ViewController {
 public:
  std::vector<std::string> log;
  void viewWillLayoutSubviews() override { log.push_back("will"); }
  void viewDidLayoutSubviews() override { log.push_back("did"); }
};

TEST(ViewLayout, ControllersHearAroundTheirViewsLayout) {
  auto window = std::make_shared<ui::Window>();
  auto vc = std::make_shared<LayoutWatcher>();
  window->setRootViewController(vc);
  window->makeKeyAndVisible();
  ns::RunLoop::main().drain();
  EXPECT_EQ(vc->log, (std::vector<std::string>{"will", "did"}));
  window->setFrame(RectMake(0, 0, 300, 400));
  ns::RunLoop::main().drain();
  EXPECT_EQ(vc->log.size(), 4u);
  EXPECT_EQ(vc->view()->frame(), RectMake(0, 0, 300, 400));
}

TEST(ViewTree, TagsHooksAndOrder) {
  std::vector<std::string> hooks;
  auto window = std::make_shared<ui::Window>();
  auto root = ui::View::create();
  auto a = ui::View::create();
  auto b = ui::View::create();
  auto c = std::make_shared<Counting>(RectMake(0, 0, 1, 1));
  a->setTag(7);
  b->setTag(8);
  c->setTag(8);
  window->addSubview(root);
  root->addSubview(a);
  root->addSubview(b);
  c->hooks = &hooks;
  a->addSubview(c);
  EXPECT_EQ(hooks, (std::vector<std::string>{"willMoveToSuperview", "willMoveToWindow", "didMoveToSuperview",
                                             "didMoveToWindow"}));
  EXPECT_EQ(root->viewWithTag(8), c) << "depth first, in subview order";
  EXPECT_EQ(root->viewWithTag(7), a);
  EXPECT_EQ(root->viewWithTag(9), nullptr);
  EXPECT_EQ(c->window(), window);
  EXPECT_TRUE(c->isDescendantOfView(root.get()));

  root->bringSubviewToFront(a);
  EXPECT_EQ(root->subviews().back(), a);
  root->insertSubview_belowSubview(b, a);
  EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{b, a}));
  b->addSubview(root);  // a cycle is refused
  EXPECT_EQ(root->superview(), window);

  hooks.clear();
  b->addSubview(c);  // moving keeps the window: no window hooks
  EXPECT_EQ(hooks, (std::vector<std::string>{"willMoveToSuperview", "didMoveToSuperview"}));
  hooks.clear();
  c->removeFromSuperview();
  EXPECT_EQ(hooks, (std::vector<std::string>{"willMoveToSuperview(null)", "willMoveToWindow(null)",
                                             "didMoveToSuperview", "didMoveToWindow"}));
  EXPECT_EQ(c->superview(), nullptr);
  EXPECT_EQ(c->window(), nullptr);
}

TEST(ViewTree, HitTestingSkipsWhatTakesNoTouches) {
  auto root = ui::View::create(RectMake(0, 0, 100, 100));
  auto under = ui::View::create(RectMake(0, 0, 100, 100));
  auto over = ui::View::create(RectMake(0, 0, 50, 50));
  root->addSubview(under);
  root->addSubview(over);
  EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), over);
  EXPECT_EQ(root->hitTest_withEvent({60, 60}, nullptr), under);
  over->setHidden(true);
  EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), under);
  over->setHidden(false);
  over->setUserInteractionEnabled(false);
  EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), under);
  over->setUserInteractionEnabled(true);
  over->setAlpha(0);
  EXPECT_EQ(root->hitTest_withEvent({10, 10}, nullptr), under);
  EXPECT_EQ(root->hitTest_withEvent({150, 10}, nullptr), nullptr);
  EXPECT_EQ(ui::Label::create()->className(), "Label");
}

TEST(ViewAnimation, CompletionsRunOnTheClockAndRemovalFollowsTheFade) {
  auto parent = ui::View::create(RectMake(0, 0, 100, 100));
  auto box = ui::View::create(RectMake(0, 0, 10, 10));
  parent->addSubview(box);
  std::vector<bool> finished;
  ui::View::animateWithDuration_animations_completion(
      0.3, [&] { box->setAlpha(0); },
      [&](bool f) {
        finished.push_back(f);
        box->removeFromSuperview();
      });
  EXPECT_EQ(box->alpha(), 0) << "changes apply at once";
  EXPECT_EQ(ui::View::pendingAnimationCount(), 1u);
  ns::RunLoop::main().drain();
  ns::Clock::advance(0.29);
  EXPECT_EQ(box->superview(), parent);
  ns::Clock::advance(0.02);
  EXPECT_EQ(finished, (std::vector<bool>{true}));
  EXPECT_EQ(box->superview(), nullptr);
  EXPECT_EQ(ui::View::pendingAnimationCount(), 0u);

  struct Case {
    double duration, delay;
    double ready;  // when the completion has run
  } cases[] = {{0, 0, 0}, {0.25, 0.5, 0.75}, {1, 0, 1}};
  for (const auto& c : cases) {
    int runs = 0;
    ui::View::animateWithDuration_delay_options_animations_completion(c.duration, c.delay,
                                                                      ui::ViewAnimationOptions::CurveEaseOut, nullptr,
                                                                      [&](bool) { ++runs; });
    EXPECT_EQ(runs, 0) << "never inside the call";
    if (c.ready > 0) {
      ns::Clock::advance(c.ready - 0.01);
      EXPECT_EQ(runs, 0) << c.duration << "+" << c.delay;
      ns::Clock::advance(0.02);
    } else {
      ns::RunLoop::main().drain();
    }
    EXPECT_EQ(runs, 1) << c.duration << "+" << c.delay;
  }

  // Without animations the completion comes on the next turn.
  int runs = 0;
  ui::View::performWithoutAnimation([&] {
    ui::View::animateWithDuration_animations_completion(5, nullptr, [&](bool) { ++runs; });
  });
  ns::RunLoop::main().drain();
  EXPECT_EQ(runs, 1);
}

}  // namespace
