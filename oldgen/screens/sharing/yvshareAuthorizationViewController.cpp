#include "oldgen/screens/sharing/yvshareAuthorizationViewController.h"

#include "common/PXDUtil.h"
#include "common/SingleAlertView.h"
#include "common/sharing/ExternalLinkRules.h"
#include "oldgen/screens/sharing/KMExternalLinkScreens.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"

namespace {

using kmexternallink::localized;
using PermChooser = yvshareAuthorizationViewController;

constexpr const char* kChooserRowNames[] = {"预览", "下载", "上传"};

}  // namespace

std::shared_ptr<PermChooser> PermChooser::initWithPermValue_maxPerm_fileType(const ns::Value& perm, const ns::Value& maxPerm,
                                                                bool isFile) {
  auto screen = std::make_shared<PermChooser>();
  screen->perm_ = screen->originalPerm_ = perm.integerValue();
  screen->maxPerm_ = maxPerm.integerValue();
  screen->isFile_ = isFile;
  return screen;
}

std::string PermChooser::toBinarySystemWithDecimalSystem(std::int64_t decimal) {
  return ExternalLinkRules::binaryDigits(decimal);
}

std::string PermChooser::getNewTemplateNumberBinary() {
  maxPerm_ = ExternalLinkRules::reducedMaxPerm(maxPerm_, isFile_);
  originalMaxPermNumberBinary_ = toBinarySystemWithDecimalSystem(maxPerm_);
  currentTemplateNumberBinary_ = ExternalLinkRules::templateDigits(originalPerm_, maxPerm_);
  outMaxPermNoticeString_ = KMData::getAccessAuthorityNoticeString_isFile(ns::Value(maxPerm_), isFile_);
  return currentTemplateNumberBinary_;
}

void PermChooser::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  getNewTemplateNumberBinary();
  const double width = kmexternallink::columnWidth();
  const double top = kmexternallink::screenTop();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, width, kmexternallink::tableHeight()),
                                     ui::TableViewStyle::Plain);
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
  view()->addSubview(tableView_);

  navigationBar_ = KMNavigationBar::initWithWidth(width);
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(localized("访问权限"), navigationBar_));
  cancelButton_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, self(), &PermChooser::backOriginalController, 0, "backOriginalController:");
  okButton_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("保存"), nullptr, false, self(), &PermChooser::okButtonItemTapped, 0, "okButtonItemTapped:");
  okButton_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({cancelButton_});
  navigationBar_->setRightBarButtonItems({okButton_});
  view()->addSubview(navigationBar_);
}

std::int64_t PermChooser::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PermChooser::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(currentTemplateNumberBinary_.size());
}

double PermChooser::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return ExternalLinkRules::digitBit(currentTemplateNumberBinary_, indexPath.row()) ? 60 : 0;
}

std::shared_ptr<ui::TableViewCell> PermChooser::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "shareAuthorization");
  const std::int64_t row = indexPath.row();
  if (!ExternalLinkRules::digitBit(currentTemplateNumberBinary_, row)) {
    cell->setHidden(true);
    return cell;
  }
  const bool ticked = ExternalLinkRules::digitBit(ExternalLinkRules::binaryDigits(perm_), row);
  cell->setAccessoryType(ticked ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
  if (row >= 0 && row < 3) cell->textLabel()->setText(localized(kChooserRowNames[row]));
  return cell;
}

void PermChooser::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  const ExternalLinkRules::Tap tap = ExternalLinkRules::tapRow(perm_, indexPath.row(), originalMaxPermNumberBinary_);
  if (tap.refused) return showNoticeOutAuthority();
  perm_ = tap.perm;
  okButton_->setEnabled(perm_ != 0);
  tableView_->reloadData();
}

void PermChooser::okButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  if (ExternalLinkRules::exceedsMax(perm_, originalMaxPermNumberBinary_)) return showNoticeOutAuthority();
  if (perm_ != originalPerm_)
    if (auto delegate = delegate_.lock()) delegate->setPerm(ns::Value(perm_));
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PermChooser::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PermChooser::showNoticeOutAuthority() {
  const std::string message = ExternalLinkRules::limitNotice(isFile_, maxPerm_, outMaxPermNoticeString_,
                                                             [](std::string_view key) { return localized(key); });
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), message, localized("好"),
                                                                            std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}
