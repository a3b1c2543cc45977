// The old generation's sign-in screen. One class in two files:
//   KMLoginController.cpp        life cycle, the views and their layout, the
//                                saved accounts, the image code, the mode
//                                switch, the fields' rules, the busy state
//   KMLoginController+Flow.cpp   the server's configuration, the sign-in and
//                                its refusals, the security-device code, the
//                                terms of use, the hand-over to the old store
//                                and the outside-party page
//
// Screen rules: portrait only on a phone, landscape only on a pad; views are
// placed in absolute frames from the main screen's bounds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/signin/SignInScreenMembers.h"
#include "common/signin/SignInScreenParts.h"
#include "oldgen/screens/login/MyDefineSecondCertifyView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/ViewController.h"

namespace TransferAnswers {
struct Reading;
}

class Account;
class KMGetServerConfigRequest;
namespace ui {
class TableViewCell;
}  // namespace ui

class KMLoginController : public ui::ViewController,
                          public ui::AlertViewDelegate,
                          public ui::TextFieldDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public MyDefineSecondCertifyDelegate,
                          public ui::TextViewDelegate,
                          public signinscreen::ScreenMembers {
 public:
  // Column of the middle of the screen.
  static constexpr double kPhoneColumnX = 30;
  static constexpr double kPadColumnWidth = 350;
  // Room the image-code row takes under the password row; the mode switch
  // moves the buttons by kModeSwitchMove plus that room when it is shown.
  static constexpr double kVcodeRowHeight = 55;
  static constexpr double kModeSwitchMove = 130;
  static constexpr double kModeSwitchDuration = 0.5;
  static constexpr double kAlertMessageDelay = 0.6;
  static constexpr std::int64_t kDeleteButtonTagBase = signinscreen::kDeleteButtonTagBase;
  static constexpr double kAccountRowHeight = signinscreen::kAccountRowHeight;

  KMLoginController();
  ~KMLoginController() override;

  static std::shared_ptr<KMLoginController> initWithAnimation(bool animation);
  std::string className() const override { return "KMLoginController"; }

  // ======== KMLoginController.cpp

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
  ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

  std::vector<std::shared_ptr<Account>> getMatchIPAccounts();
  void creatUI();
  void layoutUI();
  void layoutWithoutAnimation();
  void layoutTextFiledAccountPassword();
  void layout_sloganLabel();
  void layout_txtView();
  void layout_Btns();

  void clickShowAccount(const std::shared_ptr<ui::Button>& sender);
  void checkCurrentView();
  void hiddenPsswordOkShowAccount(bool show);
  void deleteSavedAccount(const std::shared_ptr<ui::Button>& sender);
  // ui::TableViewDataSource, ui::TableViewDelegate
  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void setIsOAuthEnabled_vcodeConfigDic(bool isOAuthEnabled, const std::optional<ns::Dictionary>& vcodeConfigDic);
  void checkIsShowVcode(bool show);
  void clickShowVcode(const std::shared_ptr<ui::Button>& sender);
  void translateLoginWay(const std::shared_ptr<ui::Button>& sender);
  void loginStatusIndicator(bool busy);

  // ui::TextFieldDelegate
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool textFieldShouldClear(ui::TextField& textField) override;
  void textFieldChanged(const std::shared_ptr<ui::TextField>& sender);
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void KeyboardWillShow(const ns::Notification& notification);
  void KeyboardWillHide(const ns::Notification& notification);

  void languageSettingsButtonClick(const std::shared_ptr<ui::Button>& sender = nullptr);
  void settingsButtonClick(const std::shared_ptr<ui::Button>& sender = nullptr);
  static ui::ImagePtr GetImageWithColor_andHeight(const ui::Color& color, double height);

  // Left edge and width of the middle column.
  static double columnX();
  static double columnWidth();
  // Password mode: the sign-in button's title is the one for "登录".
  bool isPasswordMode() const;

  // ======== KMLoginController+Flow.cpp

  void initLoginView();
  void mixedLogin(const std::shared_ptr<ui::Button>& sender);
  void btnPressLogin(const std::shared_ptr<ui::Button>& sender);
  bool checkInput();
  void loginSuccess(const std::optional<ns::Dictionary>& answer);
  // MyDefineSecondCertifyDelegate
  void checkSecondCertifyKey(const std::string& key) override;
  // The dialog was cancelled: the sign-in stops, the busy state ends.
  void secondCertifyViewDidCancel() override;
  void alertMessageShow(const std::string& key);
  void creatAgreementViewWithText(const std::optional<std::string>& text);
  bool textViewShouldBeginEditing(ui::TextView& textView) override;
  void agreeAndLogin(const std::shared_ptr<ui::Button>& sender);
  void OAuthButtonClick(const std::shared_ptr<ui::Button>& sender = nullptr);
  void alertView_didDismissWithButtonIndex(ui::AlertView& alertView, std::int64_t buttonIndex) override;
  void alertView_clickedButtonAtIndex(ui::AlertView& alertView, std::int64_t buttonIndex) override;
  // The outside-party sign-in button's title.
  std::string outsidePartyTitle() const;

  // ======== members (read by tests and by the screens this one opens)

  bool hideLoginInfo() const { return hideLoginInfo_; }
  void setHideLoginInfo(bool hide) { hideLoginInfo_ = hide; }
  const std::shared_ptr<MyDefineSecondCertifyView>& secondCertifyView() const { return secondCertifyView_; }

 private:
  std::shared_ptr<KMLoginController> self();
  // Enabled exactly when the account and password, and the code when it
  // is required, hold text.
  void updateLoginButtonByInputs();
  // The sign-in and mode-switch buttons where password mode has them.
  void placeSignInButtons();
  void layoutLoginingIndicator();
  void imageCodeAnswered(const std::optional<ns::Value>& answer);
  void configurationAnswered(const std::shared_ptr<KMGetServerConfigRequest>& request,
                             const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                             const ns::ErrorPtr& error);
  void loginAnswered(const std::optional<ns::Value>& result, const std::optional<ns::Value>& errorAnswer);
  void afterSignInAnswer();
  // The sign-in ends short of a session after the configuration or the
  // record; told here unless the request told it.
  void signInStopped(const TransferAnswers::Reading& reading);

  bool hideLoginInfo_ = false;
  std::shared_ptr<MyDefineSecondCertifyView> secondCertifyView_;

  bool addedObserver_ = false;
};
