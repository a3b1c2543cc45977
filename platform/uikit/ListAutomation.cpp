/*
 * Each action here follows one path: check that the target exists, is shown and takes touches,
 * perform the gesture, then let Automation settle or finish its animations so the caller sees the
 * outcome. Whatever a person could not do is reported by throwing AutomationError, except that
 * swipeBack answers false. The helpers in the unnamed namespace find the front-most alert, the
 * list cell around a piece of text and the navigation stack to go back on. registerVerbs puts
 * script verbs on top of the same public methods, so scripts and tests meet the same checks.
 */
#include "platform/uikit/ListAutomation.h"

#include <algorithm>

#include "platform/foundation/DateFormatter.h"
#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertBox.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/Window.h"

namespace ui {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Takes the first match, so it relies on findAll listing the front-most view first. The cast is
// unchecked and holds only while the class-name query matches AlertBox objects alone.
std::shared_ptr<AlertBox> frontAlertBox() {
  auto boxes = Automation::findAll(ViewQuery::className("AlertBox"));
  if (boxes.empty()) return nullptr;
  return std::static_pointer_cast<AlertBox>(boxes.front());
}

// The separator is chosen while `out` still lacks the current title, so the first one gets none:
// OK and No give "OK", "No".
std::string joined(const std::vector<std::string>& titles) {
  std::string out;
  for (const auto& t : titles) out += (out.empty() ? "" : ", ") + quoted(t);
  return out;
}

// On the pad a popover's cancel button is not shown; picking it is a tap
// outside the popover.
bool cancelPopover(const std::shared_ptr<AlertBox>& box, const std::string& title) {
  // A box of another kind shows its cancel button, so pickAlertButton has already looked for it
  // there.
  if (box->kind() != AlertBox::Kind::Popover) return false;
  // The box sits either directly in an ActionSheet or in the view of an AlertController, and each
  // has its own way to tell which button cancels.
  auto owner = box->superview();
  if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(owner)) {
    // A negative index means the sheet has no cancel button; it is tested first so that no title
    // is asked for at that index.
    if (sheet->cancelButtonIndex() < 0 || sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()) != title) return false;
    sheet->tapOutside();
    return true;
  }
  auto alert = owner ? std::dynamic_pointer_cast<AlertController>(owner->viewController()) : nullptr;
  if (!alert) return false;
  // Style and title must both match, so the title of another action that is not on show never
  // counts as a tap outside.
  for (const auto& a : alert->actions())
    if (a->style() == AlertActionStyle::Cancel && a->title() == title) {
      alert->tapOutside();
      return true;
    }
  return false;
}

// Accepts what stoll accepts, a sign and leading spaces included, so "-3" passes and the callers'
// range checks must refuse it. Text without digits and values too large for a long long make stoll
// throw, which ends in the same AutomationError.
std::int64_t wholeNumber(const std::string& s, const std::string& what) {
  try {
    std::size_t used = 0;
    long long v = std::stoll(s, &used);
    // stoll stops at the first character it cannot use: "12x" gives 12 with `used` 2 against a
    // size of 3, and is refused.
    if (used == s.size()) return v;
  } catch (const std::exception&) {
  }
  throw AutomationError(what + " must be a whole number, not " + quoted(s));
}

// Stricter than wholeNumber: digits only, no sign or spaces. It only tells the two forms of
// "swiperow" apart and does not check the size of the number, which wholeNumber does afterwards.
bool isWholeNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The null check must come first, since the other two dereference the view.
void requireListShown(const std::shared_ptr<View>& v, const std::string& what) {
  if (!v) throw AutomationError("no " + what);
  if (!Automation::isShown(*v)) throw AutomationError("the " + what + " is not shown");
  if (!Automation::isReachable(*v)) throw AutomationError("the " + what + " takes no touches");
}

// The list cell (table or collection) a view is in, with its list.
struct CellRef {
  // cellAround sets exactly one of `table` and `collection`; selectCellShowing and the "swiperow"
  // verb tell the kind of list by which one is null.
  std::shared_ptr<TableView> table;
  std::shared_ptr<CollectionView> collection;
  IndexPath path;
};

// Climbs from the view through its superviews and stops at the nearest cell that its list can
// still name by index path. Returns nothing when the climb ends without one.
std::optional<CellRef> cellAround(ViewPtr v) {
  for (; v; v = v->superview()) {
    if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v)) {
      auto table = std::dynamic_pointer_cast<TableView>(cell->superview());
      // `continue` still moves on to the superview, so a cell that is not directly inside a table
      // is passed over and an outer cell may yet match.
      if (!table) continue;
      if (auto p = table->indexPathForCell(*cell)) return CellRef{table, nullptr, *p};
    }
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v)) {
      auto collection = std::dynamic_pointer_cast<CollectionView>(cell->superview());
      if (!collection) continue;
      if (auto p = collection->indexPathForCell(*cell)) return CellRef{nullptr, collection, *p};
    }
  }
  return std::nullopt;
}

