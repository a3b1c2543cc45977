// What both generations' internal-link screens build and run alike: the bar,
// the link field with its copy button, the add-visitor row, the visitor
// table and its cards, the non-owner notice, and the save (the permission
// entries, then the owners, then the review notice). Each screen keeps its
// views and passes its own texts, cells, requests and alert service; the
// new one alone reads a conflict out of a refused save.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/InternalLinkHeader.h"
#include "common/sharing/InternalLinkRules.h"
#include "platform/foundation/URLRequest.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/TableView.h"

class BaseRequestCore;
class SingleAlertViewCore;

namespace TransferAnswers {
struct Row;
}

namespace InternalLinkCore {

// The errcode of a save refused because a visitor's request already waits
// for review.
constexpr std::int64_t kPendingReview = 403105;

// A screen as the shared steps see it.
class Host : public ui::TextViewDelegate, public InternalLinkHeader::ExpandingField {
 public:
  virtual std::string text(std::string_view key) const = 0;
  virtual void copyLink() = 0;
  virtual void addVisitors() = 0;
  // ---- the save
  virtual void showHud(const std::string& labelKey) = 0;
  virtual void hideMyHud() = 0;
  // What the save runs before it stores (the old screen reads the template
  // again).
  virtual void beforeSave() {}
  virtual bool isNewPort() const = 0;
  virtual std::vector<InternalLinkRules::VisitorFields*> savedRows() = 0;
  virtual bool savePermSettingWithPermArr(const ns::Array& permArr) = 0;
  virtual bool saveOwnerSettingWithOwnerArr(const ns::Array& ownerArr) = 0;
  virtual bool isNeedReview() const = 0;
  virtual std::shared_ptr<SingleAlertViewCore> reviewAlert() = 0;
  virtual void pop() = 0;
};

// The bar's cancel and (disabled) save buttons around the title, added to
// the host.
void placeBar(ui::View& host, const std::shared_ptr<NavigationBarCore>& bar, const std::shared_ptr<ui::Button>& cancel,
              const std::shared_ptr<ui::Button>& save, const std::string& title);

// The field's frame below the bar: 231 wide on a pad, else the width less
// the copy button's room.
ui::Rect fieldFrame(double hostWidth);
// Styles the field, hands its edits and taps to the screen, sets the link
// spaced wide and adds it; then the copy button beside it in the link blue.
// The screen keeps the field before this runs (the link is set through it).
std::shared_ptr<ui::Button> addField(const std::shared_ptr<Host>& screen, ui::View& host,
                                     CopyOnlyLinkTextView& field, const std::string& copyTitle);
// The white add-visitor row below the field with its title in a label this
// wide and the disclosure arrow, added to the host.
std::shared_ptr<ui::Button> addVisitorRow(const std::shared_ptr<Host>& screen, ui::View& host, const ui::View& field,
                                          double titleWidth);
// The plain visitor table from below the row (or the field) to the
// screen's foot, added to the host.
std::shared_ptr<ui::TableView> addVisitorTable(ui::View& host, const ui::View& field, const ui::View* addRow,
                                               std::weak_ptr<ui::TableViewDataSource> dataSource,
                                               std::weak_ptr<ui::TableViewDelegate> delegate);
// The white cover below the field with the notice that only an owner sets
// the entry's rights, added to the host.
std::shared_ptr<ui::View> addNotOwnerView(const Host& screen, ui::View& host, const ui::View& field, bool folder);
// The overlay of a load or a save, labelled with the screen's text.
std::shared_ptr<kit::ProgressHUD> showHud(const Host& screen, const std::shared_ptr<ui::View>& host,
                                          const std::string& labelKey,
                                          std::weak_ptr<kit::ProgressHUDDelegate> delegate);

// One visitor's card over the row, its taps going back to the screen.
template <class Cell, class Screen, class Row>
std::shared_ptr<Cell> visitorCard(const std::shared_ptr<Screen>& screen, const ns::Dictionary& linkTemplate,
                                  const std::vector<Row>& rows, std::size_t row) {
  auto cell = Cell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setTempDic(linkTemplate);
  if (row < rows.size()) cell->setModel(rows[row]);
  std::weak_ptr<Screen> weak = screen;
  cell->setDeleteVisitorBlock([weak](const std::shared_ptr<Cell>& c) {
    if (auto me = weak.lock()) me->deleteVisitorWithIndex(c);
  });
  cell->setPermSettingBlock([weak](const std::shared_ptr<Cell>& c) {
    if (auto me = weak.lock()) me->setPermWithIndex(c);
  });
  cell->setShowInheritPathBlock([weak](const std::shared_ptr<Cell>& c) {
    if (auto me = weak.lock()) me->clickShowInheritPath(c);
  });
  return cell;
}

// Save: the overlay, then after a breath the permission entries and the
// owners; a change held for review is told before the screen closes.
void save(const std::shared_ptr<Host>& screen);

// One store of the save, sent and waited for, its answer read by the save's
// judge row: nothing built or anything but the row's success (a 200 with
// an "errcode" or without a body too) stops (`stop`) and reports false; a
// failure the row tells goes to the request's own check, unless
// `onConflict` is given and the answer names the pending review, which
// goes there. A success's review flag goes to `review`.
bool store(const std::shared_ptr<BaseRequestCore>& request, const std::optional<ns::URLRequest>& built,
           const TransferAnswers::Row& row, const std::function<void()>& stop, const std::function<void(const ns::Value& answer)>& onConflict,
           bool& review);

}  // namespace InternalLinkCore
