/*
 * Drives the interface as a finger and a keyboard would, and reports what is on screen as text or
 * as an image. A command line is split into words and looked up among the built-in commands, then
 * among the registered verbs; a query in it is resolved to a view by searching the shown windows.
 * Gestures pass through touchOn, which works out who takes the touch and finds a point where
 * hit-testing reaches the view, or throws an AutomationError saying what is in the way. Actions
 * finish by settling, so that layout and queued main-queue work run before the next query reads
 * the tree. Registered verbs, back handlers and describers are shared by the whole process.
 */
#include "platform/uikit/Automation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/SegmentedControl.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

// A function-local static is built on first use, so a registration made while another file's
// statics are being initialised still finds the map ready. The two lists below rely on the same
// thing.
std::map<std::string, Automation::Verb>& verbs() {
  static std::map<std::string, Automation::Verb> v;
  return v;
}
std::vector<std::function<bool()>>& backHandlers() {
  static std::vector<std::function<bool()>> v;
  return v;
}
std::vector<Automation::Describer>& describers() {
  static std::vector<Automation::Describer> v;
  return v;
}

// Prints at most two decimals and drops trailing zeros. The decimal point stops the stripping, so
// 100 goes from "100.00" to "100." to "100" and keeps its own zeros. A tiny negative such as
// -0.001 comes out as "-0" and is turned into "0".
std::string number(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9) v = std::round(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Line breaks are escaped so that a text holding a newline still takes one line in the tree, where
// a line stands for one view.
std::string quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The view's texts as a person reads them: directional formatting and
// control characters show as the layout draws them.
std::vector<std::string> shownTexts(const View& v) {
  // findAll compares text queries with this same converted form, so a query has to spell a text as
  // the tree shows it, not as the view stores it.
  auto texts = v.automationTexts();
  for (auto& t : texts) t = ns::showingFormattingAndControls(t);
  return texts;
}

// Names a view in error messages. The first text alone is used, to keep the message short; a tag
// of 0 is left out because it is the value of a view that was given none.
std::string describeView(const View& v) {
  std::string d = v.className();
  if (v.tag() != 0) d += " #" + std::to_string(v.tag());
  if (!v.accessibilityIdentifier().empty()) d += " id=" + v.accessibilityIdentifier();
  auto texts = shownTexts(v);
  if (!texts.empty()) d += " " + quote(texts.front());
  return d;
}

bool visibleSelf(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

// Shown views of `root`, front-most first (later subviews before earlier,
// a view's subviews before the view).
void frontToBack(const ViewPtr& root, std::vector<ViewPtr>& out) {
  // Returning here prunes the whole subtree, so a shown view inside a hidden one is not collected.
  // For a root with subviews A then B, where B holds C, the order is C, B, A, root.
  if (!visibleSelf(*root) || root->isAutomationInternal()) return;
  const auto& subs = root->subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) frontToBack(*it, out);
  out.push_back(root);
}

// stod stops quietly at the first character it cannot use, so "12px" would pass as 12 without the
// check on the length used. It also accepts "inf" and "nan", which isfinite turns away. The
// exception thrown here is caught just below, so bad input of either kind ends in the same
// AutomationError.
double parseNumber(const std::string& s, const std::string& what) {
  try {
    std::size_t used = 0;
    double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v)) throw std::invalid_argument(s);
    return v;
  } catch (const std::exception&) {
    throw AutomationError(what + " must be a number, not " + quote(s));
  }
}

}  // namespace

// ---- queries

ViewQuery ViewQuery::parse(const std::string& spec) {
  auto after = [&](std::string_view prefix) { return spec.substr(prefix.size()); };
  // Splits a trailing "#digits" off as the number of the match, counted from zero: "Cell#2"
  // becomes the name "Cell" and index 2, the third match. A # followed by nothing or by something
  // other than digits stays in the name, and the index keeps its 0.
  auto withIndex = [](std::string value, std::size_t& index) {
    auto hash = value.rfind('#');
    if (hash != std::string::npos && hash + 1 < value.size() &&
        std::all_of(value.begin() + static_cast<std::ptrdiff_t>(hash) + 1, value.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
      index = std::stoul(value.substr(hash + 1));
      value.resize(hash);
    }
    return value;
  };
  if (spec.rfind("id:", 0) == 0) return identifier(after("id:"));
  if (spec.rfind("tag:", 0) == 0) {
    std::string t = after("tag:");
    // Both ways to fail meet at the throw below: stoll's exception is swallowed, and a number with
    // something after it, such as "12a", falls through because not all of it was used.
    try {
      std::size_t used = 0;
      long long n = std::stoll(t, &used);
      if (used == t.size()) return withTag(n);
    } catch (const std::exception&) {
    }
    throw AutomationError("a tag is a whole number, not " + quote(t));
  }
  if (spec.rfind("class:", 0) == 0) {
    std::size_t index = 0;
    std::string name = withIndex(after("class:"), index);
    return className(name, index);
  }
  if (spec.rfind("path:", 0) == 0) return path(after("path:"));
  if (spec.rfind("text:", 0) == 0) return text(after("text:"));
  // A spec without a known prefix is taken as a text. The explicit form is there for texts that
  // look like a prefix themselves: "text:id:7" searches for the text "id:7", while "id:7" searches
  // for an identifier.
  return text(spec);
}

std::string ViewQuery::description() const {
  std::string idx = index ? " (match " + std::to_string(index) + ")" : std::string{};
  switch (by) {
    case By::Text: return "the view showing " + quote(value) + idx;
    case By::Identifier: return "the view with identifier " + quote(value) + idx;
    case By::Tag: return "the view with tag " + std::to_string(tag) + idx;
    case By::ClassName: return "the " + value + idx;
    case By::Path: return "the view at path " + value;
  }
  return "the view";
}

// ---- settling

void Automation::settle() {
  // Layout can queue work and queued work can ask for new layout, so the two alternate until a
  // drain runs nothing. The limit of ten passes keeps work that queues itself again from holding
  // the caller for ever; such work may still be waiting on return.
  for (int pass = 0; pass < 10; ++pass) {
    View::layoutAllWindows();
    std::size_t ran = ns::RunLoop::main().drain();
    View::layoutAllWindows();
    if (ran == 0) break;
  }
}

// Moves time from one animation deadline to the next and settles in between, so that an animation
// started by a completion is picked up in the following round. A negative deadline means that none
// is pending within kLongestAnimation. Fifty rounds bound a chain that keeps starting new ones.
void Automation::finishAnimations() {
  settle();
  for (int round = 0; round < 50; ++round) {
    // A long one waiting must not keep the short ones before it from ending.
    double now = ns::Clock::now();
    double due = View::pendingAnimationDeadlineBefore(now + kLongestAnimation);
    if (due < 0) break;
    // A virtual clock is simply moved to the deadline; with the real clock the run loop has to run
    // for that long. The lower limit of 0 covers a deadline that has already passed.
    if (ns::Clock::isVirtual())
      ns::Clock::advance(std::max(0.0, due - now));
    else
      ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(std::max(0.0, due - now)));
    settle();
  }
}

