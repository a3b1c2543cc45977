/*
 * Shows short notices, a spinner and the same-name notice, and takes them away again. A box is
 * built into myNoticeView_, put into a window or root view, and later removed by a delay or a
 * timer. The store of the generation carries the shared state: the current toolkit, the dismiss
 * timers and the flag that a same-name notice is up, which holds back ordinary notices. Removal
 * runs asynchronously, so it works on the box in place at that moment, and some paths first check
 * whether something newer has taken over.
 */
#include "common/views/MyDefineView.h"

#include <algorithm>

#include "common/AppServices.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/Window.h"

namespace {

constexpr double kRemovalStep = 0.1;
constexpr double kSameNameWidth = 280;
// The box's width less 5 points on either side.
constexpr double kSameNameLineWidth = 270;

ui::Rect screenBounds() { return ui::Screen::mainScreen().bounds(); }

ui::Color boxColor() { return ui::Color::colorWithWhite_alpha(0.1, 0.8); }

void giveBoxLook(ui::View& box) {
  box.layer().cornerRadius = 5;
  box.setClipsToBounds(true);
  box.setBackgroundColor(boxColor());
}

std::shared_ptr<ui::Label> whiteLabel(ui::Rect frame, const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFontOfSize(MyDefineViewCore::kFontSize));
  label->setTextColor(ui::Color::whiteColor());
  label->setText(text);
  return label;
}

// The root screen of the application's window.
std::shared_ptr<ui::ViewController> applicationRootScreen() {
  // If services exist their answer is final, even when it is null; the application's window is
  // asked just when there are none.
  if (auto services = AppServices::current()) return services->rootViewController();
  auto delegate = ui::Application::sharedApplication().delegate();
  auto window = delegate ? delegate->window() : nullptr;
  return window ? window->rootViewController() : nullptr;
}

// The application delegate's split container of the signed-in interface.
// A cut at `index` that falls inside a user-perceived character moves to
// the nearer edge of it; on a tie, to the edge that leaves the character
// out of the part kept (`towardStart` for a prefix).
std::size_t boundaryNear(std::string_view text, std::size_t index, bool towardStart) {
  ns::Range cluster = ns::rangeOfComposedCharacterSequenceAtIndex(text, index);
  // An index at the start of a character, or with no character around it, is already a clean cut.
  if (cluster.length == 0 || cluster.location == index) return index;
  std::size_t start = cluster.location, end = cluster.location + cluster.length;
  std::size_t toStart = index - start, toEnd = end - index;
  // For a character from 32 to 34 a cut at 33 is a tie: a prefix ends at 32 and a suffix starts at
  // 34, so neither holds half of it. For one from 30 to 35 the end is nearer and the cut moves to
  // 35.
  if (toStart == toEnd) return towardStart ? start : end;
  return toStart < toEnd ? start : end;
}

}  // namespace

MyDefineViewCore::MyDefineViewCore(const Variant& variant) : variant_(variant) {}

std::string MyDefineViewCore::shortenedText(std::string_view text) {
  // Counted in UTF-16 units, not bytes, to match the indexes used for the cuts below.
  std::size_t length = ns::utf16Length(text);
  if (length < kLongText) return std::string(text);
  std::size_t headEnd = boundaryNear(text, 33, true);
  // With 100 units counted as long, units 0 to 33 and 67 to 100 are kept around the dots. The
  // subtraction is unsigned, so kLongText must not drop below 33, and below 66 the two parts could
  // overlap.
  std::size_t tailStart = boundaryNear(text, length - 33, false);
  return ns::substringToIndex(text, headEnd) + "..." + ns::substringFromIndex(text, tailStart);
}