// Text outside a list, such as a heading with the same words, is skipped; the first match that
// lies in a cell wins.
CellRef cellShowing(const std::string& text) {
  for (auto& v : Automation::findAll(ViewQuery::text(text)))
    if (auto ref = cellAround(v)) return *ref;
  throw AutomationError("no row or item on screen shows " + quoted(text));
}

// The front-most navigation stack on screen with a screen to go back to.
std::shared_ptr<NavigationController> frontStack() {
  // Depth first, with the last subview (the one drawn on top) tried first. Children are searched
  // before the view's own controller, so a stack nested inside another is found before the outer
  // one.
  std::function<std::shared_ptr<NavigationController>(const ViewPtr&)> search =
      [&](const ViewPtr& v) -> std::shared_ptr<NavigationController> {
    // A hidden or almost transparent view rules out everything inside it.
    if (v->isHidden() || v->alpha() < 0.01) return nullptr;
    const auto& subs = v->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
      if (auto found = search(*it)) return found;
    auto nav = std::dynamic_pointer_cast<NavigationController>(v->viewController());
    // A stack showing its root screen has nothing to go back to; the search then continues behind
    // or around it.
    if (nav && nav->viewControllers().size() > 1) return nav;
    return nullptr;
  };
  auto windows = Application::sharedApplication().visibleWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (auto nav = search(*it)) return nav;
  return nullptr;
}

// Success is judged by the stack itself: it must hold fewer screens after the gesture than before,
// so a swipe that was begun but popped nothing counts as false.
bool swipeBackOn(const std::shared_ptr<NavigationController>& nav) {
  auto gesture = nav->interactivePopGestureRecognizer();
  auto v = nav->view();
  auto before = nav->viewControllers().size();
  // One point in from the left and halfway down.
  Point edge{1, v->bounds().midY()};
  // The finger starts at the stack's left edge.
  Automation::requireTouchableAt(v, edge, "swipe back in");
  // If the gesture will not begin, no end is sent and the stack is left as it was.
  if (!gesture->recognize(GestureRecognizerState::Began, edge)) return false;
  gesture->recognize(GestureRecognizerState::Ended, edge);
  // The pop has to run its course before the screens are counted again.
  Automation::finishAnimations();
  return nav->viewControllers().size() < before;
}

// Tries each pattern in turn, those with a time before the bare date: "2024-03-05T14:30" is read
// by the second and "2024-03-05" by the third. The en_US_POSIX locale keeps these fixed patterns
// from following the user's regional settings.
std::optional<ns::Date> parseDate(const std::string& text) {
  for (const char* pattern : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd"}) {
    ns::DateFormatter f;
    f.setLocale("en_US_POSIX");
    f.setDateFormat(pattern);
    if (auto d = f.dateFromString(text)) return d;
  }
  return std::nullopt;
}

// Both bounds are inclusive.
void need(const std::vector<std::string>& args, std::size_t min, std::size_t max, const std::string& usage) {
  if (args.size() < min || args.size() > max) throw AutomationError("usage: " + usage);
}

}  // namespace

std::vector<std::string> ListAutomation::alertButtonTitles() {
  std::vector<std::string> out;
  if (auto box = frontAlertBox())
    for (auto& b : box->buttons()) out.push_back(b->currentTitle());
  return out;
}

// Buttons on show are tried before the popover's unseen cancel button, and of two buttons with the
// same title the first is tapped.
void ListAutomation::pickAlertButton(const std::string& title) {
  auto box = frontAlertBox();
  if (!box) throw AutomationError("cannot pick " + quoted(title) + ": no alert or action sheet is shown");
  for (auto& b : box->buttons())
    if (b->currentTitle() == title) {
      // The tap may take the alert down, so the method returns without walking the buttons any
      // further.
      Automation::tap(b);
      Automation::finishAnimations();
      return;
    }
  if (cancelPopover(box, title)) {
    Automation::finishAnimations();
    return;
  }
  throw AutomationError("the alert shows no button " + quoted(title) + "; it shows " + joined(alertButtonTitles()));
}