// Returns once the queue has nothing to run even after a layout pass, or after twenty passes if it
// never comes to that.
void Automation::settleTransfers() {
  for (int pass = 0; pass < 20; ++pass) {
    ns::RunLoop::main().runUntilIdle();
    settle();
    // Layout may have started a transfer or queued work.
    if (ns::RunLoop::main().runUntilIdle() == 0) return;
  }
}

// Work the main queue runs may start the next transfer (a chain of probes),
// a transfer's answer may put work off for a moment (a screen's next step),
// and that work may start a transfer again. A delay that keeps renewing
// itself (a countdown) is followed for a while only.
void Automation::waitUntilIdle() {
  // Delayed work due within this many seconds is waited for, and later work counts as rest. At
  // time 10, work due at 11.5 is followed, while work due at 13 leaves the program at rest.
  constexpr double kHorizon = 2;
  constexpr double kLongestFollowed = 60;
  const double start = ns::Clock::now();
  for (;;) {
    ns::RunLoop::main().runUntilIdle();
    finishAnimations();
    // Finishing animations may have queued work through their completions. Starting over makes
    // sure that the deadline below is read with an empty queue.
    if (ns::RunLoop::main().runUntilIdle() != 0) continue;
    const double now = ns::Clock::now();
    const double due = ns::Clock::nextWorkDeadline();
    const bool atRest = due < 0 || due - now > kHorizon;
    // What waited for the program's rest runs, and is waited for in turn.
    if (atRest && ns::RunLoop::main().restReached() != 0) continue;
    if (atRest || now - start > kLongestFollowed) return;
    if (ns::Clock::isVirtual())
      ns::Clock::advance(std::max(0.0, due - now));
    else
      ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(std::max(0.0, due - now)));
  }
}

// ---- finding

bool Automation::isShown(const View& view) {
  // v is a raw pointer, and hold keeps the superview it points at alive during the climb. The
  // climb ends at the root, which must be one of the application's visible windows: a view in a
  // tree that is in no window is not shown, even if nothing in it is hidden. Position and covering
  // views play no part here.
  const View* v = &view;
  ViewPtr hold;
  while (true) {
    if (!visibleSelf(*v)) return false;
    hold = v->superview();
    if (!hold) break;
    v = hold.get();
  }
  auto* w = dynamic_cast<const Window*>(v);
  if (!w) return false;
  for (auto& shown : Application::sharedApplication().visibleWindows())
    if (shown.get() == w) return true;
  return false;
}

// Weaker than touchOn: it asks whether interaction is on from the view up to its root, but not
// whether something lies over the view or whether it is scrolled out of sight.
bool Automation::isReachable(const View& view) {
  if (!isShown(view)) return false;
  const View* v = &view;
  ViewPtr hold;
  while (v) {
    if (!v->isUserInteractionEnabled()) return false;
    hold = v->superview();
    v = hold.get();
  }
  return true;
}

// The numbers of a path query count this filtered list, and treeLines prints the same list. A path
// can therefore be read off a printed tree, and a hidden or internal subview does not shift the
// numbers.
std::vector<ViewPtr> Automation::treeChildren(const View& view) {
  std::vector<ViewPtr> out;
  for (const auto& s : view.subviews())
    if (visibleSelf(*s) && !s->isAutomationInternal()) out.push_back(s);
  return out;
}

std::vector<ViewPtr> Automation::findAll(const ViewQuery& query) {
  // Settling comes first so that the search sees the views that earlier actions created or moved.
  settle();
  std::vector<ViewPtr> out;
  auto windows = Application::sharedApplication().visibleWindows();
  // The first number picks a window in the order of visibleWindows and the following ones pick
  // children: "0/2/1" is the second child of the third child of the first window. A number past
  // the end gives an empty result, since the view may just not be there, while a part that is not
  // a number throws.
  if (query.by == ViewQuery::By::Path) {
    std::vector<std::string> parts = ns::componentsSeparatedByString(query.value, "/");
    ViewPtr at;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::size_t n = 0;
      try {
        std::size_t used = 0;
        n = std::stoul(parts[i], &used);
        if (used != parts[i].size()) throw std::invalid_argument(parts[i]);
      } catch (const std::exception&) {
        throw AutomationError("a path is indexes joined by /, not " + quote(query.value));
      }
      std::vector<ViewPtr> level = i == 0 ? std::vector<ViewPtr>(windows.begin(), windows.end()) : treeChildren(*at);
      if (n >= level.size()) return {};
      at = level[n];
    }
    if (at) out.push_back(at);
    return out;
  }
  std::vector<ViewPtr> all;
  // This order gives a query's index its meaning: match 0 is the front-most one, and a matching
  // subview comes before a matching view that contains it.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) frontToBack(*it, all);
  for (auto& v : all) {
    bool match = false;
    switch (query.by) {
      case ViewQuery::By::Text: {
        auto texts = shownTexts(*v);
        // The label is compared only when it is set; otherwise a query for an empty text would
        // match the views that have no label.
        match = std::find(texts.begin(), texts.end(), query.value) != texts.end() ||
                (!v->accessibilityLabel().empty() && v->accessibilityLabel() == query.value);
        break;
      }
      case ViewQuery::By::Identifier: match = v->accessibilityIdentifier() == query.value; break;
      case ViewQuery::By::Tag: match = v->tag() == query.tag; break;
      case ViewQuery::By::ClassName: {
        // A screen's view also goes by its controller's class, as the tree
        // names it ("View (...) <Screen>").
        auto controller = v->viewController();
        match = v->className() == query.value || (controller && controller->className() == query.value);
        break;
      }
      case ViewQuery::By::Path: break;
    }
    if (match) out.push_back(v);
  }
  return out;
}

ViewPtr Automation::findOrNull(const ViewQuery& query) {
  auto all = findAll(query);
  // A path names at most one view, so the index does not apply to it.
  std::size_t index = query.by == ViewQuery::By::Path ? 0 : query.index;
  return index < all.size() ? all[index] : nullptr;
}

ViewPtr Automation::find(const ViewQuery& query) {
  auto v = findOrNull(query);
  if (!v) throw AutomationError("nothing on screen matches " + query.description());
  return v;
}

// ---- acting

