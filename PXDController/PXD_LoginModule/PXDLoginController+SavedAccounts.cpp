// The account names that signed in on the current server before: a list that
// drops down under the account field, newest first, each with its delete
// button; the account field is filled with the most recent one.
#include <algorithm>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"

#include "common/ScreenPicturesAndColours.h"
#include "common/model/UniversalMessageEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/uikit/TableViewCell.h"

namespace {

constexpr std::int64_t kDeleteButtonTagBase = 5100;
constexpr double kAccountRowHeight = 44;
constexpr double kDeleteButtonWidth = 30;

std::string nameOf(const std::shared_ptr<Account>& account) {
  return account ? account->accountName().value_or(std::string()) : std::string();
}

}  // namespace

std::vector<std::shared_ptr<Account>> PXDLoginController::getMatchIPAccounts() {
  std::vector<std::shared_ptr<Account>> accounts;
  const auto address = PXDData::sharedInstance()->sIpAddress();
  if (!address) return accounts;
  for (const auto& record : PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
           "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", *address}}))
    if (auto account = std::dynamic_pointer_cast<Account>(record)) accounts.push_back(account);
  std::stable_sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) {
    return a->saveAccountTime().value_or(0) > b->saveAccountTime().value_or(0);
  });
  return accounts;
}

void PXDLoginController::fillAccountFieldFromSavedAccounts() {
  const std::size_t previousCount = fetchedAccountArray_.size();
  fetchedAccountArray_ = getMatchIPAccounts();
  const auto address = PXDData::sharedInstance()->sIpAddress();
  const std::string newest = fetchedAccountArray_.empty() ? std::string() : nameOf(fetchedAccountArray_.front());
  if (currentMatchIP_ == address && previousCount == fetchedAccountArray_.size()) {
    if (!fetchedAccountArray_.empty()) textFieldAccount_->setText(newest);
  } else {
    currentMatchIP_ = address;
    layoutTextFiledAccountPassword();
    checkCurrentView();
    isFirst_ = true;
  }
  if (isFirst_) {
    isFirst_ = false;
    if (textFieldAccount_->text() != newest) textFieldAccount_->setText(newest);
  }
}

// ---- opening and closing

void PXDLoginController::clickShowAccount(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  showAccountButton_->setSelected(!showAccountButton_->isSelected());
  hiddenPsswordOkShowAccount(showAccountButton_->isSelected());
}

void PXDLoginController::checkCurrentView() {
  if (!showAccountButton_ || !showAccountButton_->isSelected()) return;
  showAccountButton_->setSelected(false);
  hiddenPsswordOkShowAccount(false);
}

void PXDLoginController::hiddenPsswordOkShowAccount(bool show) {
  tableView_->setHidden(!show);
  if (show) {
    tableView_->reloadData();
    view()->bringSubviewToFront(tableView_);
    if (activeTextField_) activeTextField_->endEditing(true);
  }
  // The rows the open list lies over.
  std::vector<std::shared_ptr<ui::View>> covered = {textFieldPassword_, passwordLine_, buttonLogin_};
  if (isShowVcode_) covered.insert(covered.end(), {textFieldVcode_, vcodeLine_, showVcodeButton_});
  if (isAuthByDynamicPassword_) covered.insert(covered.end(), {textFiledDynamicPassword_, dynamicPasswordLine_});
  if (isOAuthEnabled_) covered.push_back(OAuthButton_);
  for (const auto& v : covered) v->setHidden(show);
}

// ---- the list

std::int64_t PXDLoginController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return 1;
}

std::int64_t PXDLoginController::tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) {
  (void)tableView, (void)section;
  return static_cast<std::int64_t>(fetchedAccountArray_.size());
}

double PXDLoginController::tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return kAccountRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDLoginController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath& indexPath) {
  // At most five rows: a cell is made for each request.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "AccountCell");
  const double W = tableView.bounds().width();
  const auto row = static_cast<std::size_t>(indexPath.row());
  cell->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(243.0 / 255, 249.0 / 255, 1, 1));

  auto name = ui::Label::create({14, 0, W - kDeleteButtonWidth - 14, kAccountRowHeight});
  name->setBackgroundColor(ui::Color::clearColor());
  name->setText(row < fetchedAccountArray_.size() ? nameOf(fetchedAccountArray_[row]) : std::string());
  name->setTextAlignment(ui::TextAlignment::Left);
  name->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  cell->contentView()->addSubview(name);

  auto remove = ui::Button::buttonWithType(ui::ButtonType::Custom);
  remove->setFrame({W - kDeleteButtonWidth, 0, kDeleteButtonWidth, kAccountRowHeight});
  auto picture = imageNamedForScreenScale("clear");
  remove->setImage_forState(picture, ui::ControlState::Normal);
  remove->setImage_forState(picture, ui::ControlState::Selected);
  remove->setImageEdgeInsets({15, 8, 15, 8});
  remove->setTag(indexPath.row() + kDeleteButtonTagBase);
  remove->addTarget_action_forControlEvents(self(), &PXDLoginController::deleteSavedAccount,
                                            ui::ControlEvents::TouchUpInside, "deleteSavedAccount:");
  cell->contentView()->addSubview(remove);
  return cell;
}

void PXDLoginController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView;
  const auto row = static_cast<std::size_t>(indexPath.row());
  if (row >= fetchedAccountArray_.size()) return;
  const std::string name = nameOf(fetchedAccountArray_[row]);
  if (textFieldAccount_->text() != name) textFieldPassword_->setText("");
  textFieldAccount_->setText(name);
  textFieldChanged(textFieldAccount_);
  checkCurrentView();
}

void PXDLoginController::deleteSavedAccount(const std::shared_ptr<ui::Button>& sender) {
  if (!sender) return;
  const std::int64_t row = sender->tag() - kDeleteButtonTagBase;
  if (row < 0 || static_cast<std::size_t>(row) >= fetchedAccountArray_.size()) return;
  auto account = fetchedAccountArray_[static_cast<std::size_t>(row)];
  auto context = PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
  context->performBlockAndWait([&] {
    context->deleteObject(account);
    // A failed save is not reported: the name is gone from the list either way.
    context->save();
  });
  fetchedAccountArray_.erase(fetchedAccountArray_.begin() + row);
  tableView_->reloadData();
  if (fetchedAccountArray_.empty()) {
    layoutTextFiledAccountPassword();
    checkCurrentView();
  }
}
