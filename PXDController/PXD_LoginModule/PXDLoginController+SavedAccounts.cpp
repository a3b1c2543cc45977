// The account names that signed in on the current server before: a list that
// drops down under the account field, newest first, each with its delete
// button; the account field is filled with the most recent one.
#include <algorithm>

#include "PXDController/PXD_LoginModule/PXDLoginController.h"

#include "common/signin/SignInScreenParts.h"
#include "common/model/UniversalMessageEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/uikit/TableViewCell.h"

namespace {

using signinscreen::kAccountRowHeight;

std::string nameOf(const std::shared_ptr<Account>& account) { return signinscreen::accountNameOf(account); }

}  // namespace

std::vector<std::shared_ptr<Account>> PXDLoginController::getMatchIPAccounts() {
  const auto address = PXDData::sharedInstance()->sIpAddress();
  if (!address) return {};
  return signinscreen::accountsNewestFirst(PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
      "FETCH_ACCOUNT_BY_SERVERIP", ns::Dictionary{{"SERVERIP", *address}}));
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
  // The rows the open list lies over.
  std::vector<std::shared_ptr<ui::View>> covered = {textFieldPassword_, passwordLine_, buttonLogin_};
  if (isShowVcode_) covered.insert(covered.end(), {textFieldVcode_, vcodeLine_, showVcodeButton_});
  if (isAuthByDynamicPassword_) covered.insert(covered.end(), {textFiledDynamicPassword_, dynamicPasswordLine_});
  if (isOAuthEnabled_) covered.push_back(OAuthButton_);
  signinscreen::showAccountList(*view(), tableView_, activeTextField_, covered, show);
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
  const auto row = static_cast<std::size_t>(indexPath.row());
  auto made = signinscreen::makeSavedAccountRow(
      tableView.bounds().width(), row < fetchedAccountArray_.size() ? nameOf(fetchedAccountArray_[row]) : std::string(),
      indexPath.row());
  made.deleteButton->addTarget_action_forControlEvents(self(), &PXDLoginController::deleteSavedAccount,
                                                       ui::ControlEvents::TouchUpInside, "deleteSavedAccount:");
  return made.cell;
}

void PXDLoginController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView;
  if (!signinscreen::pickSavedAccount(fetchedAccountArray_, static_cast<std::size_t>(indexPath.row()),
                                      *textFieldAccount_, *textFieldPassword_))
    return;
  textFieldChanged(textFieldAccount_);
  checkCurrentView();
}

void PXDLoginController::deleteSavedAccount(const std::shared_ptr<ui::Button>& sender) {
  if (!sender ||
      !signinscreen::deleteSavedAccountOf(
          *sender, fetchedAccountArray_,
          PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext(), *tableView_))
    return;
  if (fetchedAccountArray_.empty()) {
    layoutTextFiledAccountPassword();
    checkCurrentView();
  }
}