// Validates the path, scrolls the row into view, checks that a finger could reach its cell, then
// taps. The order matters: a row outside the visible part can only be checked for touches after
// the scroll.
void ListAutomation::selectRow(const std::shared_ptr<TableView>& table, const IndexPath& p) {
  requireListShown(table, "table view");
  // The section is tested before the table is asked for the number of rows in it.
  if (p.section() < 0 || p.section() >= table->numberOfSections() || p.row() < 0 ||
      p.row() >= table->numberOfRowsInSection(p.section()))
    throw AutomationError("the table has no row " + p.description());
  // Without animation, and settled straight after, so the cell is looked up at its final place.
  table->scrollToRowAtIndexPath_atScrollPosition_animated(p, TableViewScrollPosition::None, false);
  Automation::settle();
  // A row that takes no touches, or that something covers, cannot be chosen
  // by a person.
  if (auto cell = table->cellForRowAtIndexPath(p)) {
    if (!Automation::isReachable(*cell)) throw AutomationError("row " + p.description() + " takes no touches");
    Automation::requireTouchable(cell, "select");
  }
  // The tap goes to the table by index path, not to the cell, so the table handles the selection
  // itself.
  table->tapRowAtIndexPath(p);
  Automation::settle();
}

// The same steps as selectRow, with the collection's items in place of rows.
void ListAutomation::selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& p) {
  requireListShown(collection, "collection view");
  if (p.section() < 0 || p.section() >= collection->numberOfSections() || p.item() < 0 ||
      p.item() >= collection->numberOfItemsInSection(p.section()))
    throw AutomationError("the collection has no item " + p.description());
  collection->scrollToItemAtIndexPath_atScrollPosition_animated(p, CollectionViewScrollPosition::None, false);
  Automation::settle();
  if (auto cell = collection->cellForItemAtIndexPath(p)) {
    if (!Automation::isReachable(*cell)) throw AutomationError("item " + p.description() + " takes no touches");
    Automation::requireTouchable(cell, "select");
  }
  collection->tapItemAtIndexPath(p);
  Automation::settle();
}

// The cell is found by what is on screen now; the path then goes through the same checks and
// scroll as a selection by index.
void ListAutomation::selectCellShowing(const std::string& text) {
  auto ref = cellShowing(text);
  if (ref.table)
    selectRow(ref.table, ref.path);
  else
    selectItem(ref.collection, ref.path);
}

// Works on the row where it stands: unlike selectRow, it does not scroll first. With an empty
// action the row is left open.
std::vector<std::string> ListAutomation::swipeRow(const std::shared_ptr<TableView>& table, const IndexPath& p,
                                                  const std::string& action) {
  requireListShown(table, "table view");
  if (p.section() < 0 || p.section() >= table->numberOfSections() || p.row() < 0 ||
      p.row() >= table->numberOfRowsInSection(p.section()))
    throw AutomationError("the table has no row " + p.description());
  if (auto cell = table->cellForRowAtIndexPath(p)) Automation::requireTouchable(cell, "swipe");
  auto titles = table->swipeRowAtIndexPath(p);
  Automation::settle();
  if (titles.empty()) throw AutomationError("row " + p.description() + " offers nothing to swipe to");
  // The action is looked up among the offered titles first, so a wrong one gives an error that
  // lists the right ones.
  if (!action.empty()) {
    if (std::find(titles.begin(), titles.end(), action) == titles.end())
      throw AutomationError("row " + p.description() + " offers no " + quoted(action) + "; it offers " + joined(titles));
    table->chooseSwipeAction(action);
    Automation::finishAnimations();
  }
  return titles;
}

void ListAutomation::choosePickerRow(const std::shared_ptr<PickerView>& picker, std::int64_t component,
                                     std::int64_t row) {
  requireListShown(picker, "picker");
  Automation::requireTouchable(picker, "choose a row of");
  // The picker takes the row before the component, the reverse of this method's own order.
  if (!picker->chooseRow_inComponent(row, component))
    throw AutomationError("the picker has no row " + std::to_string(row) + " in component " + std::to_string(component));
  Automation::settle();
}

void ListAutomation::chooseDate(const std::shared_ptr<DatePicker>& picker, ns::Date date) {
  requireListShown(picker, "date picker");
  Automation::requireTouchable(picker, "choose a date in");
  if (!picker->isEnabled()) throw AutomationError("the date picker is disabled");
  picker->chooseDate(date);
  Automation::settle();
}

// Settles first, so that a transition still under way does not decide which stack is found.
bool ListAutomation::swipeBack() {
  Automation::settle();
  auto nav = frontStack();
  return nav && swipeBackOn(nav);
}