namespace {

// The null check has to come first, because describeView needs a view for the second message.
void requireShown(const ViewPtr& view, const char* verb) {
  if (!view) throw AutomationError(std::string("cannot ") + verb + ": no view");
  if (!Automation::isShown(*view)) throw AutomationError(std::string("cannot ") + verb + " " + describeView(*view) + ": it is not shown");
}

// Where a touch on `view` goes: the view itself or, when it takes no
// touches, the nearest ancestor that does (as hit-testing passes through).
ViewPtr touchTarget(const ViewPtr& view, const std::string& verb) {
  requireShown(view, verb.c_str());
  ViewPtr target = view;
  while (target && !target->isUserInteractionEnabled()) target = target->superview();
  // Finding a view that takes touches is not enough: hit-testing does not enter a view with
  // interaction off, so one such ancestor further up rules the target out. With a label (off) in a
  // button (on) in a panel (off), the loop above stops at the button and this one clears it
  // because of the panel.
  for (ViewPtr v = target; v; v = v->superview()) {
    if (!v->isUserInteractionEnabled()) target = nullptr;
  }
  // Reaching the window means that nothing between it and the view takes touches, so the finger
  // would have no effect on what was aimed at.
  if (!target || dynamic_cast<Window*>(target.get()))
    throw AutomationError("cannot " + verb + " " + describeView(*view) + ": it takes no touches");
  return target;
}

// The cover as a person would name it: the view and the screen it belongs to.
std::string describeCover(const View& cover) {
  std::string d = describeView(cover);
  for (const View* v = &cover; v;) {
    // The nearest controller on the way up names the screen. The wording tells whether the cover
    // is that screen's own view (" <") or something inside it (" in <").
    if (auto vc = v->viewController()) return d + (v == &cover ? " <" : " in <") + vc->className() + ">";
    auto up = v->superview();
    if (!up) break;
    v = up.get();
  }
  return d;
}

// Converts by shifting alone. With a frame origin of (0,100) and a bounds origin of (0,20), the
// window point (10,50) is at (10,130) on the screen. hitFromFront does the reverse, so the two
// must change together.
Point screenPointOf(const View& window, Point inWindow) {
  Rect f = window.frame(), b = window.bounds();
  return {inWindow.x - b.minX() + f.minX(), inWindow.y - b.minY() + f.minY()};
}

// The part of `view` that shows, in its window's coordinates: every
// ancestor clips the touches of its subviews to its own bounds.
Rect touchableRect(const View& view) {
  // A null view in these conversions stands for window coordinates. A view from y 80 to 180 in a
  // superview that ends at 120 keeps 80 to 120, so land aims at 100 and not at the full view's
  // middle of 130, where the touch would be clipped.
  Rect r = view.convertRect_toView(view.bounds(), nullptr);
  ViewPtr up = view.superview();
  for (; up; up = up->superview()) r = r.intersection(up->convertRect_toView(up->bounds(), nullptr));
  return r;
}

// target is set only when the finger lands, and callers test that field. Otherwise outside or
// cover gives the reason, and with neither set nothing took the touch.
struct Landing {
  ViewPtr target;      // the aimed view's own touch target (it, or the nearest ancestor taking touches)
  ViewPtr hit;         // what the finger touches there: the deepest view taking touches
  Point inWindow;      // where the finger is, in the target's window
  ViewPtr cover;       // when it does not land: what the finger touched instead
  bool outside = false;  // no part of the view shows inside its superviews
};

// Whether a finger on a point that hit-tests to `hit` reaches `view`: the
// touch went to the view or into it, or passed through it to its target.
bool reaches(const ViewPtr& hit, const View& view, const ViewPtr& target) {
  // The second case lets a touch on a button inside a cell count as reaching the cell. The first
  // covers a view with interaction off, whose touch arrives at its ancestor. A sibling lying over
  // the view is neither, even inside the same target, and so counts as a cover.
  return hit && (hit == target || hit->isDescendantOfView(&view));
}

// Hit-testing the shown windows from the front-most down.
ViewPtr hitFromFront(Point onScreen) {
  auto windows = Application::sharedApplication().visibleWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window& w = **it;
    Rect f = w.frame(), b = w.bounds();
    // A window whose hit-test gives nothing lets the touch through to the next window behind it,
    // so an overlay window blocks only where one of its views takes touches.
    if (auto hit = w.hitTest_withEvent({onScreen.x - f.minX() + b.minX(), onScreen.y - f.minY() + b.minY()}, nullptr))
      return hit;
  }
  return nullptr;
}

// Where a finger aiming at `view` goes down: its middle when nothing covers
// it there, else the first uncovered point of a grid over what shows of it
// (a person taps the part they can see). With `at`, only that point.
Landing land(const ViewPtr& view, const ViewPtr& target, std::optional<Point> at) {
  Landing out;
  auto window = view->window();
  if (!window) return out;
  std::vector<Point> points;
  if (at) {
    // The given point is in the view's own coordinates. It is the single candidate, so a covered
    // point is refused even if other parts of the view are free.
    points.push_back(view->convertPoint_toView(*at, nullptr));
  } else {
    Rect r = touchableRect(*view);
    if (r.isEmpty()) {
      out.outside = true;
      return out;
    }
    // The middle is tried first, then a grid row by row. For a visible part of 200 by 100 at the
    // origin that is (100,50), then (20,10), (60,10) and so on to (180,90). The outer points stay
    // a tenth inside the edges.
    points.push_back({r.midX(), r.midY()});
    for (double fy : {0.1, 0.3, 0.5, 0.7, 0.9})
      for (double fx : {0.1, 0.3, 0.5, 0.7, 0.9}) points.push_back({r.minX() + fx * r.width(), r.minY() + fy * r.height()});
  }
  for (const Point& p : points) {
    ViewPtr hit = hitFromFront(screenPointOf(*window, p));
    if (reaches(hit, *view, target)) {
      out.target = target;
      out.hit = hit;
      out.inWindow = p;
      return out;
    }
    // The first view met is kept, normally the one over the middle, so that the error names the
    // cover a person would notice.
    if (!out.cover) out.cover = hit;
  }
  return out;
}

[[noreturn]] void refuseLanding(const Landing& l, const View& view, const std::string& verb) {
  std::string what = "cannot " + verb + " " + describeView(view);
  if (l.outside) throw AutomationError(what + ": it lies outside the bounds of its superviews");
  if (!l.cover) throw AutomationError(what + ": nothing takes a touch there");
  throw AutomationError(what + ": it is covered by " + describeCover(*l.cover));
}

// The target and point of a gesture on `view`, refusing views a finger
// cannot reach.
Landing touchOn(const ViewPtr& view, const std::string& verb, std::optional<Point> at = std::nullopt) {
  // touchTarget throws for a view that is hidden or takes no touches, so land gets a target that
  // is not null. An empty target in its result then means that the landing itself failed.
  ViewPtr target = touchTarget(view, verb);
  Landing l = land(view, target, at);
  if (!l.target) refuseLanding(l, *view, verb);
  return l;
}