// The box's width is fixed and its height follows the wrapped text. On a screen 800 points high it
// starts at 600, and 36 points of text make it 56 high. Nothing happens without a box.
void MyDefineViewCore::setNoticeFrameWithTitle(const std::string& text) {
  if (!myNoticeView_) return;
  ui::Rect screen = screenBounds();
  auto font = ui::Font::systemFontOfSize(kFontSize);
  double oneLine = ui::sizeWithFont(text, font).width;
  ui::TextStyle style;
  style.font = font;
  style.lineBreakMode = ui::LineBreakMode::ByWordWrapping;
  style.numberOfLines = 0;
  double layoutWidth = oneLine < kTextWidth ? oneLine : kTextWidth;
  double textHeight = ui::boundingRectWithSize(text, {layoutWidth, ui::kTextUnlimited}, style).height;
  myNoticeView_->setFrame(
      ui::RectMake((screen.width() - kBoxWidth) / 2, screen.height() * 0.75, kBoxWidth, textHeight + 20));
}

void MyDefineViewCore::buildBox(const std::string& text, double labelTop) {
  myNoticeView_ = ui::View::create();
  // Sizes the box before its bounds are read for the label below.
  setNoticeFrameWithTitle(text);
  giveBoxLook(*myNoticeView_);
  ui::Rect box = myNoticeView_->bounds();
  // With 36 points of text the box is 56 high, so a labelTop of 10 leaves a label of exactly 36
  // and a labelTop of 5 one of 46.
  auto label = whiteLabel(ui::RectMake(8, labelTop, box.width() - 16, box.height() - 2 * labelTop), text);
  label->setTextAlignment(ui::TextAlignment::Center);
  // Lets the text wrap freely, and is also the mark by which changeStatus_changeImage recognises
  // this label.
  label->setNumberOfLines(0);
  myNoticeView_->addSubview(label);
}

// Follows the split container to its tabs, the first tab's navigation stack and the screens on it.
// A search-like screen anywhere on that stack, not just on top, is enough to prefer the last
// window.
std::shared_ptr<ui::View> MyDefineViewCore::hostWindowForNotice() const {
  auto& app = ui::Application::sharedApplication();
  bool keyboardMayBeUp = false;
  if (auto split = openSplitViewController::shown(); split && !split->viewControllers().empty()) {
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front());
    auto tabScreens = tabs ? tabs->viewControllers() : std::vector<std::shared_ptr<ui::ViewController>>{};
    auto documents = tabScreens.empty() ? nullptr : std::dynamic_pointer_cast<ui::NavigationController>(tabScreens[0]);
    if (documents) {
      for (const auto& screen : documents->viewControllers()) {
        if (screen && isSearchLikeScreen(*screen)) {
          keyboardMayBeUp = true;
          break;
        }
      }
    }
  }
  if (keyboardMayBeUp) {
    auto windows = app.windows();
    // The last window is the frontmost one, so the notice isn't covered there. A hidden one
    // wouldn't show it, and the key window is used instead; the result can be null.
    if (!windows.empty() && !windows.back()->isHidden()) return windows.back();
  }
  return app.keyWindow();
}

void MyDefineViewCore::creatMyHUDShowTitle_status_images(const std::string& title, const std::string& status,
                                                         const std::string& images) {
  (void)title, (void)images;
  // While a same-name notice is up no box is built, and myNoticeView_ keeps whatever it held.
  if (store().isrenameDefineViewAppeared()) return;
  buildBox(variant_.shortensLongTexts ? shortenedText(status) : status, variant_.labelTop);
  if (auto host = hostWindowForNotice()) host->addSubview(myNoticeView_);
}

void MyDefineViewCore::ncreatMyHUDShowTitle_status_images(const std::string& title, const std::string& status,
                                                          const std::string& images) {
  (void)title, (void)images;
  if (store().isrenameDefineViewAppeared()) return;
  // Unlike creatMyHUDShowTitle_status_images, this takes the text at full length and goes straight
  // to the key window.
  buildBox(status, 10);
  if (auto key = ui::Application::sharedApplication().keyWindow()) key->addSubview(myNoticeView_);
}

