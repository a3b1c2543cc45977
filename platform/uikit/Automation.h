// Driving screens as a person would: find views on the visible screen, tap,
// type, return, toggle, choose, scroll, go back; read the screen as an
// indented text tree or render it to a PNG. Everything runs on the main
// thread; each action lays out and runs the main-queue work it caused (no
// time passes unless asked: `wait` advances the virtual clock).
//
// Extension points for other files of this library: script verbs
// (registerVerb, e.g. "pick" for alerts, "select" for table rows), ways back
// (addBackHandler, e.g. a navigation controller's pop) and extra words for
// tree lines (addDescriber). Register them from the .cpp of the class they
// drive with UI_AUTOMATION_REGISTER, so they come with that class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/View.h"

namespace ui {

class BarButtonItem;

// A step that cannot be done: nothing found, a hidden or disabled view, a
// view that takes no such input. The text says what and why.
class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ViewQuery {
  enum class By { Text, Identifier, Tag, ClassName, Path };
  By by = By::Text;
  std::string value;       // text, identifier, class name or path
  std::int64_t tag = 0;
  std::size_t index = 0;   // the n-th match, front-most first

  static ViewQuery text(std::string t, std::size_t index = 0) { return {By::Text, std::move(t), 0, index}; }
  static ViewQuery identifier(std::string id, std::size_t index = 0) { return {By::Identifier, std::move(id), 0, index}; }
  static ViewQuery withTag(std::int64_t tag, std::size_t index = 0) { return {By::Tag, {}, tag, index}; }
  static ViewQuery className(std::string name, std::size_t index = 0) { return {By::ClassName, std::move(name), 0, index}; }
  // "0/2/1": window 0 of the visible windows (bottom first), then subview
  // indexes (in the tree people read, internal parts not counted).
  static ViewQuery path(std::string p) { return {By::Path, std::move(p), 0, 0}; }
  // The class name matches a view's class or, for a controller's view, the
  // controller's class.
  // Script form: "id:NAME", "tag:N", "class:NAME" (with "#N" for the n-th),
  // "path:0/1", "text:TEXT" or plain text.
  static ViewQuery parse(const std::string& spec);
  std::string description() const;
};

class Automation {
 public:
  // Lays out every window and runs the main-queue work that is due now.
  static void settle();
  // Lets running animations and controller transitions end: the clock
  // moves on to the last one's end (at most kLongestAnimation ahead), so
  // their completions run. Timers further away are left alone.
  static void finishAnimations();
  static constexpr double kLongestAnimation = 2;
  // Until no transfer is in flight and what the transfers and the windows'
  // layout queued has run; the clock does not move.
  static void settleTransfers();
  // The script's "idle": until the main queue is empty, no transfer is in
  // flight and no one-shot delay or timer falls due within 2 seconds; then
  // what waited for the program's rest (RunLoop::performAtRest) runs, and
  // the wait goes on.
  static void waitUntilIdle();

  // ---- finding (shown views only: not hidden, not transparent, inside
  // shown windows; front-most first)
  static std::vector<ViewPtr> findAll(const ViewQuery& query);
  static ViewPtr findOrNull(const ViewQuery& query);
  // Throws AutomationError naming the query when nothing matches.
  static ViewPtr find(const ViewQuery& query);
  template <class T>
  static std::shared_ptr<T> findAs(const ViewQuery& query) {
    auto v = find(query);
    auto t = std::dynamic_pointer_cast<T>(v);
    if (!t) throw AutomationError(query.description() + " is a " + v->className());
    return t;
  }
  // Shown on screen: it and all its ancestors not hidden nor transparent,
  // and in a shown window.
  static bool isShown(const View& view);
  // Whether a touch can reach it (shown, interaction on up the chain).
  static bool isReachable(const View& view);
  // The view a finger at this point of the screen touches: the shown
  // windows hit-tested from the front-most down; null when none takes it.
  static ViewPtr viewAtScreenPoint(Point point);
  // What a finger aiming at `view` would touch instead of it (a view in
  // front that takes touches), null when some part of it can be touched.
  static ViewPtr coveringView(const ViewPtr& view);
  // Throws AutomationError ("cannot VERB ...") unless a finger can touch
  // some part of `view`; the message names what covers it.
  static void requireTouchable(const ViewPtr& view, const std::string& verb);
  // The same for a finger put down at `point` (in `view`'s coordinates).
  static void requireTouchableAt(const ViewPtr& view, Point point, const std::string& verb);