// The flag lets several callers ask for registration while the verbs and the back handler are
// added once.
void ListAutomation::registerVerbs() {
  static bool done = false;
  if (done) return;
  done = true;
  Automation::registerVerb("pick", [](const std::vector<std::string>& a) {
    need(a, 1, 1, "pick TITLE");
    pickAlertButton(a[0]);
    return std::string{};
  });
  Automation::registerVerb("select", [](const std::vector<std::string>& a) {
    need(a, 1, 3, "select TEXT | select QUERY SECTION ROW");
    if (a.size() == 1) {
      selectCellShowing(a[0]);
      return std::string{};
    }
    // The first check lets two arguments through, since it covers both forms; this one refuses
    // them.
    need(a, 3, 3, "select QUERY SECTION ROW");
    auto v = Automation::find(ViewQuery::parse(a[0]));
    IndexPath p(wholeNumber(a[1], "SECTION"), wholeNumber(a[2], "ROW"));
    if (auto table = std::dynamic_pointer_cast<TableView>(v))
      selectRow(table, p);
    else if (auto collection = std::dynamic_pointer_cast<CollectionView>(v))
      selectItem(collection, p);
    else
      throw AutomationError(ViewQuery::parse(a[0]).description() + " is not a table or collection view");
    return std::string{};
  });
  Automation::registerVerb("swiperow", [](const std::vector<std::string>& a) {
    need(a, 1, 4, "swiperow TEXT [ACTION] | swiperow QUERY SECTION ROW [ACTION]");
    // Three or four arguments with two plain numbers after the first mean QUERY SECTION ROW;
    // anything else is the TEXT form. So "swiperow Inbox Delete" swipes the row showing Inbox,
    // while "swiperow QUERY 0 2 Delete" names section 0, row 2.
    if (a.size() >= 3 && isWholeNumber(a[1]) && isWholeNumber(a[2])) {
      auto table = std::dynamic_pointer_cast<TableView>(Automation::find(ViewQuery::parse(a[0])));
      if (!table) throw AutomationError(ViewQuery::parse(a[0]).description() + " is not a table view");
      swipeRow(table, {wholeNumber(a[1], "SECTION"), wholeNumber(a[2], "ROW")}, a.size() == 4 ? a[3] : "");
      return std::string{};
    }
    // Three or more arguments without numbers in the right places end here with the usage message.
    need(a, 1, 2, "swiperow TEXT [ACTION]");
    auto ref = cellShowing(a[0]);
    if (!ref.table) throw AutomationError(quoted(a[0]) + " is not in a table row");
    swipeRow(ref.table, ref.path, a.size() == 2 ? a[1] : "");
    return std::string{};
  });
  Automation::registerVerb("pickrow", [](const std::vector<std::string>& a) {
    need(a, 3, 3, "pickrow QUERY COMPONENT ROW");
    auto picker = std::dynamic_pointer_cast<PickerView>(Automation::find(ViewQuery::parse(a[0])));
    if (!picker) throw AutomationError(ViewQuery::parse(a[0]).description() + " is not a picker");
    choosePickerRow(picker, wholeNumber(a[1], "COMPONENT"), wholeNumber(a[2], "ROW"));
    return std::string{};
  });
  Automation::registerVerb("pickdate", [](const std::vector<std::string>& a) {
    need(a, 2, 2, "pickdate QUERY yyyy-MM-dd[THH:mm]");
    auto picker = std::dynamic_pointer_cast<DatePicker>(Automation::find(ViewQuery::parse(a[0])));
    if (!picker) throw AutomationError(ViewQuery::parse(a[0]).description() + " is not a date picker");
    auto date = parseDate(a[1]);
    if (!date) throw AutomationError("a date is yyyy-MM-dd or yyyy-MM-ddTHH:mm, not " + quoted(a[1]));
    chooseDate(picker, *date);
    return std::string{};
  });
  Automation::registerVerb("swipeback", [](const std::vector<std::string>& a) {
    need(a, 0, 0, "swipeback");
    if (!swipeBack()) throw AutomationError("cannot swipe back: no navigation stack on screen went back");
    return std::string{};
  });
  // "back" on a stack whose bar shows no back button (hidden, or the screen
  // draws its own bar) is the back swipe; a shown back button is tapped.
  Automation::addBackHandler([] {
    // Nobody swipes back past an alert that waits for an answer.
    if (!alertButtonTitles().empty()) return false;
    auto nav = frontStack();
    if (!nav) return false;
    auto bar = nav->navigationBar();
    auto back = bar->backButton();
    // Declining leaves "back" to the tap on the button.
    if (back && Automation::isShown(*back)) return false;
    return swipeBackOn(nav);
  });
}

}  // namespace ui
