// What a person does with lists, alerts and pickers, for tests and the
// program's scripts: pick an alert or action-sheet button by its title,
// select a table row or a collection item (as a tap), swipe a row open and
// choose one of its actions, choose a picker row or a date, swipe back.
//
// Script verbs (registered with Automation when any of these classes is
// linked in):
//   pick TITLE                       a button of the front-most alert or sheet
//   select TEXT | select QUERY S R   the row or item showing TEXT, or at S R
//   swiperow TEXT|QUERY S R [ACTION] swipe a row open; with ACTION, tap it
//   pickrow QUERY COMPONENT ROW      a picker row
//   pickdate QUERY yyyy-MM-dd[THH:mm] a date picker's date
//   swipeback                        the navigation controller's back swipe
// "back" also swipes back a navigation stack whose bar shows no back button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/View.h"

namespace ui {

class TableView;
class CollectionView;
class PickerView;
class DatePicker;

class ListAutomation {
 public:
  // Registers the verbs above once (the classes' .cpp files call it).
  static void registerVerbs();

  // The titles of the buttons of the front-most alert, sheet or alert
  // controller in the order they show (empty: none is shown).
  static std::vector<std::string> alertButtonTitles();
  // Taps that button of the front-most alert (its handler runs once, after
  // the alert has gone) and lets the dismissal finish. On the pad a
  // popover's cancel button is not shown: picking it taps outside the
  // popover, which cancels as the platform does. Throws AutomationError when
  // no alert shows such a button.
  static void pickAlertButton(const std::string& title);

  // A tap on the row (item) at the index path, scrolled into view first.
  static void selectRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath);
  static void selectItem(const std::shared_ptr<CollectionView>& collection, const IndexPath& indexPath);
  // A tap on the row or item whose cell shows `text`.
  static void selectCellShowing(const std::string& text);
  // Swipes the row open; with an action title, taps that button too.
  // Returns the titles the row offered.
  static std::vector<std::string> swipeRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath,
                                           const std::string& action = {});
  static void choosePickerRow(const std::shared_ptr<PickerView>& picker, std::int64_t component, std::int64_t row);
  static void chooseDate(const std::shared_ptr<DatePicker>& picker, ns::Date date);
  // The back swipe of the front-most navigation stack (its gesture's
  // delegate decides). False when no stack could go back.
  static bool swipeBack();
};

}  // namespace ui
