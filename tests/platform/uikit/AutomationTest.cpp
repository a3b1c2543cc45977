// Driving a screen through Automation: finding, tapping, gestures, controls,
// bars, going back, the text tree and script commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ToolBar.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/support/TempDir.h"

namespace {

using ui::Automation;
using ui::AutomationError;
using ui::RectMake;
using ui::ViewQuery;

// The system's screens are controllers with member-function actions.
class Screen : public ui::ViewController {
 public:
  std::vector<std::string> log;
  void viewDidLoad() override {
    auto v = view();
    title = ui::Label::create(RectMake(20, 40, 200, 21));
    title->setText("Documents");
    v->addSubview(title);
    ok = ui::Button::buttonWithType(ui::ButtonType::System);
    ok->setFrame(RectMake(20, 80, 100, 44));
    ok->setTitle_forState("OK", ui::ControlState::Normal);
    ok->setTag(12);
    v->addSubview(ok);
    hidden = ui::Button::buttonWithType(ui::ButtonType::Custom);
    hidden->setTitle_forState("Secret", ui::ControlState::Normal);
    hidden->setHidden(true);
    v->addSubview(hidden);
    off = ui::Button::create(RectMake(20, 130, 100, 44));
    off->setTitle_forState("Later", ui::ControlState::Normal);
    off->setEnabled(false);
    v->addSubview(off);
    card = ui::View::create(RectMake(20, 200, 200, 100));
    card->setAccessibilityIdentifier("card");
    caption = ui::Label::create(RectMake(10, 10, 100, 20));
    caption->setText("Tap me");
    card->addSubview(caption);
    v->addSubview(card);
  }
  void tapped(std::shared_ptr<ui::Button> sender) {
    log.push_back("tapped " + sender->currentTitle() + (sender->isHighlighted() ? " highlighted" : ""));
  }
  void touched() { log.push_back("touched"); }
  void cardTapped(std::shared_ptr<ui::GestureRecognizer> g) {
    ui::Point p = g->locationInView(card.get());
    log.push_back("card " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  void touchesEnded_withEvent(const ui::TouchSet&, const ui::Event*) override { log.push_back("touches"); }

  std::shared_ptr<ui::Label> title, caption;
  std::shared_ptr<ui::Button> ok, hidden, off;
  std::shared_ptr<ui::View> card;
};

class AutomationTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<ui::Window>();
    screen = std::make_shared<Screen>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->ok->addTarget_action_forControlEvents(screen, &Screen::tapped, ui::ControlEvents::TouchUpInside,
                                                  "tapped:");
    screen->ok->addTarget_action_forControlEvents(screen, &Screen::touched, ui::ControlEvents::TouchDown);
    Automation::settle();
  }
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Screen> screen;
};

TEST_F(AutomationTest, FindsByTextIdentifierTagClassAndPath) {
  EXPECT_EQ(Automation::find(ViewQuery::text("Documents")), screen->title);
  EXPECT_EQ(Automation::find(ViewQuery::text("OK")), screen->ok) << "a button by its title";
  EXPECT_EQ(Automation::find(ViewQuery::identifier("card")), screen->card);
  EXPECT_EQ(Automation::find(ViewQuery::withTag(12)), screen->ok);
  EXPECT_EQ(Automation::find(ViewQuery::parse("tag:12")), screen->ok);
  EXPECT_EQ(Automation::find(ViewQuery::parse("class:Label")), screen->caption) << "front-most first";
  EXPECT_EQ(Automation::find(ViewQuery::parse("class:Label#1")), screen->title);
  EXPECT_EQ(Automation::find(ViewQuery::parse("class:Screen")), screen->view()) << "a screen by its controller";
  EXPECT_EQ(Automation::find(ViewQuery::parse("path:0/0/3/0")), screen->caption);
  EXPECT_EQ(Automation::find(ViewQuery::parse("path:0")), window);
  EXPECT_EQ(Automation::findOrNull(ViewQuery::text("Secret")), nullptr) << "hidden views are not on screen";
  EXPECT_EQ(Automation::findOrNull(ViewQuery::parse("path:0/9")), nullptr);
  try {
    Automation::find(ViewQuery::text("Nope"));
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Nope\""), std::string::npos) << e.what();
  }
  EXPECT_THROW(ViewQuery::parse("tag:x"), AutomationError);
  EXPECT_EQ(Automation::findAs<ui::Button>(ViewQuery::withTag(12)), screen->ok);
  EXPECT_THROW(Automation::findAs<ui::Switch>(ViewQuery::withTag(12)), AutomationError);
}