// Climbs from the touched view, so the recogniser closest to the finger wins; on one view the
// order of its list decides. Disabled ones are passed over, which recognizeOn does not check.
template <class R>
std::shared_ptr<R> nearestRecognizer(const ViewPtr& from, const std::function<bool(R&)>& fits) {
  for (ViewPtr v = from; v; v = v->superview())
    for (auto& g : v->gestureRecognizers()) {
      auto r = std::dynamic_pointer_cast<R>(g);
      if (r && r->isEnabled() && fits(*r)) return r;
    }
  return nullptr;
}

bool recognizeOn(const std::shared_ptr<GestureRecognizer>& g, const ViewPtr& touched, Point inWindow,
                 GestureRecognizerState state) {
  auto host = g->view();
  if (!host) return false;
  // The recogniser may sit on an ancestor of the touched view, so the point is converted to its
  // host's coordinates. The delegate is told the view that was really touched.
  Point p = host->convertPoint_fromView(inWindow, nullptr);
  // A delegate that has gone away counts as no objection. When a delegate turns the touch down,
  // the result is false, and tap goes on to look for another recogniser.
  if (auto d = g->delegate().lock()) {
    Touch t(touched, inWindow);
    if (!d->gestureRecognizer_shouldReceiveTouch(*g, t)) return false;
  }
  return g->recognize(state, p);
}

void deliverTouches(const ViewPtr& target, Point inWindow) {
  // Both calls carry the same Touch object, because handlers may match the end of a touch to its
  // beginning by identity. The event lives on the stack, so a handler must not keep its pointer
  // after returning.
  auto touch = std::make_shared<Touch>(target, inWindow);
  Event event({touch});
  target->touchesBegan_withEvent({touch}, &event);
  target->touchesEnded_withEvent({touch}, &event);
}

}  // namespace

ViewPtr Automation::viewAtScreenPoint(Point point) { return hitFromFront(point); }

// Does not throw, unlike requireTouchable. Null has several meanings: the view can be touched, is
// not shown, takes no touches, lies outside its superviews, or nothing takes a touch there. It is
// therefore no proof that a tap would work.
ViewPtr Automation::coveringView(const ViewPtr& view) {
  if (!view || !isShown(*view)) return nullptr;
  ViewPtr target = view;
  while (target && !target->isUserInteractionEnabled()) target = target->superview();
  if (!target) return nullptr;
  Landing l = land(view, target, std::nullopt);
  return l.target ? nullptr : l.cover;
}

void Automation::requireTouchable(const ViewPtr& view, const std::string& verb) { touchOn(view, verb); }

void Automation::requireTouchableAt(const ViewPtr& view, Point point, const std::string& verb) {
  touchOn(view, verb, point);
}

namespace {

void tapLanding(const ViewPtr& view, std::optional<Point> at);

}  // namespace

void Automation::tap(const ViewPtr& view) { tapLanding(view, std::nullopt); }

void Automation::tapAt(const ViewPtr& view, Point point) { tapLanding(view, point); }

namespace {

void tapLanding(const ViewPtr& view, std::optional<Point> at) {
  const Landing landing = touchOn(view, "tap", at);
  const ViewPtr& hit = landing.hit;
  // An enabled control ends the tap here: it gets its two control events, and neither the
  // recognisers nor the raw touch methods are involved. The local pointer keeps the control alive
  // if its action removes it from the screen.
  if (auto control = std::dynamic_pointer_cast<Control>(hit)) {
    if (control->isEnabled()) {
      // Editing starts before the actions are sent, so a handler for them already finds the field
      // as first responder.
      if (auto field = std::dynamic_pointer_cast<TextField>(control)) field->becomeFirstResponder();
      control->setHighlighted(true);
      control->sendActionsForControlEvents(ControlEvents::TouchDown);
      // The highlight is taken off before TouchUpInside, so that action sees the control in its
      // normal look.
      control->setHighlighted(false);
      control->sendActionsForControlEvents(ControlEvents::TouchUpInside);
      Automation::settle();
      return;
    }
    // Aimed at, a disabled control is refused; met inside what was aimed
    // at, it hands the touch on as any view that does not take it.
    if (view == hit || view->isDescendantOfView(hit.get()))
      throw AutomationError("cannot tap " + describeView(*view) + ": it is disabled");
  }
  bool recognized = false;
  // One tap fires at most one recogniser, the one nearest to the finger. Those that need more taps
  // are skipped, and one whose delegate refuses the touch leaves the search running.
  for (ViewPtr v = hit; v && !recognized; v = v->superview()) {
    for (auto& g : v->gestureRecognizers()) {
      auto t = std::dynamic_pointer_cast<TapGestureRecognizer>(g);
      if (!t || !t->isEnabled() || t->numberOfTapsRequired() != 1) continue;
      if (recognizeOn(t, hit, landing.inWindow, GestureRecognizerState::Ended)) {
        recognized = true;
        break;
      }
    }
  }
  // Raw touches are delivered only when no recogniser took the tap, so a view's touch methods and
  // an ancestor's recogniser do not both act on it.
  if (!recognized) deliverTouches(hit, landing.inWindow);
  // A text view starts editing as the finger lifts, after the touches went
  // their way (a screen that ends editing on a touch ends the old field's).
  if (auto tv = std::dynamic_pointer_cast<TextView>(hit); tv && tv->isEditable()) tv->becomeFirstResponder();
  Automation::settle();
}

}  // namespace

void Automation::drag(const ViewPtr& view, const std::vector<Point>& path) {
  if (path.empty()) throw AutomationError("a drag needs at least one point");
  // The finger goes down at the path's first point; what is there takes it.
  const Landing landing = touchOn(view, "drag", path.front());
  const ViewPtr& hit = landing.hit;
  // The view hit first gets the moves and the end even when the path leaves it, as UIKit keeps a
  // touch with the view it began in. Recognisers take no part in a drag.
  auto touch = std::make_shared<Touch>(hit, landing.inWindow);
  Event event({touch});
  hit->touchesBegan_withEvent({touch}, &event);
  for (std::size_t i = 1; i < path.size(); ++i) {
    // Path points are in the coordinates of the named view and are converted at each step. If a
    // handler moves that view, later points count from its new place.
    touch->moveTo(view->convertPoint_toView(path[i], nullptr));
    hit->touchesMoved_withEvent({touch}, &event);
  }
  hit->touchesEnded_withEvent({touch}, &event);
  settle();
}

void Automation::doubleTap(const ViewPtr& view) {
  const Landing landing = touchOn(view, "double-tap");
  const ViewPtr& hit = landing.hit;
  auto g = nearestRecognizer<TapGestureRecognizer>(hit, [](TapGestureRecognizer& t) {
    return t.numberOfTapsRequired() == 2;
  });
  if (!g || !recognizeOn(g, hit, landing.inWindow, GestureRecognizerState::Ended))
    throw AutomationError("cannot double-tap " + describeView(*view) + ": nothing there takes a double tap");
  settle();
}