void MyDefineViewCore::creatMyHUDShowTitleAtlastWindow_status_images(const std::string& title,
                                                                     const std::string& status,
                                                                     const std::string& images) {
  (void)title, (void)images;
  if (store().isrenameDefineViewAppeared()) return;
  buildBox(status, 10);
  auto windows = ui::Application::sharedApplication().windows();
  for (const auto& window : windows) {
    for (const auto& sub : window->subviews()) {
      // Earlier notices are recognised by their exact width alone. The new box has that width too,
      // so the sweep has to finish before it is added.
      if (sub->frame().width() == kBoxWidth) sub->removeFromSuperview();
    }
  }
  if (!windows.empty()) windows.back()->addSubview(myNoticeView_);
}

void MyDefineViewCore::changeStatus_changeImage(const std::string& status, const std::string& image) {
  (void)image;
  if (!myNoticeView_) return;
  for (const auto& sub : myNoticeView_->subviews()) {
    auto label = std::dynamic_pointer_cast<ui::Label>(sub);
    // Passes over the same-name notice, whose labels are limited to three lines and to the default
    // single line; its texts stay as they are.
    if (!label || label->numberOfLines() != 0) continue;
    std::string text = variant_.shortensLongTexts ? shortenedText(status) : status;
    // The box takes the new text's height first, as the label's frame is worked out from the box's
    // bounds.
    setNoticeFrameWithTitle(text);
    ui::Rect box = myNoticeView_->bounds();
    label->setFrame(ui::RectMake(8, 5, box.width() - 16, box.height() - 10));
    label->setText(text);
  }
}

void MyDefineViewCore::dismissAfterDelayInSecond(double seconds) {
  // The strong reference keeps the toolkit alive until the delay is over.
  auto self = sharedAs<MyDefineViewCore>();
  ns::dispatchAfter(seconds, ns::DispatchQueue::main(), [self] {
    // Looked up when the delay ends, so a box that replaced the first one in the meantime is the
    // one removed.
    if (auto box = self->myNoticeView_) {
      box->setAlpha(0);
      box->removeFromSuperview();
    }
    self->myNoticeView_.reset();
    self->store().setIsMyDefineViewAppeared(false);
  });
}

void MyDefineViewCore::dismissAfterDelay(double seconds) {
  (void)seconds;
  // The argument has no influence: 1 and 10 both wait three seconds.
  dismissAfterDelayInSecond(3);
}

void MyDefineViewCore::dismissAfterDelay_NSTimer(double seconds) {
  DataStoreCore& s = store();
  // The store holds one dismiss timer for its generation. The previous one is stopped even if
  // another toolkit started it, so it can't end the newer notice early.
  if (auto old = s.dismissTimer_myDefineView()) old->invalidate();
  s.setDismissTimer_myDefineView(nullptr);
  auto self = sharedAs<MyDefineViewCore>();
  auto timer = ns::Timer::scheduledTimerWithTimeInterval(seconds, false,
                                                         [self](ns::Timer& t) { self->removeNoticeview(t); });
  s.setDismissTimer_myDefineView(timer);
  // Remembered apart from the store's timer, so that removeNoticeview can see whether this toolkit
  // has started a newer one.
  ownTimer_ = timer;
}

// After an empty 0.1-second animation the box fades out and leaves; `then`
// finishes the removal.
void MyDefineViewCore::removeBoxAfterStep(std::function<void(MyDefineViewCore&)> then,
                                          std::function<bool(MyDefineViewCore&)> wanted) {
  auto self = sharedAs<MyDefineViewCore>();
  ns::DispatchQueue::main()->async([self, then = std::move(then), wanted = std::move(wanted)] {
    ui::View::animateWithDuration_animations_completion(kRemovalStep, [] {}, [self, then, wanted](bool) {
      // Asked after the animation step rather than when the removal was requested, because a new
      // timer may start in between. An empty function means the removal goes ahead.
      if (wanted && !wanted(*self)) return;
      if (auto box = self->myNoticeView_) {
        box->setAlpha(0);
        box->removeFromSuperview();
      }
      self->myNoticeView_.reset();
      then(*self);
    });
  });
}