TEST_F(AutomationTest, TappingRunsTheControlsActionsOnceWithItsState) {
  Automation::tap(ViewQuery::text("OK"));
  EXPECT_EQ(screen->log, (std::vector<std::string>{"touched", "tapped OK"}));
  EXPECT_FALSE(screen->ok->isHighlighted());
  EXPECT_EQ(screen->ok->actionsForTarget_forControlEvent(screen.get(), ui::ControlEvents::TouchUpInside),
            (std::vector<std::string>{"tapped:"}));

  // Actions of a target that is gone are skipped; removed ones too.
  auto other = std::make_shared<Screen>();
  screen->ok->addTarget_action_forControlEvents(other, &Screen::touched, ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(screen->ok->allTargets().size(), 2u);
  other.reset();
  EXPECT_EQ(screen->ok->allTargets().size(), 1u);
  screen->ok->removeTarget_action_forControlEvents(screen.get(), "", ui::ControlEvents::TouchDown);
  screen->log.clear();
  Automation::tap(screen->ok);
  EXPECT_EQ(screen->log, (std::vector<std::string>{"tapped OK"}));
}

TEST_F(AutomationTest, TappingRefusesWhatAPersonCouldNotTap) {
  struct Case {
    std::function<ui::ViewPtr()> view;
    const char* reason;
  } cases[] = {
      {[&] { return screen->hidden; }, "not shown"},
      {[&] { return screen->off; }, "disabled"},
      {[&] {
         // A button in a container that takes no touches cannot be reached.
         auto inner = ui::Button::create(RectMake(100, 50, 40, 40));
         inner->setTitle_forState("Inner", ui::ControlState::Normal);
         screen->card->addSubview(inner);
         screen->card->setUserInteractionEnabled(false);
         return inner;
       },
       "takes no touches"},
  };
  for (const auto& c : cases) {
    try {
      Automation::tap(c.view());
      FAIL() << c.reason;
    } catch (const AutomationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(screen->log.empty());
}

// A view that tracks the finger itself, in its own coordinates.
class TouchPad : public ui::View {
 public:
  using ui::View::View;
  std::vector<std::string> log;
  void touchesBegan_withEvent(const ui::TouchSet& t, const ui::Event*) override { note("began", t); }
  void touchesMoved_withEvent(const ui::TouchSet& t, const ui::Event*) override { note("moved", t); }
  void touchesEnded_withEvent(const ui::TouchSet& t, const ui::Event*) override { note("ended", t); }

 private:
  void note(const char* phase, const ui::TouchSet& t) {
    ui::Point p = t.front()->locationInView(this);
    log.push_back(std::string(phase) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
};

// What a finger on the OK button's middle meets, front-most window first.
// Each case puts something in the way (or near it) and says whether the tap
// still reaches the button, or what the refusal names.
TEST_F(AutomationTest, ATapGoesWhereAFingerWouldGo) {
  struct Case {
    const char* name;
    std::function<void(Screen&, std::vector<std::shared_ptr<ui::Window>>&)> scene;
    const char* refusal;  // nullptr: the tap reaches the button
  };
  const ui::Rect okFrame = screen->ok->frame();
  auto coverOf = [](ui::Rect frame, const char* id) {
    auto v = ui::View::create(frame);
    v->setAccessibilityIdentifier(id);
    return v;
  };
  const Case cases[] = {
      {"nothing in the way", [](Screen&, auto&) {}, nullptr},
      {"a view over all of it",
       [&](Screen& s, auto&) { s.view()->addSubview(coverOf(okFrame.insetBy(-5, -5), "cover")); },
       "covered by View id=cover in <Screen>"},
      {"a view over its left half: the finger finds the right half",
       [&](Screen& s, auto&) {
         s.view()->addSubview(coverOf(ui::RectMake(okFrame.minX(), okFrame.minY(), okFrame.width() / 2, okFrame.height()), "half"));
       },
       nullptr},
      {"a hidden view over it",
       [&](Screen& s, auto&) {
         auto v = coverOf(okFrame, "hidden");
         v->setHidden(true);
         s.view()->addSubview(v);
       },
       nullptr},
      {"a view of alpha 0.005 over it",
       [&](Screen& s, auto&) {
         auto v = coverOf(okFrame, "clear");
         v->setAlpha(0.005);
         s.view()->addSubview(v);
       },
       nullptr},
      {"a view of alpha 0.02 over it",
       [&](Screen& s, auto&) {
         auto v = coverOf(okFrame, "faint");
         v->setAlpha(0.02);
         s.view()->addSubview(v);
       },
       "covered by View id=faint"},
      {"a view that takes no touches, with a subview that would, over it",
       [&](Screen& s, auto&) {
         auto v = coverOf(okFrame, "glass");
         v->setUserInteractionEnabled(false);
         v->addSubview(coverOf(ui::RectMake(0, 0, okFrame.width(), okFrame.height()), "inner"));
         s.view()->addSubview(v);
       },
       nullptr},
      {"a subview over it that lies outside its own superview's bounds",
       [&](Screen& s, auto&) {
         // It draws there (no clipping) but takes no touch there.
         auto holder = coverOf(ui::RectMake(okFrame.maxX() + 10, okFrame.minY(), 10, 10), "holder");
         holder->addSubview(coverOf(ui::RectMake(-okFrame.width() - 20, -5, okFrame.width() + 20, okFrame.height() + 10), "spill"));
         s.view()->addSubview(holder);
       },
       nullptr},
      {"the button itself outside its container's bounds",
       [&](Screen& s, auto&) {
         auto box = coverOf(ui::RectMake(okFrame.minX(), okFrame.minY(), 10, 10), "box");
         s.view()->addSubview(box);
         s.ok->removeFromSuperview();
         s.ok->setFrame(ui::RectMake(20, 20, okFrame.width(), okFrame.height()));
         box->addSubview(s.ok);
       },
       "outside the bounds"},
      {"the button half outside its container: the part inside takes it",
       [&](Screen& s, auto&) {
         auto box = coverOf(ui::RectMake(okFrame.minX(), okFrame.minY(), okFrame.width() / 2, okFrame.height()), "box");
         s.view()->addSubview(box);
         s.ok->removeFromSuperview();
         s.ok->setFrame(ui::RectMake(0, 0, okFrame.width(), okFrame.height()));
         box->addSubview(s.ok);
       },
       nullptr},
      {"a window shown over the screen's",
       [&](Screen&, auto& windows) {
         auto top = std::make_shared<ui::Window>();
         auto other = std::make_shared<ui::ViewController>();
         top->setRootViewController(other);
         top->setHidden(false);
         windows.push_back(top);
       },
       "covered by View <ViewController>"},
      {"a small window beside the button",
       [&](Screen&, auto& windows) {
         auto top = std::make_shared<ui::Window>(ui::RectMake(0, 300, 100, 100));
         top->setHidden(false);
         windows.push_back(top);
       },
       nullptr},
      {"a small window over the button",
       [&](Screen&, auto& windows) {
         auto top = std::make_shared<ui::Window>(okFrame.insetBy(-2, -2));
         top->setHidden(false);
         windows.push_back(top);
       },
       "covered by Window"},
      {"a hidden window over the screen's",
       [&](Screen&, auto& windows) {
         auto top = std::make_shared<ui::Window>();
         top->setRootViewController(std::make_shared<ui::ViewController>());
         windows.push_back(top);
       },
       nullptr},
      {"a window of a lower level shown later",
       [&](Screen&, auto& windows) {
         auto under = std::make_shared<ui::Window>();
         under->setWindowLevel(-1);
         under->setRootViewController(std::make_shared<ui::ViewController>());
         under->setHidden(false);
         windows.push_back(under);
       },
       nullptr},
      {"an alert over the windows",
       [&](Screen&, auto&) {
         auto alert = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
             "提示", "Delete?", {}, "取消", {"删除"});
         alert->show();
         Automation::finishAnimations();
       },
       "covered by AlertBackdropView"},
      {"the keyboard up: touches outside its keys pass",
       [&](Screen&, auto&) { ui::Application::sharedApplication().showKeyboard(); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::vector<std::shared_ptr<ui::Window>> windows;
    c.scene(*screen, windows);
    Automation::settle();
    std::string refused;
    try {
      Automation::tap(screen->ok);
    } catch (const AutomationError& e) {
      refused = e.what();
    }
    if (c.refusal) {
      EXPECT_NE(refused.find(c.refusal), std::string::npos) << refused;
      EXPECT_TRUE(screen->log.empty());
    } else {
      EXPECT_EQ(refused, "");
      EXPECT_EQ(screen->log, (std::vector<std::string>{"touched", "tapped OK"}));
    }
    EXPECT_EQ(Automation::coveringView(screen->ok) == nullptr, c.refusal == nullptr || std::string(c.refusal).find("outside") != std::string::npos);
    // What this case showed goes.
    if (auto box = ui::ListAutomation::alertButtonTitles(); !box.empty()) ui::ListAutomation::pickAlertButton("取消");
    ui::Application::sharedApplication().hideKeyboard();
    for (auto& w : windows) w->setHidden(true);
    window->setHidden(true);
    Automation::finishAnimations();
  }
}

// Every kind of gesture refuses a target that something covers, and says
// what covers it; with the cover gone each reaches its target.
TEST_F(AutomationTest, EveryGestureRefusesACoveredTarget) {
  auto v = screen->view();
  auto field = ui::TextField::create(RectMake(20, 330, 200, 30));
  field->setAccessibilityIdentifier("field");
  auto sw = ui::Switch::create(RectMake(250, 80, 0, 0));
  sw->setAccessibilityIdentifier("switch");
  auto seg = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"List", "Grid"});
  seg->setFrame(RectMake(20, 380, 200, 30));
  seg->setAccessibilityIdentifier("segments");
  auto slider = ui::Slider::create(RectMake(20, 420, 200, 31));
  slider->setAccessibilityIdentifier("slider");
  auto pad = std::make_shared<TouchPad>(RectMake(20, 460, 200, 100));
  pad->setAccessibilityIdentifier("pad");
  auto sv = ui::ScrollView::create(RectMake(240, 130, 120, 60));
  sv->setContentSize({200, 400});
  sv->setAccessibilityIdentifier("scroller");
  int swipes = 0, presses = 0;
  auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
  swipe->setDirection(ui::SwipeGestureRecognizerDirection::Left);
  swipe->addAction([&](const auto&) { ++swipes; });
  screen->card->addGestureRecognizer(swipe);
  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  press->addAction([&](const auto& g) {
    if (g->state() == ui::GestureRecognizerState::Began) ++presses;
  });
  screen->card->addGestureRecognizer(press);
  for (const ui::ViewPtr& c : std::initializer_list<ui::ViewPtr>{field, sw, seg, slider, pad, sv}) v->addSubview(c);
  Automation::settle();

  // One full-screen view over all of them, then none.
  auto cover = ui::View::create(v->bounds());
  cover->setAccessibilityIdentifier("sheet");
  v->addSubview(cover);
  Automation::settle();
  const char* commands[] = {"tap OK",          "longpress id:card",   "swipe id:card left", "drag id:pad 10,10 50,50",
                            "type id:field x", "toggle id:switch",    "segment id:segments 1",
                            "slide id:slider 0.5", "scroll id:scroller 0 50", "pan id:card 10 0"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    try {
      Automation::runCommand(command);
      ADD_FAILURE() << "reached through the cover";
    } catch (const AutomationError& e) {
      EXPECT_NE(std::string(e.what()).find("covered by View id=sheet"), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(screen->log.empty());
  EXPECT_EQ(swipes + presses, 0);
  EXPECT_TRUE(pad->log.empty());
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(seg->selectedSegmentIndex(), -1);
  EXPECT_EQ(sv->contentOffset().y, 0);

  cover->removeFromSuperview();
  Automation::settle();
  // (The card takes no pan: that one only shows the cover is asked first.)
  for (const char* command : commands) {
    if (std::string(command) != "pan id:card 10 0") {
      EXPECT_NO_THROW(Automation::runCommand(command)) << command;
    }
  }
  EXPECT_EQ(screen->log, (std::vector<std::string>{"touched", "tapped OK"}));
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(pad->log.empty());
  EXPECT_EQ(field->text(), "x");
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  EXPECT_GT(sv->contentOffset().y, 0);

  // The field edits now: the keys reach it whatever lies over it, but a
  // tap on a covered field that does not edit starts nothing.
  ASSERT_TRUE(field->isFirstResponder());
  auto over = ui::View::create(field->frame());
  over->setAccessibilityIdentifier("lid");
  v->addSubview(over);
  Automation::settle();
  EXPECT_EQ(Automation::typeText("y"), 1u);
  EXPECT_EQ(field->text(), "xy");
  Automation::dismissKeyboard();
  EXPECT_THROW(Automation::typeText(field, "z"), AutomationError);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->text(), "xy");
}

TEST_F(AutomationTest, ADragMovesOneFingerAlongThePath) {
  auto pad = std::make_shared<TouchPad>(RectMake(20, 320, 200, 200));
  pad->setAccessibilityIdentifier("pad");
  screen->view()->addSubview(pad);
  auto label = ui::Label::create(RectMake(0, 0, 50, 20));
  label->setText("on the pad");
  pad->addSubview(label);
  Automation::settle();

  Automation::drag(pad, {{10, 10}, {60, 15}, {120, 180}});
  EXPECT_EQ(pad->log, (std::vector<std::string>{"began 10,10", "moved 60,15", "moved 120,180", "ended 120,180"}));

  // A label takes no touches: they go to the pad, at the label's points.
  pad->log.clear();
  Automation::runCommand("drag \"on the pad\" 5,5 40,8");
  EXPECT_EQ(pad->log, (std::vector<std::string>{"began 5,5", "moved 40,8", "ended 40,8"}));

  pad->log.clear();
  EXPECT_THROW(Automation::runCommand("drag id:pad 5;5"), AutomationError);
  EXPECT_THROW(Automation::runCommand("drag id:pad"), AutomationError);
  EXPECT_THROW(Automation::drag(pad, {}), AutomationError);
  EXPECT_TRUE(pad->log.empty());
}

TEST_F(AutomationTest, TouchesGoToTheRecogniserOrUpTheResponderChain) {
  // No recogniser: the label takes no touches, its card passes them up to
  // the screen.
  Automation::tap(ViewQuery::text("Tap me"));
  EXPECT_EQ(screen->log, (std::vector<std::string>{"touches"}));
  screen->log.clear();

  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget_action(screen, &Screen::cardTapped);
  screen->card->addGestureRecognizer(tap);
  Automation::tap(ViewQuery::text("Tap me"));
  EXPECT_EQ(screen->log, (std::vector<std::string>{"card 60,20"})) << "at the middle of what was tapped";
  EXPECT_EQ(tap->view(), screen->card);

  screen->log.clear();
  tap->setEnabled(false);
  Automation::tap(ViewQuery::text("Tap me"));
  EXPECT_EQ(screen->log, (std::vector<std::string>{"touches"}));
  EXPECT_THROW(Automation::doubleTap(screen->caption), AutomationError);

  auto twice = std::make_shared<ui::TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  int doubles = 0;
  twice->addAction([&](const auto& g) {
    EXPECT_EQ(g->state(), ui::GestureRecognizerState::Ended);
    ++doubles;
  });
  screen->card->addGestureRecognizer(twice);
  Automation::doubleTap(screen->caption);
  EXPECT_EQ(doubles, 1);

  auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
  swipe->setDirection(ui::SwipeGestureRecognizerDirection::Left);
  int swipes = 0;
  swipe->addAction([&](const auto&) { ++swipes; });
  screen->card->addGestureRecognizer(swipe);
  Automation::swipe(screen->card, ui::SwipeGestureRecognizerDirection::Left);
  EXPECT_EQ(swipes, 1);
  EXPECT_THROW(Automation::swipe(screen->card, ui::SwipeGestureRecognizerDirection::Right), AutomationError);

  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  std::vector<std::string> states;
  pan->addAction([&](const std::shared_ptr<ui::GestureRecognizer>& g) {
    auto p = std::static_pointer_cast<ui::PanGestureRecognizer>(g);
    ui::Point t = p->translationInView(screen->card.get());
    states.push_back(std::to_string(int(g->state())) + ":" + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)));
  });
  screen->card->addGestureRecognizer(pan);
  Automation::pan(screen->card, {30, -10});
  EXPECT_EQ(states, (std::vector<std::string>{"1:0,0", "2:30,-10", "3:30,-10"}));
}

// A finger aimed at a container lands on its middle and touches what lies
// on top there: the deepest view that takes touches, from which they go up
// the responder chain (here to the screen, which notes "touches").
// Each case fills a fresh container and says where a tap goes.
TEST_F(AutomationTest, ATapAimedAtAContainerTouchesWhatLiesOnTopWhereTheFingerLands) {
  auto button = [](const char* title, ui::Rect frame, std::vector<std::string>& log) {
    auto b = ui::Button::create(frame);
    b->setTitle_forState(title, ui::ControlState::Normal);
    b->addAction_forControlEvents([&log, title](const auto&) { log.push_back(std::string("button ") + title); },
                                  ui::ControlEvents::TouchUpInside);
    return b;
  };
  const ui::Rect middle = RectMake(50, 50, 100, 100);  // of a 200-point box
  struct Case {
    const char* name;
    std::function<void(ui::View& box, std::vector<std::string>& log)> fill;
    std::vector<std::string> touched;
  } cases[] = {
      {"a button over the middle", [&](ui::View& box, auto& log) { box.addSubview(button("Inner", middle, log)); },
       {"button Inner"}},
      {"a button inside a plain view inside the box",
       [&](ui::View& box, auto& log) {
         auto panel = ui::View::create(middle);
         panel->addSubview(button("Deep", RectMake(0, 0, 100, 100), log));
         box.addSubview(panel);
       },
       {"button Deep"}},
      {"a label, which takes no touches",
       [&](ui::View& box, auto&) {
         auto label = ui::Label::create(middle);
         label->setText("words");
         box.addSubview(label);
       },
       {"touches"}},
      {"a button that takes no touches",
       [&](ui::View& box, auto& log) {
         auto b = button("Off", middle, log);
         b->setUserInteractionEnabled(false);
         box.addSubview(b);
       },
       {"touches"}},
      {"a disabled button hands the touch on",
       [&](ui::View& box, auto& log) {
         auto b = button("Later", middle, log);
         b->setEnabled(false);
         box.addSubview(b);
       },
       {"touches"}},
      {"a button covered by a sibling in the box",
       [&](ui::View& box, auto& log) {
         box.addSubview(button("Under", middle, log));
         auto lid = button("Lid", RectMake(40, 40, 120, 120), log);
         box.addSubview(lid);
       },
       {"button Lid"}},
      {"a button off the middle", [&](ui::View& box, auto& log) { box.addSubview(button("Corner", RectMake(0, 0, 40, 40), log)); },
       {"touches"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto box = ui::View::create(RectMake(20, 320, 200, 200));
    box->setAccessibilityIdentifier("box");
    screen->view()->addSubview(box);
    std::vector<std::string> log;
    c.fill(*box, log);
    Automation::settle();
    screen->log.clear();
    Automation::runCommand("tap id:box");
    for (const auto& t : screen->log) log.push_back(t);
    EXPECT_EQ(log, c.touched);
    box->removeFromSuperview();
  }

  // Put down elsewhere than the middle, the finger touches what lies there.
  {
    auto box = ui::View::create(RectMake(20, 320, 200, 200));
    screen->view()->addSubview(box);
    std::vector<std::string> log;
    box->addSubview(button("Corner", RectMake(0, 0, 40, 40), log));
    Automation::settle();
    screen->log.clear();
    Automation::tapAt(box, {20, 20});
    Automation::tapAt(box, {100, 100});
    EXPECT_EQ(log, std::vector<std::string>{"button Corner"});
    EXPECT_EQ(screen->log, std::vector<std::string>{"touches"});
    box->removeFromSuperview();
  }

  // Aimed at itself, a disabled button is refused.
  auto box = ui::View::create(RectMake(20, 320, 200, 200));
  screen->view()->addSubview(box);
  std::vector<std::string> log;
  auto off = button("Later", middle, log);
  off->setEnabled(false);
  box->addSubview(off);
  Automation::settle();
  screen->log.clear();
  EXPECT_THROW(Automation::tap(off), AutomationError);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(screen->log.empty());
}

// Swipes, pans and drags aimed at a container go the same way: to the
// recogniser of the view the finger lands on or, when it has none, of the
// nearest view above it; a drag's touches to the view under its first point.
TEST_F(AutomationTest, SwipesPansAndDragsAimedAtAContainerReachWhatLiesOnTop) {
  auto box = ui::View::create(RectMake(20, 320, 200, 200));
  box->setAccessibilityIdentifier("box");
  screen->view()->addSubview(box);
  auto inner = std::make_shared<TouchPad>(RectMake(50, 50, 100, 100));
  box->addSubview(inner);
  std::vector<std::string> heard;
  auto swipeOn = [&](ui::View& v, const char* who) {
    auto g = std::make_shared<ui::SwipeGestureRecognizer>();
    g->setDirection(ui::SwipeGestureRecognizerDirection::Left);
    g->addAction([&heard, who](const auto&) { heard.push_back(std::string("swipe ") + who); });
    v.addGestureRecognizer(g);
    return g;
  };
  auto panOn = [&](ui::View& v, const char* who) {
    auto g = std::make_shared<ui::PanGestureRecognizer>();
    g->addAction([&heard, who](const auto& r) {
      if (r->state() == ui::GestureRecognizerState::Ended) heard.push_back(std::string("pan ") + who);
    });
    v.addGestureRecognizer(g);
    return g;
  };
  auto boxSwipe = swipeOn(*box, "box");
  auto boxPan = panOn(*box, "box");
  Automation::settle();

  // The inner view takes no swipe or pan of its own: the box's hear them.
  Automation::runCommand("swipe id:box left");
  Automation::runCommand("pan id:box 20 0");
  EXPECT_EQ(heard, (std::vector<std::string>{"swipe box", "pan box"}));

  // With its own, the inner view's hear them, and the box's do not.
  heard.clear();
  auto innerSwipe = swipeOn(*inner, "inner");
  auto innerPan = panOn(*inner, "inner");
  Automation::runCommand("swipe id:box left");
  Automation::runCommand("pan id:box 20 0");
  EXPECT_EQ(heard, (std::vector<std::string>{"swipe inner", "pan inner"}));

  // A lid over the inner view, in the box, takes the finger: its touches go
  // up to the box, past the inner view it covers.
  heard.clear();
  auto lid = ui::View::create(RectMake(40, 40, 120, 120));
  box->addSubview(lid);
  Automation::settle();
  Automation::runCommand("swipe id:box left");
  Automation::runCommand("pan id:box 20 0");
  EXPECT_EQ(heard, (std::vector<std::string>{"swipe box", "pan box"}));
  lid->removeFromSuperview();
  Automation::settle();

  // A drag starting on the inner view is the inner view's, in its own
  // points; one starting beside it is the box's (which hands it up).
  Automation::drag(box, {{60, 60}, {90, 70}});
  EXPECT_EQ(inner->log, (std::vector<std::string>{"began 10,10", "moved 40,20", "ended 40,20"}));
  inner->log.clear();
  screen->log.clear();
  Automation::drag(box, {{10, 10}, {90, 70}});
  EXPECT_TRUE(inner->log.empty());
  EXPECT_EQ(screen->log, (std::vector<std::string>{"touches"}));

  // On the inner view again: covered by a lid, or taking no touches, it
  // hears nothing and the touches go up from what the finger met.
  for (const bool covered : {true, false}) {
    SCOPED_TRACE(covered ? "covered" : "taking no touches");
    inner->log.clear();
    screen->log.clear();
    if (covered) {
      box->addSubview(lid);
    } else {
      inner->setUserInteractionEnabled(false);
    }
    Automation::settle();
    Automation::drag(box, {{60, 60}, {90, 70}});
    EXPECT_TRUE(inner->log.empty());
    EXPECT_EQ(screen->log, (std::vector<std::string>{"touches"}));
    lid->removeFromSuperview();
    inner->setUserInteractionEnabled(true);
  }
}

// A screen that ends editing on every touch (a common way to take the
// keyboard down): a tap on a text view still leaves it editing, and a tap
// elsewhere ends it.
class EndsEditingOnTouch : public ui::ViewController {
 public:
  void viewDidLoad() override {
    field = ui::TextView::create(RectMake(20, 600, 300, 34));
    view()->addSubview(field);
  }
  void touchesBegan_withEvent(const ui::TouchSet&, const ui::Event*) override { view()->endEditing(true); }
  std::shared_ptr<ui::TextView> field;
};

TEST_F(AutomationTest, ATappedTextViewStartsEditingAfterItsTouchesWentUpTheChain) {
  auto editing = std::make_shared<EndsEditingOnTouch>();
  window->setRootViewController(editing);
  Automation::settle();
  Automation::tap(editing->field);
  EXPECT_TRUE(editing->field->isFirstResponder());
  auto elsewhere = ui::View::create(RectMake(0, 100, 100, 100));
  editing->view()->addSubview(elsewhere);
  Automation::tap(elsewhere);
  EXPECT_FALSE(editing->field->isFirstResponder());
}

class DelegateLog : public ui::ScrollViewDelegate {
 public:
  std::vector<std::string> log;
  void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBegin"); }
  void scrollViewDidScroll(ui::ScrollView& s) override { log.push_back("scroll " + std::to_string(int(s.contentOffset().y))); }
  void scrollViewDidEndDragging_willDecelerate(ui::ScrollView&, bool d) override {
    log.push_back(d ? "endDragging decelerate" : "endDragging");
  }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.push_back("endDecelerating"); }
};

TEST_F(AutomationTest, ControlsTakeAPersonsInput) {
  auto v = screen->view();
  auto sw = ui::Switch::create(RectMake(200, 80, 0, 0));
  auto seg = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"List", "Grid"});
  auto slider = ui::Slider::create(RectMake(20, 320, 200, 31));
  v->addSubview(sw);
  v->addSubview(seg);
  v->addSubview(slider);
  std::vector<std::string> events;
  sw->addAction_forControlEvents([&](const auto& s) { events.push_back(std::static_pointer_cast<ui::Switch>(s)->isOn() ? "on" : "off"); },
                                 ui::ControlEvents::ValueChanged);
  seg->addAction_forControlEvents(
      [&](const auto& s) { events.push_back("segment " + std::to_string(std::static_pointer_cast<ui::SegmentedControl>(s)->selectedSegmentIndex())); },
      ui::ControlEvents::ValueChanged);
  slider->addAction_forControlEvents([&](const auto&) { events.push_back("slid"); }, ui::ControlEvents::ValueChanged);
  EXPECT_EQ(sw->frame().size, ui::SizeMake(51, 31));

  Automation::toggle(sw);
  Automation::toggle(sw);
  Automation::chooseSegment(seg, "Grid");
  Automation::chooseSegment(seg, 0);
  seg->setEnabled_forSegmentAtIndex(false, 1);
  EXPECT_THROW(Automation::chooseSegment(seg, 1), AutomationError);
  EXPECT_THROW(Automation::chooseSegment(seg, 5), AutomationError);
  Automation::slide(slider, 2.5f);
  EXPECT_EQ(slider->value(), 1.0f) << "kept within its range";
  EXPECT_EQ(events, (std::vector<std::string>{"on", "off", "segment 1", "segment 0", "slid"}));
  EXPECT_THROW(Automation::toggle(screen->ok), AutomationError);

  sw->setEnabled(false);
  EXPECT_THROW(Automation::toggle(sw), AutomationError);
  sw->setOn(true);
  EXPECT_EQ(events.size(), 5u) << "changes from code send nothing";
}

TEST_F(AutomationTest, ScrollingDragsWithinTheContentAndPagesSettle) {
  auto sv = ui::ScrollView::create(RectMake(0, 0, 375, 400));
  sv->setContentSize({375, 1000});
  auto d = std::make_shared<DelegateLog>();
  sv->setDelegate(d);
  auto row = ui::Label::create(RectMake(0, 900, 375, 44));
  row->setText("Last row");
  sv->addSubview(row);
  screen->view()->addSubview(sv);

  Automation::scroll(row, {0, 250});
  EXPECT_EQ(sv->contentOffset(), ui::PointMake(0, 250));
  Automation::scroll(sv, {0, 10000});
  EXPECT_EQ(sv->contentOffset(), ui::PointMake(0, 600)) << "no further than the content";
  EXPECT_EQ(d->log, (std::vector<std::string>{"willBegin", "scroll 250", "endDragging", "willBegin", "scroll 600",
                                              "endDragging"}));
  d->log.clear();
  sv->setPagingEnabled(true);
  sv->setContentOffset({0, 0});
  d->log.clear();
  Automation::scroll(sv, {0, 250});
  EXPECT_EQ(sv->contentOffset(), ui::PointMake(0, 400));
  EXPECT_EQ(d->log, (std::vector<std::string>{"willBegin", "scroll 250", "endDragging decelerate", "scroll 400",
                                              "endDecelerating"}));
  EXPECT_THROW(Automation::scroll(screen->ok, {0, 10}), AutomationError);
}

class BarScreen : public ui::ViewController {
 public:
  int saves = 0;
  void save(std::shared_ptr<ui::BarButtonItem> sender) {
    EXPECT_EQ(sender->title(), "Save");
    ++saves;
  }
};

TEST_F(AutomationTest, NavigationBarsGoBackAndBarItemsSendTheirActions) {
  auto bar = ui::NavigationBar::create(RectMake(0, 20, 375, 44));
  screen->view()->addSubview(bar);
  auto owner = std::make_shared<BarScreen>();
  auto first = std::make_shared<ui::NavigationItem>("Files");
  auto second = std::make_shared<ui::NavigationItem>("Report.pdf");
  auto save = ui::BarButtonItem::initWithTitle_style_target_action("Save", ui::BarButtonItemStyle::Done, owner,
                                                                   &BarScreen::save, "save:");
  second->setRightBarButtonItem(save);
  bar->setItems({first, second});
  Automation::settle();
  EXPECT_EQ(save->action(), "save:");
  EXPECT_EQ(save->target(), owner);

  Automation::tap(ViewQuery::text("Save"));
  Automation::tapBarButtonItem(save);
  EXPECT_EQ(owner->saves, 2);
  save->setEnabled(false);
  EXPECT_THROW(Automation::tapBarButtonItem(save), AutomationError);
  EXPECT_EQ(bar->backButtonTitle(), "Files");
  ASSERT_NE(bar->backButton(), nullptr);

  Automation::goBack();
  EXPECT_EQ(bar->topItem(), first);
  Automation::settle();
  EXPECT_EQ(bar->backButton(), nullptr);
  EXPECT_EQ(Automation::findOrNull(ViewQuery::text("Save")), nullptr) << "the old item's buttons went with it";
  save->setEnabled(true);
  EXPECT_THROW(Automation::tapBarButtonItem(save), AutomationError) << "an item in no bar on screen takes no tap";
  EXPECT_EQ(owner->saves, 2);
  EXPECT_THROW(Automation::goBack(), AutomationError);

  // A replacement of the right-item setters sees every setting.
  std::vector<std::string> seen;
  ui::NavigationItem::exchangeRightItemSetters(
      [&](ui::NavigationItem& item, const ui::BarButtonItemPtr& b, bool animated) {
        seen.push_back(b ? b->title() : "nil");
        item.platformSetRightBarButtonItem_animated(b, animated);
      },
      nullptr);
  first->setRightBarButtonItem(ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::Edit));
  ui::NavigationItem::restoreRightItemSetters();
  first->setRightBarButtonItem(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"Edit"}));
  EXPECT_EQ(first->rightBarButtonItem(), nullptr);
}