void Automation::longPress(const ViewPtr& view) {
  const Landing landing = touchOn(view, "long-press");
  const ViewPtr& hit = landing.hit;
  auto g = nearestRecognizer<LongPressGestureRecognizer>(hit, [](LongPressGestureRecognizer&) { return true; });
  if (!g || !recognizeOn(g, hit, landing.inWindow, GestureRecognizerState::Began))
    throw AutomationError("cannot long-press " + describeView(*view) + ": nothing there takes a long press");
  // The press also has to end, or a handler that acts on Ended would miss it. The result is
  // ignored because Began already decided that the press was taken.
  recognizeOn(g, hit, landing.inWindow, GestureRecognizerState::Ended);
  settle();
}

namespace {

// A table's own swipe to the left opens the row under the finger on its
// buttons (the delete button, or the rows' edit actions); true when it
// offered any.
bool swipeRowOpen(TableView& table, const ViewPtr& hit, SwipeGestureRecognizerDirection direction) {
  if (!any(direction & SwipeGestureRecognizerDirection::Left)) return false;
  for (ViewPtr v = hit; v && v.get() != &table; v = v->superview()) {
    auto cell = std::dynamic_pointer_cast<TableViewCell>(v);
    // A cell of another table nested in this one has a different superview and is passed over; the
    // climb goes on to this table's own row.
    if (!cell || cell->superview().get() != &table) continue;
    auto p = table.indexPathForCell(*cell);
    // A cell without an index path, or a row that offers no buttons, gives false, and swipe then
    // goes on looking further up.
    return p && !table.swipeRowAtIndexPath(*p).empty();
  }
  return false;
}

}  // namespace

void Automation::swipe(const ViewPtr& view, SwipeGestureRecognizerDirection direction) {
  const Landing landing = touchOn(view, "swipe");
  const ViewPtr& hit = landing.hit;
  // From the finger up: the first swipe recogniser taking that direction,
  // or the table whose row the finger is on.
  for (ViewPtr v = hit; v; v = v->superview()) {
    for (auto& g : v->gestureRecognizers()) {
      auto s = std::dynamic_pointer_cast<SwipeGestureRecognizer>(g);
      if (!s || !s->isEnabled() || !any(s->direction() & direction)) continue;
      if (!recognizeOn(s, hit, landing.inWindow, GestureRecognizerState::Ended)) break;
      return settle();
    }
    // The recognisers of this same view had their turn above, so a swipe recogniser on the table
    // that takes the direction wins over the row's buttons.
    if (auto table = std::dynamic_pointer_cast<TableView>(v); table && swipeRowOpen(*table, hit, direction))
      return settle();
  }
  throw AutomationError("cannot swipe " + describeView(*view) + ": nothing there takes that swipe");
}

void Automation::pan(const ViewPtr& view, Point translation) {
  const Landing landing = touchOn(view, "pan");
  const ViewPtr& hit = landing.hit;
  auto g = nearestRecognizer<PanGestureRecognizer>(hit, [](PanGestureRecognizer&) { return true; });
  if (!g) throw AutomationError("cannot pan " + describeView(*view) + ": nothing there takes a pan");
  // When the nearest pan recogniser is the scroll view's own, the scroll view is dragged directly
  // and the recogniser's states are not played. A pan by (0,-50), the finger moving up, becomes a
  // content offset change of (0,50).
  if (auto sv = std::dynamic_pointer_cast<ScrollView>(g->view()); sv && sv->panGestureRecognizer() == g) {
    // The finger moves the other way from the content offset.
    sv->dragBy({-translation.x, -translation.y});
    settle();
    return;
  }
  // The translation is cleared first so that a handler of Began does not read what an earlier pan
  // left; the movement is set before Changed.
  g->setTranslation_inView({0, 0}, nullptr);
  if (!recognizeOn(g, hit, landing.inWindow, GestureRecognizerState::Began))
    throw AutomationError("cannot pan " + describeView(*view) + ": the recogniser did not begin");
  g->setTranslation_inView(translation, nullptr);
  // recognize is called directly from here on, because the delegate was already asked about this
  // touch when the pan began.
  g->recognize(GestureRecognizerState::Changed, g->locationInView(g->view().get()));
  g->recognize(GestureRecognizerState::Ended, g->locationInView(g->view().get()));
  settle();
}

std::size_t Automation::typeText(const ViewPtr& view, const std::string& text) {
  requireShown(view, "type into");
  auto field = std::dynamic_pointer_cast<TextField>(view);
  auto tv = std::dynamic_pointer_cast<TextView>(view);
  if (!field && !tv) throw AutomationError("cannot type into " + describeView(*view) + ": it takes no text");
  // A field not editing yet is tapped first; the keys reach one that edits
  // whatever lies over it.
  if (!view->isFirstResponder()) touchOn(view, "type into");
  if (field && !field->isEnabled()) throw AutomationError("cannot type into " + describeView(*view) + ": it is disabled");
  // touchOn only proved that a finger could reach the input. Editing is started directly, so a
  // text field does not get the control events of a tap. The input may still refuse to begin, for
  // which there is a message of its own.
  if (!view->isFirstResponder()) {
    bool began = field ? field->becomeFirstResponder() : tv->becomeFirstResponder();
    if (!began) throw AutomationError("cannot type into " + describeView(*view) + ": it did not begin editing");
  }
  std::size_t accepted = 0;
  // Text goes in one visible character at a time, as keys would send it, so an emoji made of
  // several code points is inserted as one. Refused characters are skipped and do not stop the
  // rest: if a field turns letters down, typing "1a2" returns 2.
  for (const auto& ch : ns::graphemes(text)) {
    bool ok = field ? field->insertText(ch) : tv->insertText(ch);
    if (ok) ++accepted;
  }
  settle();
  return accepted;
}

std::size_t Automation::typeText(const std::string& text) {
  auto fr = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
  if (!fr) throw AutomationError("cannot type: no text input is active");
  return typeText(fr, text);
}

std::size_t Automation::deleteBackward(const ViewPtr& view, std::size_t count) {
  requireShown(view, "delete in");
  auto field = std::dynamic_pointer_cast<TextField>(view);
  auto tv = std::dynamic_pointer_cast<TextView>(view);
  if (!field && !tv) throw AutomationError("cannot delete in " + describeView(*view) + ": it takes no text");
  if (!view->isFirstResponder()) touchOn(view, "delete in");
  if (!view->isFirstResponder() && !(field ? field->becomeFirstResponder() : tv->becomeFirstResponder()))
    throw AutomationError("cannot delete in " + describeView(*view) + ": it did not begin editing");
  // Counts the deletions that took effect, so the result is lower than count when the input
  // refuses some or has nothing left to delete.
  std::size_t done = 0;
  for (std::size_t i = 0; i < count; ++i)
    if (field ? field->deleteBackward() : tv->deleteBackward()) ++done;
  settle();
  return done;
}

