/*
 * Builds the views of the visitor picker: the search result row, the notice for an empty search
 * and the row of the department tree. Each function makes new views from the data it is given and
 * keeps nothing afterwards. Names go through nametexts::shown before display, and the choice made
 * in a tree row is reported to the caller's callback, not recorded here.
 */
#include "common/sharing/VisitorPickingViews.h"

#include "common/helpers/NameTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/sharing/VisitorPicking.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

namespace VisitorPickingViews {

std::shared_ptr<ui::TableViewCell> searchResultCell(const ns::Value& row, const std::string& departmentWord,
                                                    double width) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "visitorSearchCell");
  const std::string account = row["account"].stringValue();
  auto image = ui::ImageView::create(ui::RectMake(15, 12, 26, 26));
  // The picture is chosen by the account text, not by "type". It relies on searchRows having put
  // the same departmentWord into the department rows, so both calls must be given the same word.
  image->setImage(account == departmentWord ? loadBundleImage("部门图片") : loadBundleImage("个人图片"));
  cell->contentView()->addSubview(image);
  // The label starts 5 points after the picture (15 + 26 + 5 = 46) and leaves 10 points free on
  // the right.
  auto label = ui::Label::create(ui::RectMake(46, 0, width - 56, 50));
  label->setText(VisitorPicking::searchRowText(nametexts::shown(nametexts::Place::VisitorRow, row["name"].stringValue()),
                                                nametexts::shown(nametexts::Place::VisitorRow, account)));
  cell->contentView()->addSubview(label);
  return cell;
}

// The table is read for its size alone; placing the returned view is up to the caller. For a table
// of 375 by 667, h is 279.5, the picture is a 125-point square with its top at 89.75, and the text
// runs from 224.75 to 274.75, just inside the container.
std::shared_ptr<ui::View> noResultView(ui::TableView& table, const std::string& text) {
  const double w = ui::isPad() ? 320 : table.frame().width();
  const double h = (table.frame().height() - 108) / 2;
  auto container = ui::View::create(ui::RectMake(0, 44, w, h));
  auto image = ui::ImageView::create(ui::RectMake(w / 3, h / 2 - 50, w / 3, w / 3));
  image->setImage(loadBundleImage("no-searchResult"));
  container->addSubview(image);
  auto label = ui::Label::create(ui::RectMake(0, image->frame().maxY() + 10, w, 50));
  label->setText(text);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFontOfSize(20));
  label->setTextColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  container->addSubview(label);
  return container;
}

std::shared_ptr<ui::TableViewCell> treeCell(const TreeRow& row,
                                            std::function<void(const std::shared_ptr<ui::Button>&)> tapped) {
  constexpr double kButton = 50, kIcon = 26;
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "addVisitorCell");
  // The entry is dereferenced without a check, so row.entry must point to a value.
  const ns::Value& entry = *row.entry;
  auto choose = ui::Button::buttonWithType(ui::ButtonType::Custom);
  choose->setFrame(ui::RectMake(0, 0, kButton, kButton));
  // The tag carries the row number, which lets the callback tell from the button which row was
  // tapped.
  choose->setTag(row.row);
  choose->setImage_forState(bundleImageNamed("没有选中"), ui::ControlState::Normal);
  choose->setImage_forState(bundleImageNamed("选中"), ui::ControlState::Selected);
  // Keeps a second finger from pressing another row's button at the same time.
  choose->setExclusiveTouch(true);
  choose->addAction_forControlEvents(
      [tapped = std::move(tapped)](const std::shared_ptr<ui::Control>& sender) {
        // A tap does not change the button's selected state here; the state comes from row.chosen
        // when the cell is built, so updating it after a tap falls to the callback. The callback
        // must not be empty, as calling an empty function throws.
        tapped(std::dynamic_pointer_cast<ui::Button>(sender));
      },
      ui::ControlEvents::TouchUpInside);
  choose->setSelected(row.chosen);
  cell->contentView()->addSubview(choose);

  auto icon = ui::ImageView::create(ui::RectMake(kButton, 12, kIcon, kIcon));
  cell->contentView()->addSubview(icon);
  const double nameX = kButton + kIcon + 5;
  // With a row 375 points wide the name starts at 81 and is 264 wide, leaving 30 points at the
  // right edge, where a department has its disclosure mark.
  auto name = ui::Label::create(ui::RectMake(nameX, 0, row.width - nameX - 30, 50));
  name->setTextColor(ui::Color::blackColor());
  name->setText(nametexts::shown(nametexts::Place::VisitorRow, entry["name"].stringValue()));
  cell->contentView()->addSubview(name);

  if (row.user) {
    icon->setImage(bundleImageNamed("个人图片"));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else {
    icon->setImage(row.topLevel ? bundleImageNamed("公司图片") : bundleImageNamed("部门图片"));
    // A department can be ticked only if its "isconfigable" is 1. The disclosure mark is set
    // either way, and a user's button is left enabled.
    choose->setEnabled(entry["isconfigable"].integerValue() == 1);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

}  // namespace VisitorPickingViews