class TabRecorder : public ui::TabBarDelegate {
 public:
  std::vector<std::string> picked;
  void tabBar_didSelectItem(ui::TabBar&, const ui::TabBarItemPtr& item) override { picked.push_back(item->title()); }
};

TEST_F(AutomationTest, TabBarItemButtonsAnswerToTheirRoleAndTaps) {
  auto bar = ui::TabBar::create(RectMake(0, 618, 375, 49));
  screen->view()->addSubview(bar);
  auto d = std::make_shared<TabRecorder>();
  bar->setDelegate(d);
  auto docs = ui::TabBarItem::initWithTitle_image_tag("Docs", nullptr, 0);
  auto me = ui::TabBarItem::initWithTitle_image_tag("Me", nullptr, 1);
  bar->setItems({docs, me});
  bar->setSelectedItem(docs);
  Automation::settle();
  auto buttons = bar->itemButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[1]->privateRole(), ui::PrivateViewRole::TabBarButton);
  EXPECT_EQ(buttons[1]->frame(), RectMake(187.5, 0, 187.5, 49));

  Automation::tap(ViewQuery::text("Me"));
  EXPECT_EQ(d->picked, (std::vector<std::string>{"Me"}));
  EXPECT_EQ(bar->selectedItem(), me);

  // The system removes the platform's buttons and lays its own over them.
  for (auto& v : bar->subviews())
    if (v->privateRole() == ui::PrivateViewRole::TabBarButton) v->removeFromSuperview();
  bar->setNeedsLayout();
  Automation::settle();
  EXPECT_TRUE(bar->itemButtons().empty()) << "they stay removed while the items stay";
  EXPECT_EQ(Automation::findOrNull(ViewQuery::text("Me")), nullptr);
}