void Automation::pressReturn(const ViewPtr& view) {
  // A null view stands for whatever is editing now. Unlike typeText, this does not start editing:
  // return in an input that is not editing is an error.
  ViewPtr v = view ? view : std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
  if (!v) throw AutomationError("cannot press return: no text input is active");
  if (auto field = std::dynamic_pointer_cast<TextField>(v)) {
    if (!field->isEditing()) throw AutomationError("cannot press return in " + describeView(*v) + ": it is not editing");
    field->pressReturn();
  } else if (auto tv = std::dynamic_pointer_cast<TextView>(v)) {
    if (!tv->isEditing()) throw AutomationError("cannot press return in " + describeView(*v) + ": it is not editing");
    tv->insertText("\n");
  } else {
    throw AutomationError("cannot press return in " + describeView(*v) + ": it takes no text");
  }
  settle();
}

void Automation::dismissKeyboard() {
  // Having nothing that edits is no error here, so a script may call this without knowing whether
  // the keyboard is up.
  auto fr = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
  if (fr) Responder::forceResign(*fr);
  settle();
}

void Automation::toggle(const ViewPtr& view) {
  // Uses the landing's target and not its hit, since the hit may be a part inside the switch.
  // Segments and sliders are resolved the same way.
  ViewPtr target = touchOn(view, "toggle").target;
  auto sw = std::dynamic_pointer_cast<Switch>(target);
  if (!sw) throw AutomationError("cannot toggle " + describeView(*view) + ": it is not a switch");
  if (!sw->isEnabled()) throw AutomationError("cannot toggle " + describeView(*view) + ": it is disabled");
  sw->toggle();
  settle();
}

void Automation::chooseSegment(const ViewPtr& view, std::size_t index) {
  ViewPtr target = touchOn(view, "choose a segment of").target;
  auto seg = std::dynamic_pointer_cast<SegmentedControl>(target);
  if (!seg) throw AutomationError("cannot choose a segment of " + describeView(*view) + ": it has no segments");
  if (!seg->isEnabled()) throw AutomationError("cannot choose a segment of " + describeView(*view) + ": it is disabled");
  // The range is checked first so that a false from chooseSegment can be reported as a disabled
  // segment.
  if (index >= seg->numberOfSegments())
    throw AutomationError(describeView(*view) + " has no segment " + std::to_string(index));
  if (!seg->chooseSegment(index))
    throw AutomationError("segment " + std::to_string(index) + " of " + describeView(*view) + " is disabled");
  settle();
}

void Automation::chooseSegment(const ViewPtr& view, const std::string& title) {
  auto seg = std::dynamic_pointer_cast<SegmentedControl>(view);
  if (!seg) throw AutomationError("cannot choose a segment of " + (view ? describeView(*view) : "nothing") + ": it has no segments");
  // Finds the first segment with that title and hands over to the index form, which checks touch
  // and enabled state. Of two segments with equal titles the later one can be reached by index
  // alone.
  for (std::size_t i = 0; i < seg->numberOfSegments(); ++i)
    if (seg->titleForSegmentAtIndex(i) == title) return chooseSegment(view, i);
  throw AutomationError(describeView(*view) + " has no segment " + quote(title));
}

void Automation::slide(const ViewPtr& view, float value) {
  ViewPtr target = touchOn(view, "slide").target;
  auto slider = std::dynamic_pointer_cast<Slider>(target);
  if (!slider) throw AutomationError("cannot slide " + describeView(*view) + ": it is not a slider");
  if (!slider->isEnabled()) throw AutomationError("cannot slide " + describeView(*view) + ": it is disabled");
  slider->slideTo(value);
  settle();
}

void Automation::scroll(const ViewPtr& view, Point delta) {
  requireShown(view, "scroll");
  std::shared_ptr<ScrollView> sv;
  // Climbs to the nearest ScrollView, but a view below it that scrolls its own content may take
  // the movement first. Such a view is asked only if it is reachable, and answers true when it has
  // scrolled.
  for (ViewPtr v = view; v && !sv; v = v->superview()) {
    sv = std::dynamic_pointer_cast<ScrollView>(v);
    if (!sv && isReachable(*v) && v->scrollOwnContentBy(delta)) return settle();
  }
  if (!sv) throw AutomationError("cannot scroll " + describeView(*view) + ": it is not in a scroll view");
  if (!isReachable(*sv)) throw AutomationError("cannot scroll " + describeView(*sv) + ": it takes no touches");
  // The finger drags what shows of the scroll view: the view named may be
  // scrolled out of sight.
  touchOn(sv, "scroll");
  if (!sv->isScrollEnabled()) throw AutomationError("cannot scroll " + describeView(*sv) + ": scrolling is off");
  // delta is a change of the content offset, the opposite of a finger's movement: scrolling by
  // (0,100) does what panning by (0,-100) does.
  sv->dragBy(delta);
  settle();
}

void Automation::tapBarButtonItem(const std::shared_ptr<BarButtonItem>& item) {
  if (!item) throw AutomationError("cannot tap a bar item: no item");
  if (!item->isEnabled()) throw AutomationError("cannot tap bar item " + quote(item->title()) + ": it is disabled");
  auto v = item->customView() ? item->customView() : item->barView();
  // An item in no bar on screen is out of a finger's reach.
  if (!v || !isShown(*v)) throw AutomationError("cannot tap bar item " + quote(item->title()) + ": it is not on screen");
  // Goes through the ordinary tap, so an item that is on screen but covered is still refused.
  tap(v);
}

void Automation::tapLink(const ViewPtr& view, const std::string& url) {
  requireShown(view, "tap a link in");
  auto tv = std::dynamic_pointer_cast<TextView>(view);
  if (tv) touchOn(view, "tap a link in");
  if (!tv) throw AutomationError("cannot tap a link in " + describeView(*view) + ": it is not a text view");
  bool any = false;
  // The URL has to equal one of the view's links character for character. The link is then
  // followed by its URL and not by a point, so where it stands in the text does not matter.
  for (const auto& [link, range] : tv->links()) any = any || link == url;
  if (!any) throw AutomationError(describeView(*view) + " has no link to " + quote(url));
  tv->tapLink(url);
  settle();
}

