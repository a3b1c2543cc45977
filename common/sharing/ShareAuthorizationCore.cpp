/*
 * Shows a permission value as table rows, one for each digit of a binary string, and lets taps
 * change it. start() has to run before the view loads, because viewDidLoad derives the digit
 * strings from the values it stores. The template string then fixes which rows are visible, while
 * perm_ alone changes with taps and decides the ticks. Saving checks perm_ against the maximum,
 * hands it back if it differs from originalPerm_ and pops the screen.
 */
#include "common/sharing/ShareAuthorizationCore.h"

#include "common/helpers/PXDUtil.h"
#include "common/helpers/PXUtility.h"
#include "common/views/SingleAlertView.h"
#include "common/sharing/ExternalLinkRules.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

// Indexed by row, which is also the place in the digit strings, so the order here has to match the
// order of the digits. The entries are keys for text().
constexpr const char* kRowNames[] = {"预览", "下载", "上传"};

double chooserTop() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

}  // namespace

void ShareAuthorizationCore::start(const ns::Value& perm, const ns::Value& maxPerm, bool isFile) {
  perm_ = originalPerm_ = perm.integerValue();
  maxPerm_ = maxPerm.integerValue();
  isFile_ = isFile;
}

std::string ShareAuthorizationCore::toBinarySystemWithDecimalSystem(std::int64_t decimal) {
  return ExternalLinkRules::binaryDigits(decimal);
}

std::string ShareAuthorizationCore::getNewTemplateNumberBinary() {
  // The reduction comes first because the digits, the template and the notice below all use the
  // reduced maximum. It overwrites maxPerm_, so maxPerm() no longer returns the value given to
  // start(), and another call reduces the reduced value again.
  maxPerm_ = ExternalLinkRules::reducedMaxPerm(maxPerm_, isFile_);
  originalMaxPermNumberBinary_ = toBinarySystemWithDecimalSystem(maxPerm_);
  currentTemplateNumberBinary_ = ExternalLinkRules::templateDigits(originalPerm_, maxPerm_);
  outMaxPermNoticeString_ = noticeOf(maxPerm_, isFile_);
  return currentTemplateNumberBinary_;
}

void ShareAuthorizationCore::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Fills the template string before the table gets its data source, since the row count is that
  // string's length.
  getNewTemplateNumberBinary();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const double width = ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
  const double top = chooserTop();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, width, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  // The table's frame already starts below the bar; automatic insets could push its content down a
  // second time.
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_->setTableFooterView(ui::View::create());
  // Weak pointers, as this object owns the table and a strong one back would keep both alive.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(core()));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(core()));
  view()->addSubview(tableView_);

  auto bar = makeBar(width);
  bar->setTitleView(UtilOperations::customLabel_inNavigationBar(text("访问权限"), bar));
  cancelButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      text("取消"), nullptr, true, core(), &ShareAuthorizationCore::backOriginalController, 0,
      "backOriginalController:");
  okButton_ = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      text("保存"), nullptr, false, core(), &ShareAuthorizationCore::okButtonItemTapped, 0, "okButtonItemTapped:");
  okButton_->setEnabled(false);
  bar->setLeftBarButtonItems({cancelButton_});
  bar->setRightBarButtonItems({okButton_});
  view()->addSubview(bar);
}

std::int64_t ShareAuthorizationCore::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t ShareAuthorizationCore::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  // Digits that are off count as rows too, so that a row's number stays its digit's place. With
  // "101" there are three rows, the middle one 0 high and hidden.
  return static_cast<std::int64_t>(currentTemplateNumberBinary_.size());
}

double ShareAuthorizationCore::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return ExternalLinkRules::digitBit(currentTemplateNumberBinary_, indexPath.row()) ? 60 : 0;
}

std::shared_ptr<ui::TableViewCell> ShareAuthorizationCore::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // A new cell for each request, so no tick or hidden state is carried over from another row.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(rowStyle_, "shareAuthorization");
  if (rowFontSize_) cell->textLabel()->setFont(ui::Font::systemFontOfSize(*rowFontSize_));
  const std::int64_t row = indexPath.row();
  if (!ExternalLinkRules::digitBit(currentTemplateNumberBinary_, row)) {
    cell->setHidden(true);
    return cell;
  }
  // The tick follows the current perm_, the row's visibility the template made on loading; a row
  // that is unticked therefore stays in view and can be ticked again.
  const bool ticked = ExternalLinkRules::digitBit(ExternalLinkRules::binaryDigits(perm_), row);
  cell->setAccessoryType(ticked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
  // The bounds keep a longer digit string from reading past the three names; such a row would show
  // without a title.
  if (row >= 0 && row < 3) cell->textLabel()->setText(text(kRowNames[row]));
  return cell;
}

void ShareAuthorizationCore::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
  // The table returns no cell for a row that is off screen.
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  const ExternalLinkRules::Tap tap = ExternalLinkRules::tapRow(perm_, indexPath.row(), originalMaxPermNumberBinary_);
  // A refused tap leaves perm_, the ticks and the OK button as they were.
  if (tap.refused) return showNoticeOutAuthority();
  perm_ = tap.perm;
  // A value of 0 cannot be saved. Tapping back to the original value leaves OK enabled, and saving
  // then closes without handing anything back.
  okButton_->setEnabled(perm_ != 0);
  // Reloads the whole table because one tap can change more than the tapped row: download goes
  // with preview.
  tableView_->reloadData();
}

void ShareAuthorizationCore::okButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  // perm_ starts as the caller's value, which no tap has tested, so the whole value is held
  // against the maximum here. If it exceeds it, the notice shows and the screen stays open.
  if (ExternalLinkRules::exceedsMax(perm_, originalMaxPermNumberBinary_)) return showNoticeOutAuthority();
  if (perm_ != originalPerm_) handBack(perm_);
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void ShareAuthorizationCore::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void ShareAuthorizationCore::showNoticeOutAuthority() {
  const std::string message = ExternalLinkRules::limitNotice(isFile_, maxPerm_, outMaxPermNoticeString_,
                                                             [this](std::string_view key) { return text(key); });
  auto shown = alerts();
  shown->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(text("提示"), message, text("好"),
                                                                           std::nullopt, nullptr);
  // The block's copy of the pointer keeps the alert alive until the main queue gets to it.
  ns::DispatchQueue::main()->async([shown] { shown->show(); });
}