TEST_F(AutomationTest, TheScreenTreeShowsWhatIsShown) {
  screen->off->setHidden(true);
  screen->card->setAlpha(0.5);
  std::string expected =
      "Window (0,0,375,667) [key]\n"
      "  View (0,0,375,667) <Screen>\n"
      "    Label (20,40,200,21) \"Documents\"\n"
      "    Button (20,80,100,44) #12 \"OK\"\n"
      "    View (20,200,200,100) id=card [alpha=0.5]\n"
      "      Label (10,10,100,20) \"Tap me\"\n";
  EXPECT_EQ(Automation::screenTree(), expected);
  EXPECT_EQ(Automation::runCommand("dump"), expected);
  screen->ok->setEnabled(false);
  screen->title->setText("Line one\nline \"two\"");
  std::string tree = Automation::screenTree();
  EXPECT_NE(tree.find("Button (20,80,100,44) #12 \"OK\" [disabled]"), std::string::npos) << tree;
  EXPECT_NE(tree.find("\"Line one\\nline \\\"two\\\"\""), std::string::npos) << tree;
}

// A person reads an override as the layout draws it; the label keeps what
// was set on it.
TEST_F(AutomationTest, DirectionalFormattingIsReadAsItIsShown) {
  const std::string sent = "invoice\u202Etxt.exe";
  screen->title->setText(sent);
  EXPECT_EQ(screen->title->text(), sent);
  EXPECT_EQ(screen->title->displayedText(), "invoice<U+202E>txt.exe");
  EXPECT_EQ(Automation::find(ViewQuery::text("invoice<U+202E>txt.exe")), screen->title);
  EXPECT_EQ(Automation::findOrNull(ViewQuery::text(sent)), nullptr) << "nobody sees the raw override";
  const std::string tree = Automation::screenTree();
  EXPECT_NE(tree.find("Label (20,40,200,21) \"invoice<U+202E>txt.exe\""), std::string::npos) << tree;
  EXPECT_EQ(tree.find("\u202E"), std::string::npos) << tree;

  // An alert's message as well, which keeps its text.
  auto alert = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
      "提示", "删除“" + sent + "”？", {}, "取消", {});
  alert->show();
  Automation::finishAnimations();
  EXPECT_EQ(alert->message(), std::optional<std::string>("删除“" + sent + "”？"));
  EXPECT_TRUE(Automation::findOrNull(ViewQuery::text("删除“invoice<U+202E>txt.exe”？")));
  alert->dismissWithClickedButtonIndex_animated(0, false);
  Automation::finishAnimations();
}

