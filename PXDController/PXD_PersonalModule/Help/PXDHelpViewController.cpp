/*
 * Shows a two-row help list and opens the chosen help page in a preview screen. Loading fills the
 * row titles before the table is created, and the table's callbacks then read their count and text
 * from that one array. A selection builds the page address from the row and the app version. The
 * page then replaces the detail side's stack on a pad, or is pushed on this screen's own stack
 * elsewhere.
 */
#include "PXDController/PXD_PersonalModule/Help/PXDHelpViewController.h"

#include "PXDController/PXD_PersonalModule/Help/PXDQuickEnterPreviewViewController.h"
#include "PXDController/PXD_PersonalModule/PXDSettingsScreenFrame.h"
#include "common/AppServices.h"
#include "common/screens/HelpSitePages.h"
#include "common/views/PXDCreateFileNameLongerAlertView.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableViewCell.h"

void PXDHelpViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDHelpViewController>();
  navigationBar_ = settingsscreen::addBarWithBack(self, "帮助", &PXDHelpViewController::backOriginalController,
                                                  "backOriginalController:");
  // Chosen before the table can ask for its rows.
  currentLanguage_ = PXDCreateFileNameLongerAlertView::manualLanguage();
  auto store = PXDData::sharedInstance();
  // The order is tied to the selection code: row 0 opens the quick start and row 1 the user
  // manual, so moving a title here means changing the row tests there.
  nameArray_ = {store->getLocalizableStringForKey_withTable("快速入门"),
                store->getLocalizableStringForKey_withTable("在线帮助")};
  const double top = settingsscreen::contentTop();
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top + kHeaderHeight, settingsscreen::barWidth(), settingsscreen::screenHeight() - top),
      ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(settingsscreen::backgroundColour());
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  // An empty footer keeps a plain table from drawing separator lines for empty rows below the last
  // title.
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  view()->addSubview(tableView_);
}

void PXDHelpViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  settingsscreen::popScreen(*this);
}

std::int64_t PXDHelpViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PXDHelpViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(nameArray_.size());
}

double PXDHelpViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double PXDHelpViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) { return kHeaderHeight; }

std::shared_ptr<ui::TableViewCell> PXDHelpViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // A new cell is made for every request and none is dequeued, so the label added below cannot
  // pile up on a reused cell.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Subtitle, "cellID");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto label = ui::Label::create(ui::RectMake(16, 0, 200, kRowHeight));
  label->setFont(ui::Font::systemFontOfSize(15));
  label->setText(nameArray_.at(indexPath.row()));
  cell->addSubview(label);
  // The last row, row 1 of 2, gets a left inset as wide as the screen, which pushes its separator
  // out of sight.
  if (indexPath.row() + 1 == static_cast<std::int64_t>(nameArray_.size()))
    cell->setSeparatorInset(ui::EdgeInsets{0, settingsscreen::screenWidth(), 0, 0});
  return cell;
}

void PXDHelpViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  // Stays empty for a row other than 0 or 1; the page is then opened without an address.
  std::optional<std::string> address;
  if (indexPath.row() == 0 || indexPath.row() == 1)
    address = helpsite::pageURL(indexPath.row() == 0 ? helpsite::Page::QuickStart : helpsite::Page::UserManual,
                                PXDData::appVersion());
  auto page = PXDQuickEnterPreviewViewController::initWithIsFirst(false);
  if (address) page->setWebURL(ns::URL::URLWithString(*address));
  if (indexPath.row() < static_cast<std::int64_t>(nameArray_.size())) page->setWebTitle(nameArray_[indexPath.row()]);

  // On a pad the page becomes the only screen of the split's second child, so earlier detail
  // screens are dropped and do not stack up. With no split, fewer than two children, or a second
  // child that is not a navigation controller, nothing is shown.
  if (ui::isPad()) {
    auto services = AppServices::current();
    auto split = services ? services->main() : nullptr;
    if (!split || split->childViewControllers().size() < 2) return;
    if (auto detail = std::dynamic_pointer_cast<ui::NavigationController>(split->childViewControllers()[1]))
      detail->setViewControllers_animated({page}, false);
    return;
  }
  // Has to be set before the push, because the platform reads it while pushing.
  page->setHidesBottomBarWhenPushed(true);
  // Without a navigation controller the page is simply released.
  if (auto stack = navigationController()) stack->pushViewController_animated(page, false);
}