void MyDefineViewCore::removeNoticeview(ns::Timer& timer) {
  (void)timer;
  removeBoxAfterStep(
      [](MyDefineViewCore& self) {
        DataStoreCore& s = self.store();
        if (auto t = s.dismissTimer_myDefineView()) t->invalidate();
        s.setDismissTimer_myDefineView(nullptr);
      },
      // The fired timer is spent by now; a valid one was started since.
      [](MyDefineViewCore& self) {
        auto newer = self.ownTimer_.lock();
        // If a text change restarted the timer for two more seconds, that timer is still valid and
        // the box stays until it fires. An expired or stopped timer doesn't hold the removal back.
        return !newer || !newer->isValid();
      });
}

void MyDefineViewCore::creatActivityIndicatorView() {
  activityIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
  activityIndicator_->setHidesWhenStopped(true);
  ui::Rect screen = screenBounds();
  auto& app = ui::Application::sharedApplication();
  auto key = app.keyWindow();
  if (ui::isPad()) {
    // The middle of the area to the right of the master column: with a 1000-point screen and a
    // 300-point master the centre is at 650, halfway between 300 and 1000.
    activityIndicator_->setCenter({(screen.width() + openSplitViewController::kPadMasterWidth) / 2,
                                   screen.height() / 2});
  } else if (key) {
    activityIndicator_->setCenter(key->center());
  }
  // For this variant the indicator is just created and centred; it joins no view here.
  if (!variant_.addsIndicatorToView) return;
  if (ui::isPad()) {
    auto root = applicationRootScreen();
    if (root) root->view()->addSubview(activityIndicator_);
  } else if (key) {
    key->addSubview(activityIndicator_);
  }
}

void MyDefineViewCore::creatSameNameAlertWithFirstStr_SecondStr(const std::string& firstStr,
                                                               const std::string& secondStr) {
  // From here on the three notice methods return early, until removeRenameAlertUpload or
  // removeRenameView clears the flag.
  store().setIsrenameDefineViewAppeared(true);
  auto font = ui::Font::systemFontOfSize(kFontSize);
  double width = ui::sizeWithFont(firstStr, font).width;
  // Estimates the height from the one-line width at 20 points a line: 300 points wide needs two
  // lines, so 40, and the box becomes 62 high. Anything over 540 gets 60, and text beyond three
  // lines is shortened in the middle.
  double lines = width <= kSameNameLineWidth ? 20 : width <= 2 * kSameNameLineWidth ? 40 : 60;
  ui::Rect screen = screenBounds();
  // sameNameTop is measured up from the bottom edge: on a screen 800 points high, 220 puts the box
  // at 580 and 160 at 640.
  myNoticeView_ = ui::View::create(ui::RectMake((screen.width() - kSameNameWidth) / 2,
                                                screen.height() - variant_.sameNameTop, kSameNameWidth, lines + 22));
  giveBoxLook(*myNoticeView_);
  auto first = whiteLabel(ui::RectMake(5, 2, kSameNameLineWidth, lines), firstStr);
  first->setTextAlignment(ui::TextAlignment::Justified);
  first->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  first->setNumberOfLines(3);
  myNoticeView_->addSubview(first);
  // Starts where the estimated lines of the first text end: at 39 for two lines, reaching 59 of
  // the 62 points.
  auto second = whiteLabel(ui::RectMake(5, lines - 1, kSameNameLineWidth, 20), secondStr);
  second->setTextAlignment(ui::TextAlignment::Justified);
  second->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  myNoticeView_->addSubview(second);
  if (auto root = applicationRootScreen()) root->view()->addSubview(myNoticeView_);
}

// Waits three seconds and then one empty animation step before the box leaves, holding the toolkit
// alive throughout.
void MyDefineViewCore::removeRenameAlertUpload() {
  auto self = sharedAs<MyDefineViewCore>();
  ns::dispatchAfter(3, ns::DispatchQueue::main(), [self] {
    ui::View::animateWithDuration_animations_completion(kRemovalStep, [] {}, [self](bool) {
      if (auto box = self->myNoticeView_) {
        box->setAlpha(0);
        box->removeFromSuperview();
      }
      self->myNoticeView_.reset();
      // A later notice that replaced this one keeps the flag for its own time.
      auto current = self->store().renameAlertView();
      if (!current || current == self) self->store().setIsrenameDefineViewAppeared(false);
    });
  });
}