TEST_F(AutomationTest, ScriptCommandsDriveTheScreenAndReportMistakes) {
  Automation::runCommand("tap \"OK\"");
  Automation::runCommand("tap tag:12");
  EXPECT_EQ(screen->log, (std::vector<std::string>{"touched", "tapped OK", "touched", "tapped OK"}));
  EXPECT_EQ(Automation::runCommand("# a comment"), "");
  EXPECT_EQ(Automation::runCommand("   "), "");
  EXPECT_NO_THROW(Automation::runCommand("expect id:card"));
  EXPECT_NO_THROW(Automation::runCommand("absent Secret"));
  EXPECT_THROW(Automation::runCommand("absent OK"), AutomationError);
  EXPECT_THROW(Automation::runCommand("fly away"), AutomationError);
  EXPECT_THROW(Automation::runCommand("tap"), AutomationError);
  EXPECT_THROW(Automation::runCommand("wait soon"), AutomationError);
  EXPECT_THROW(Automation::runCommand("tap \"unclosed"), AutomationError);
  EXPECT_EQ(Automation::splitCommand(R"(type id:user "two words\n" x)"),
            (std::vector<std::string>{"type", "id:user", "two words\n", "x"}));

  double before = ns::Clock::now();
  Automation::runCommand("wait 2.5");
  // The clock stands where the earlier tests of the process left it: its
  // difference is exact only to the last bits of that reading.
  EXPECT_NEAR(ns::Clock::now() - before, 2.5, 1e-9);

  auto& app = ui::Application::sharedApplication();
  app.launch();
  Automation::runCommand("background");
  EXPECT_EQ(app.applicationState(), ui::ApplicationState::Background);
  Automation::runCommand("foreground");
  EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);

  int picked = 0;
  Automation::registerVerb("pick", [&](const std::vector<std::string>& args) {
    picked += static_cast<int>(args.size());
    return std::string("picked\n");
  });
  EXPECT_EQ(Automation::runCommand("pick \"Delete\""), "picked\n");
  EXPECT_EQ(picked, 1);
}