void Automation::goBack() {
  settle();
  auto& handlers = backHandlers();
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    // The handler added last is asked first, and the first to return true ends the search, so one
    // that did not go back must return false. Handlers must leave the list alone while they run,
    // because adding to it would invalidate these iterators.
    if ((*it)()) {
      settle();
      return;
    }
  }
  std::vector<ViewPtr> all;
  auto windows = Application::sharedApplication().visibleWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) frontToBack(*it, all);
  for (auto& v : all) {
    auto bar = std::dynamic_pointer_cast<NavigationBar>(v);
    // Bars are visited from the front. One without a visible back button is skipped, which gives a
    // bar further back its chance.
    if (!bar || !bar->backButton() || !isShown(*bar->backButton())) continue;
    tap(bar->backButton());
    return;
  }
  throw AutomationError("cannot go back: no back button or navigation stack on screen");
}

// ---- reading

namespace {
// Writes one line per view, two spaces deeper per level, such as: Button (10,20,100,44) #3 id=ok
// "OK" [alpha=0.5] <Screen>. The frame is in the superview's coordinates, and parts that have
// nothing to say are left out.
void treeLines(const View& v, int depth, std::string& out) {
  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  line += v.className();
  Rect f = v.frame();
  line += " (" + number(f.minX()) + "," + number(f.minY()) + "," + number(f.width()) + "," + number(f.height()) + ")";
  if (v.tag() != 0) line += " #" + std::to_string(v.tag());
  if (!v.accessibilityIdentifier().empty()) line += " id=" + v.accessibilityIdentifier();
  for (const auto& t : shownTexts(v)) line += " " + quote(t);
  std::vector<std::string> words = v.automationState();
  if (v.alpha() < 1) words.push_back("alpha=" + number(v.alpha()));
  // Describers run in the order they were added, and each gets the words gathered so far, after
  // the view's own state.
  for (auto& d : describers()) d(v, words);
  if (!words.empty()) {
    line += " [";
    for (std::size_t i = 0; i < words.size(); ++i) line += (i ? ", " : "") + words[i];
    line += "]";
  }
  if (auto vc = v.viewController()) line += " <" + vc->className() + ">";
  out += line + "\n";
  for (auto& c : Automation::treeChildren(v)) treeLines(*c, depth + 1, out);
}
}  // namespace

// Does not settle, so a direct caller sees the view as it stands. screenTree settles once before
// it walks the windows.
std::string Automation::viewTree(const View& view) {
  std::string out;
  treeLines(view, 0, out);
  return out;
}

std::string Automation::screenTree() {
  settle();
  std::string out;
  for (auto& w : Application::sharedApplication().visibleWindows()) out += viewTree(*w);
  return out;
}

namespace {

std::vector<std::shared_ptr<View>> settledWindows() {
  Automation::settle();
  // Copied one by one because a vector of Window pointers does not convert to a vector of View
  // pointers, though the single pointers do.
  std::vector<std::shared_ptr<View>> windows;
  for (auto& w : Application::sharedApplication().visibleWindows()) windows.push_back(w);
  return windows;
}

}  // namespace

ImagePtr Automation::screenImage() {
  return renderScreen(settledWindows(), Screen::mainScreen().bounds().size, Screen::mainScreen().scale());
}

void Automation::saveScreenPNG(const std::string& path) {
  // The ui:: prefix is needed: inside this method the plain name would find the member itself and
  // not the free function that writes the file.
  if (!ui::saveScreenPNG(settledWindows(), Screen::mainScreen().bounds().size, Screen::mainScreen().scale(), path))
    throw AutomationError("cannot write the screen to " + quote(path));
}

// ---- commands