void MyDefineViewCore::removeRenameView() {
  // No condition is passed, so the box goes even if a newer timer is running.
  removeBoxAfterStep([](MyDefineViewCore& self) {
    DataStoreCore& s = self.store();
    if (auto t = s.dismissTimer_renameAlertView()) t->invalidate();
    s.setDismissTimer_renameAlertView(nullptr);
    // The flag belongs to the registered notice: it is cleared if none is registered or this is
    // the one, and otherwise stays up for the other notice.
    if (!s.renameAlertView() || s.renameAlertView().get() == &self) s.setIsrenameDefineViewAppeared(false);
  });
}

std::shared_ptr<MyDefineViewCore> MyDefineViewCore::makeToolkit(StoreGeneration generation) {
  if (generation == StoreGeneration::New) return std::make_shared<PXDMyDefineView>();
  return std::make_shared<MyDefineView>();
}

void MyDefineViewCore::installNoticePresenters() {
  for (StoreGeneration generation : {StoreGeneration::New, StoreGeneration::Old}) {
    // Each store gets its own presenter. It captures the generation by value because it outlives
    // the loop, and looks the store up again on every call.
    DataStoreCore::forGeneration(generation).setNoticePresenter(
        [generation](const std::string& text, const std::string& image) {
          DataStoreCore& s = DataStoreCore::forGeneration(generation);
          auto shown = s.myDefineView();
          // A toolkit whose box is already gone doesn't count, so its successor builds a new one.
          // While a box is there, its text is exchanged and it stays two more seconds, which
          // avoids stacking notices.
          if (shown && shown->myNoticeView()) {
            shown->changeStatus_changeImage(text, image);
            shown->dismissAfterDelay_NSTimer(2);
            return;
          }
          auto toolkit = makeToolkit(generation);
          // Registered before the box is built, so a second notice shortly after finds this
          // toolkit and changes its text.
          s.setMyDefineView(toolkit);
          toolkit->creatMyHUDShowTitle_status_images("", text, image);
          toolkit->dismissAfterDelay_NSTimer(3);
        });
  }
}

// ---- the two generations

PXDMyDefineView::PXDMyDefineView()
    : MyDefineViewCore({StoreGeneration::New, /*shortensLongTexts*/ true, /*labelTop*/ 5, /*sameNameTop*/ 220,
                        /*addsIndicatorToView*/ false}) {}

bool PXDMyDefineView::isSearchLikeScreen(const ui::ViewController& screen) const {
  ModuleRouter& router = ModuleRouter::sharedInstance();
  // Compares by class, so a screen derived from one of these types matches as well.
  return kit::isKindOfClass(&screen, router.Action_PXDCategorySearchViewControllerType()) ||
         kit::isKindOfClass(&screen, router.Action_PXDAddVisitorControllerType()) ||
         kit::isKindOfClass(&screen, router.Action_PXDRecycleSearchControllerType()) ||
         kit::isKindOfClass(&screen, router.Action_PXDAddDocumentTagsViewControllerType());
}

MyDefineView::MyDefineView()
    : MyDefineViewCore({StoreGeneration::Old, /*shortensLongTexts*/ false, /*labelTop*/ 10, /*sameNameTop*/ 160,
                        /*addsIndicatorToView*/ true}) {}

bool MyDefineView::isSearchLikeScreen(const ui::ViewController& screen) const {
  // The old generation creates its screens directly; common code knows them
  // by class name only.
  std::string name = screen.className();
  // The names must be equal, so a class derived from one of these screens under another name isn't
  // matched.
  return name == "yvCategorySearchViewController" || name == "KMSearchVisitorController";
}