  // ---- acting
  // Every gesture goes where a finger would: to a point of the view that
  // nothing in front of it covers (hit-testing from the front-most window
  // down); a covered view gets nothing and the error names its cover. What
  // the finger touches there is the deepest view that takes touches (aimed
  // at a container, what lies on top of it), and from it the touches go up
  // the responder chain.
  //
  // A control touched gets touch-down and touch-up-inside (highlighted
  // meanwhile); other views: the nearest single-tap recogniser on the
  // touched view or above, else the touches go up the responder chain.
  // Refuses hidden, non-interactive or covered views, and a disabled control
  // aimed at (one met inside a container hands the touch on).
  static void tap(const ViewPtr& view);
  static void tap(const ViewQuery& query) { tap(find(query)); }
  // The same with the finger put down at `point` (in `view`'s coordinates).
  static void tapAt(const ViewPtr& view, Point point);
  static void doubleTap(const ViewPtr& view);
  static void longPress(const ViewPtr& view);
  // The first recogniser from the touched view up that takes the direction,
  // or the table whose row the finger is on (to the left: the row opens on
  // its delete button or its edit actions).
  static void swipe(const ViewPtr& view, SwipeGestureRecognizerDirection direction);
  // A pan recogniser on the touched view (or above) gets Began, Changed, Ended.
  static void pan(const ViewPtr& view, Point translation);
  // Typing into a text field or text view: it becomes first responder when
  // it is not, then each character goes through the should-change rule.
  // Returns how many characters were accepted.
  static std::size_t typeText(const ViewPtr& view, const std::string& text);
  // Into the first responder.
  static std::size_t typeText(const std::string& text);
  static std::size_t deleteBackward(const ViewPtr& view, std::size_t count = 1);
  // The return key of `view` (null: the first responder).
  static void pressReturn(const ViewPtr& view = nullptr);
  // Ends editing (the keyboard goes down).
  static void dismissKeyboard();
  static void toggle(const ViewPtr& view);
  static void chooseSegment(const ViewPtr& view, std::size_t index);
  static void chooseSegment(const ViewPtr& view, const std::string& title);
  static void slide(const ViewPtr& view, float value);
  // One finger put down at the path's first point, moved through the others
  // and lifted at the last (points in the view's coordinates): raw touches
  // to the view the finger goes down on.
  static void drag(const ViewPtr& view, const std::vector<Point>& path);
  // Drags a scroll view's content by `delta` (positive y scrolls down).
  static void scroll(const ViewPtr& view, Point delta);
  // Taps a bar item's view where it is on screen (refused when it is not).
  static void tapBarButtonItem(const std::shared_ptr<BarButtonItem>& item);
  // A link of a text view, by its URL.
  static void tapLink(const ViewPtr& view, const std::string& url);
  // The back handlers, newest first; then the back button of the
  // front-most shown navigation bar. Throws when there is no way back.
  static void goBack();

  // ---- reading
  // Every shown window (bottom first), each as an indented tree: class,
  // frame in its superview, tag, identifier, texts, state words and the
  // controller whose view it is. Hidden and transparent views are left out.
  static std::string screenTree();
  static std::string viewTree(const View& view);
  // The screen as the person sees it, at the screen's scale.
  static ImagePtr screenImage();
  static void saveScreenPNG(const std::string& path);

  // ---- script commands
  // One line: tap Q | type [Q] TEXT | delete Q [N] | return [Q] | back |
  // toggle Q | segment Q INDEX-OR-TITLE | slide Q VALUE | scroll Q DX DY |
  // swipe Q left|right|up|down | drag Q X,Y X,Y... | longpress Q | doubletap Q | wait SECONDS |
  // open URL | background | foreground | dump | png FILE | expect Q |
  // and the registered verbs. Words may be quoted ("two words"). Returns
  // what the command prints (dump: the tree). Throws AutomationError.
  static std::string runCommand(const std::string& line);
  static std::vector<std::string> splitCommand(const std::string& line);

  // ---- extension points
  using Verb = std::function<std::string(const std::vector<std::string>& args)>;
  static void registerVerb(const std::string& name, Verb verb);
  static bool hasVerb(const std::string& name);
  // A way back: returns true when it went back.
  static void addBackHandler(std::function<bool()> handler);
  using Describer = std::function<void(const View& view, std::vector<std::string>& words)>;
  static void addDescriber(Describer describer);
  // The children a tree line shows for `view` (its shown subviews in
  // order, internal parts left out).
  static std::vector<ViewPtr> treeChildren(const View& view);
};

}  // namespace ui

// Runs `fn` once at start-up (from the .cpp that defines the class the verbs
// drive). Usage: UI_AUTOMATION_REGISTER(alertVerbs) { Automation::registerVerb(...); }
#define UI_AUTOMATION_REGISTER(name)                                  \
  static void name##_register();                                      \
  [[maybe_unused]] static const bool name##_registered = (name##_register(), true); \
  static void name##_register()