std::vector<std::string> Automation::splitCommand(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, inQuote = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuote) {
      if (c == '\\' && i + 1 < line.size()) {
        char n = line[++i];
        // Escapes work inside quotes only: \n and \t become a newline and a tab, and another
        // character after the backslash stands for itself, which is how a quote or a backslash is
        // written. Outside quotes a backslash is an ordinary character.
        cur += n == 'n' ? '\n' : n == 't' ? '\t' : n;
      } else if (c == '"') {
        inQuote = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      // Opening a quote already counts as a word, so "" gives an empty argument. A quote may also
      // begin inside a word: id:"Save as" is the single word id:Save as.
      inQuote = inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (inWord) words.push_back(cur), cur.clear(), inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (inQuote) throw AutomationError("unclosed quote in: " + line);
  if (inWord) words.push_back(cur);
  return words;
}

namespace {

using Words = std::vector<std::string>;

// A built-in command: its arguments (after the name), its usage, and whether
// it is a person's action (animations it starts are let finish).
struct Command {
  // Both limits are inclusive.
  std::size_t minArgs, maxArgs;
  const char* usage;
  bool acts;
  std::function<std::string(const Words& args)> run;
};

// Throws when nothing matches, so the commands below work with a view that is not null.
ViewPtr queryArg(const std::string& spec) { return Automation::find(ViewQuery::parse(spec)); }

void advanceBy(double seconds) {
  // Settling first lets queued work and layout start their timers and animations before time
  // moves, so that the wait covers them too.
  Automation::settle();
  if (ns::Clock::isVirtual())
    ns::Clock::advance(seconds);
  else
    ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(seconds));
  Automation::settle();
}

SwipeGestureRecognizerDirection directionArg(const std::string& s) {
  static const std::map<std::string, SwipeGestureRecognizerDirection> dirs = {
      {"left", SwipeGestureRecognizerDirection::Left},
      {"right", SwipeGestureRecognizerDirection::Right},
      {"up", SwipeGestureRecognizerDirection::Up},
      {"down", SwipeGestureRecognizerDirection::Down}};
  auto it = dirs.find(s);
  if (it == dirs.end()) throw AutomationError("a swipe goes left, right, up or down, not " + quote(s));
  return it->second;
}

void chooseSegmentArg(const ViewPtr& v, const std::string& which) {
  // A title wins over an index: a segment may be titled "2".
  auto seg = std::dynamic_pointer_cast<SegmentedControl>(v);
  bool titled = false;
  for (std::size_t i = 0; seg && i < seg->numberOfSegments(); ++i) titled = titled || seg->titleForSegmentAtIndex(i) == which;
  // With segments titled "1", "2" and "3", the argument "2" picks the second by its title. With
  // "Day" and "Week", the argument "1" is no title and picks "Week" by index.
  bool digits = !which.empty() && std::all_of(which.begin(), which.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && !titled)
    Automation::chooseSegment(v, static_cast<std::size_t>(std::stoul(which)));
  else
    Automation::chooseSegment(v, which);
}

const std::map<std::string, Command>& commands() {
  using A = Automation;
  // Commands marked as not acting leave running animations alone, so wait followed by dump or png
  // can show a moment part-way through one. The argument limits are checked before run is called,
  // so the lambdas index their arguments without checking.
  static const std::map<std::string, Command> table = {
      {"tap", {1, 1, "tap QUERY", true, [](const Words& a) { A::tap(queryArg(a[0])); return ""; }}},
      {"doubletap", {1, 1, "doubletap QUERY", true, [](const Words& a) { A::doubleTap(queryArg(a[0])); return ""; }}},
      {"longpress", {1, 1, "longpress QUERY", true, [](const Words& a) { A::longPress(queryArg(a[0])); return ""; }}},
      {"swipe",
       {2, 2, "swipe QUERY left|right|up|down", true,
        [](const Words& a) { A::swipe(queryArg(a[0]), directionArg(a[1])); return ""; }}},
      {"pan",
       {3, 3, "pan QUERY DX DY", true,
        [](const Words& a) { A::pan(queryArg(a[0]), {parseNumber(a[1], "DX"), parseNumber(a[2], "DY")}); return ""; }}},
      {"drag",
       {2, 64, "drag QUERY X,Y [X,Y...]", true,
        [](const Words& a) {
          // The limit of 64 arguments includes the query, which leaves room for 63 points.
          std::vector<Point> path;
          for (std::size_t i = 1; i < a.size(); ++i) {
            const auto comma = a[i].find(',');
            if (comma == std::string::npos) throw AutomationError("a drag's point is X,Y, not " + quote(a[i]));
            path.push_back({parseNumber(a[i].substr(0, comma), "X"), parseNumber(a[i].substr(comma + 1), "Y")});
          }
          A::drag(queryArg(a[0]), path);
          return "";
        }}},
      {"type",
       {1, 2, "type [QUERY] TEXT", true,
        [](const Words& a) {
          // A single argument is text for the input being edited, even if it looks like a query:
          // type id:name types those characters.
          if (a.size() == 1)
            A::typeText(a[0]);
          else
            A::typeText(queryArg(a[0]), a[1]);
          return "";
        }}},
      {"delete",
       {1, 2, "delete QUERY [COUNT]", true,
        [](const Words& a) {
          // A fraction is cut off, so 2.7 deletes two characters. A count of 0 deletes nothing but
          // still starts editing.
          double n = a.size() == 2 ? parseNumber(a[1], "COUNT") : 1;
          if (n < 0) throw AutomationError("COUNT cannot be negative");
          A::deleteBackward(queryArg(a[0]), static_cast<std::size_t>(n));
          return "";
        }}},
      {"return", {0, 1, "return [QUERY]", true, [](const Words& a) { A::pressReturn(a.empty() ? nullptr : queryArg(a[0])); return ""; }}},
      {"hidekeyboard", {0, 0, "hidekeyboard", true, [](const Words&) { A::dismissKeyboard(); return ""; }}},
      {"back", {0, 0, "back", true, [](const Words&) { A::goBack(); return ""; }}},
      {"toggle", {1, 1, "toggle QUERY", true, [](const Words& a) { A::toggle(queryArg(a[0])); return ""; }}},
      {"segment",
       {2, 2, "segment QUERY INDEX-OR-TITLE", true,
        [](const Words& a) { chooseSegmentArg(queryArg(a[0]), a[1]); return ""; }}},
      {"slide",
       {2, 2, "slide QUERY VALUE", true,
        [](const Words& a) { A::slide(queryArg(a[0]), static_cast<float>(parseNumber(a[1], "VALUE"))); return ""; }}},
      {"scroll",
       {3, 3, "scroll QUERY DX DY", true,
        [](const Words& a) { A::scroll(queryArg(a[0]), {parseNumber(a[1], "DX"), parseNumber(a[2], "DY")}); return ""; }}},
      {"link", {2, 2, "link QUERY URL", true, [](const Words& a) { A::tapLink(queryArg(a[0]), a[1]); return ""; }}},
      {"wait",
       {1, 1, "wait SECONDS", false,
        [](const Words& a) {
          double s = parseNumber(a[0], "SECONDS");
          if (s < 0) throw AutomationError("SECONDS cannot be negative");
          advanceBy(s);
          return "";
        }}},
      {"open",
       {1, 2, "open URL [SOURCE-APPLICATION]", true,
        [](const Words& a) {
          Application::sharedApplication().openURLFromOutside(a[0], a.size() == 2 ? a[1] : std::string{});
          return "";
        }}},
      {"background", {0, 0, "background", false, [](const Words&) { Application::sharedApplication().enterBackground(); return ""; }}},
      {"foreground", {0, 0, "foreground", false, [](const Words&) { Application::sharedApplication().enterForeground(); return ""; }}},
      {"dump", {0, 0, "dump", false, [](const Words&) { return A::screenTree(); }}},
      {"png", {1, 1, "png FILE", false, [](const Words& a) { A::saveScreenPNG(a[0]); return ""; }}},
      {"expect", {1, 1, "expect QUERY", false, [](const Words& a) { (void)queryArg(a[0]); return ""; }}},
      {"absent",
       {1, 1, "absent QUERY", false,
        [](const Words& a) {
          auto query = ViewQuery::parse(a[0]);
          // The query's index counts here as well: absent class:Cell#3 passes as long as fewer
          // than four cells match.
          if (A::findOrNull(query)) throw AutomationError("expected nothing to match " + query.description());
          return "";
        }}},
  };
  return table;
}

}  // namespace

std::string Automation::runCommand(const std::string& line) {
  auto w = splitCommand(line);
  // Blank lines and lines whose first word starts with # do nothing, so a script can hold spacing
  // and comments.
  if (w.empty() || w[0][0] == '#') return {};
  Words args(w.begin() + 1, w.end());
  std::string out;
  // Built-in names are looked up first, so a verb registered under one of them is not reached from
  // here.
  if (auto it = commands().find(w[0]); it != commands().end()) {
    const Command& c = it->second;
    if (args.size() < c.minArgs || args.size() > c.maxArgs) throw AutomationError(std::string("usage: ") + c.usage);
    out = c.run(args);
    if (c.acts) finishAnimations();
    settle();
    return out;
  }
  auto& v = verbs();
  if (auto it = v.find(w[0]); it != v.end()) {
    out = it->second(args);
    // A registered verb does not say whether it acts on the screen, so its animations are finished
    // in every case; finishAnimations settles as well.
    finishAnimations();
    return out;
  }
  throw AutomationError("unknown command " + quote(w[0]));
}

// ---- extension points

void Automation::registerVerb(const std::string& name, Verb verb) { verbs()[name] = std::move(verb); }
// Knows the registered verbs only, so for a built-in such as tap it answers false unless that name
// was registered too.
bool Automation::hasVerb(const std::string& name) { return verbs().count(name) != 0; }
// The handler is kept for later goBack calls, so what it captures has to stay valid beyond the
// registration. The same goes for describers, which run whenever a tree is printed.
void Automation::addBackHandler(std::function<bool()> handler) { backHandlers().push_back(std::move(handler)); }
void Automation::addDescriber(Describer describer) { describers().push_back(std::move(describer)); }

}  // namespace ui
