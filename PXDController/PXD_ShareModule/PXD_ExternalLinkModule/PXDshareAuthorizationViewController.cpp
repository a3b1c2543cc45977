#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDshareAuthorizationViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/PXDSingleAlertView.h"
#include "common/PXDUtil.h"
#include "common/sharing/ExternalLinkRules.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

using pxdscreen::localized;

double pickerScreenTop() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

constexpr const char* kPickerRowNames[] = {"预览", "下载", "上传"};

}  // namespace

std::shared_ptr<PXDshareAuthorizationViewController> PXDshareAuthorizationViewController::initWithPermValue_maxPerm_fileType(
    const ns::Value& perm, const ns::Value& maxPerm, bool isFile) {
  auto screen = std::make_shared<PXDshareAuthorizationViewController>();
  screen->perm_ = screen->originalPerm_ = perm.integerValue();
  screen->maxPerm_ = maxPerm.integerValue();
  screen->isFile_ = isFile;
  return screen;
}

std::string PXDshareAuthorizationViewController::toBinarySystemWithDecimalSystem(std::int64_t decimal) {
  return ExternalLinkRules::binaryDigits(decimal);
}

std::string PXDshareAuthorizationViewController::getNewTemplateNumberBinary() {
  maxPerm_ = ExternalLinkRules::reducedMaxPerm(maxPerm_, isFile_);
  originalMaxPermNumberBinary_ = toBinarySystemWithDecimalSystem(maxPerm_);
  currentTemplateNumberBinary_ = ExternalLinkRules::templateDigits(originalPerm_, maxPerm_);
  outMaxPermNoticeString_ = PXDData::getAccessAuthorityNoticeString_isFile(ns::Value(maxPerm_), isFile_);
  return currentTemplateNumberBinary_;
}

void PXDshareAuthorizationViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  getNewTemplateNumberBinary();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const double width = ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
  const double top = pickerScreenTop();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, width, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
  view()->addSubview(tableView_);

  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("访问权限"), navigationBar_));
  cancelButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, self(), &PXDshareAuthorizationViewController::backOriginalController, 0,
      "backOriginalController:");
  okButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("保存"), nullptr, false, self(), &PXDshareAuthorizationViewController::okButtonItemTapped, 0,
      "okButtonItemTapped:");
  okButton_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({cancelButton_});
  navigationBar_->setRightBarButtonItems({okButton_});
  view()->addSubview(navigationBar_);
}

std::int64_t PXDshareAuthorizationViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PXDshareAuthorizationViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(currentTemplateNumberBinary_.size());
}

double PXDshareAuthorizationViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& indexPath) {
  return ExternalLinkRules::digitBit(currentTemplateNumberBinary_, indexPath.row()) ? 60 : 0;
}

std::shared_ptr<ui::TableViewCell> PXDshareAuthorizationViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Subtitle, "shareAuthorization");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(18));
  const std::int64_t row = indexPath.row();
  if (!ExternalLinkRules::digitBit(currentTemplateNumberBinary_, row)) {
    cell->setHidden(true);
    return cell;
  }
  const bool ticked = ExternalLinkRules::digitBit(ExternalLinkRules::binaryDigits(perm_), row);
  cell->setAccessoryType(ticked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
  if (row >= 0 && row < 3) cell->textLabel()->setText(localized(kPickerRowNames[row]));
  return cell;
}

void PXDshareAuthorizationViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  const ExternalLinkRules::Tap tap = ExternalLinkRules::tapRow(perm_, indexPath.row(), originalMaxPermNumberBinary_);
  if (tap.refused) return showNoticeOutAuthority();
  perm_ = tap.perm;
  okButton_->setEnabled(perm_ != 0);
  tableView_->reloadData();
}

void PXDshareAuthorizationViewController::okButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  if (ExternalLinkRules::exceedsMax(perm_, originalMaxPermNumberBinary_)) return showNoticeOutAuthority();
  if (perm_ != originalPerm_ && delegate_) delegate_->setPerm(ns::Value(perm_));
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PXDshareAuthorizationViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PXDshareAuthorizationViewController::showNoticeOutAuthority() {
  const std::string message = ExternalLinkRules::limitNotice(
      isFile_, maxPerm_, outMaxPermNoticeString_, [](std::string_view key) { return localized(key); });
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), message, localized("好"),
                                                                            std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}
