#include "common/screens/UserRecordScreen.h"

#include "common/screens/SettingsScreenFrame.h"
#include "common/screens/UserRecordRows.h"
#include "common/store/DataStoreCore.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TableViewCell.h"

std::string UserRecordScreen::lookedUp(std::string_view key) const {
  return store().getLocalizableStringForKey_withTable(key);
}
void UserRecordScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<UserRecordScreen>();
  navigationBar_ = settingsscreen::putBarWithBack(self, makeNavigationBar(settingsscreen::barWidth()),
                                                  lookedUp("个人信息"), &UserRecordScreen::backOriginalController,
                                                  "backOriginalController:");

  DataStoreCore& data = store();
  if (auto record = fetchRecord()) data.setUserMessage(*record);
  messageArr_.clear();
  const userrecord::Lookup lookup = [this](std::string_view key) { return lookedUp(key); };
  if (auto record = data.userMessage()) {
    for (const auto& section : userrecord::sectionsOf(*record, lookup)) {
      std::vector<Row> rows;
      for (const auto& row : section) rows.push_back({lookedUp(row.labelKey), row.value});
      messageArr_.push_back(std::move(rows));
    }
  }

  const double top = settingsscreen::contentTop();
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, settingsscreen::barWidth(), settingsscreen::screenHeight() - top), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(settingsscreen::backgroundColour());
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  view()->addSubview(tableView_);
}

void UserRecordScreen::backOriginalController(const std::shared_ptr<ui::Button>&) {
  settingsscreen::popScreen(*this);
}

std::int64_t UserRecordScreen::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(messageArr_.size());
}

std::int64_t UserRecordScreen::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section < 0 || section >= static_cast<std::int64_t>(messageArr_.size())) return 0;
  return static_cast<std::int64_t>(messageArr_[section].size());
}

std::shared_ptr<ui::TableViewCell> UserRecordScreen::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "cellID");
  const Row& row = messageArr_.at(indexPath.section()).at(indexPath.row());
  cell->textLabel()->setText(row.at(0));
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(15));
  cell->detailTextLabel()->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  if (indexPath.section() == 0 && indexPath.row() == 0) {
    auto avatar = ui::ImageView::create(ui::RectMake(view()->frame().width() - 40, 7, 36, 36));
    avatar->setImage(scaledBundleImage("设置头像"));
    cell->setAccessoryView(avatar);
  } else {
    cell->detailTextLabel()->setText(row.at(1));
  }
  return cell;
}

double UserRecordScreen::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

double UserRecordScreen::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  return section == 0 ? 0 : kSectionGap;
}

std::shared_ptr<ui::View> UserRecordScreen::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t) {
  auto header = ui::View::create(ui::RectMake(0, 0, navigationBar_->frame().width(), kSectionGap));
  header->setBackgroundColor(settingsscreen::backgroundColour());
  return header;
}

void UserRecordScreen::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}