TEST_F(AutomationTest, BackHandlersComeFirst) {
  // The handlers stay for the process: once this test ends, this one goes
  // nowhere, so that a later test's "back" takes its own way.
  struct Handler {
    int calls = 0;
    bool live = true;
  };
  auto handler = std::make_shared<Handler>();
  struct EndsWithTheTest {
    std::shared_ptr<Handler> h;
    ~EndsWithTheTest() { h->live = false; }
  } ends{handler};
  Automation::addBackHandler([handler] {
    if (!handler->live) return false;
    ++handler->calls;
    return handler->calls == 1;
  });
  const int& calls = handler->calls;
  Automation::goBack();
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(Automation::goBack(), AutomationError) << "a handler that did not go back, and no bar";
  EXPECT_EQ(calls, 2);
}

TEST_F(AutomationTest, TheScreenRendersToAPng) {
  corvane::test::TempDir dir;
  std::string path = dir.path() + "/screen.png";
  Automation::saveScreenPNG(path);
  auto image = ui::Image::imageWithContentsOfFile(path);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 750);
  EXPECT_EQ(image->pixelHeight(), 1334);
  EXPECT_THROW(Automation::saveScreenPNG(dir.path() + "/missing/folder/x.png"), AutomationError);
}

TEST_F(AutomationTest, FinishingAnimationsEndsTheNearOnesEvenWithAFarOneWaiting) {
  std::vector<std::string> ended;
  const double start = ns::Clock::now();
  ui::View::afterAnimation(0.3, [&] { ended.push_back("fade"); });
  ui::View::afterAnimation(1.5, [&] { ended.push_back("slide"); });
  ui::View::afterAnimation(30, [&] { ended.push_back("far"); });
  Automation::finishAnimations();
  EXPECT_EQ(ended, (std::vector<std::string>{"fade", "slide"}));
  EXPECT_DOUBLE_EQ(ns::Clock::now() - start, 1.5) << "the clock stops at the last near one";
  ns::Clock::advance(30);
  Automation::settle();
  EXPECT_EQ(ended.back(), "far");
}

}  // namespace
