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

#include "common/SignInScreenParts.h"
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
                          public ui::TextViewDelegate {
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
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const;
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

  bool isAnimation() const { return isAnimation_; }
  bool hideLoginInfo() const { return hideLoginInfo_; }
  void setHideLoginInfo(bool hide) { hideLoginInfo_ = hide; }
  bool isFirst() const { return isFirst_; }
  bool isFinishAnimation() const { return isFinishAnimation_; }
  bool isShowVcode() const { return isShowVcode_; }
  bool isOAuthEnabled() const { return isOAuthEnabled_; }
  const std::vector<std::shared_ptr<Account>>& fetchedAccountArray() const { return fetchedAccountArray_; }
  const std::optional<std::string>& currentMatchIP() const { return currentMatchIP_; }
  const std::optional<ns::Dictionary>& vcodeInfoDic() const { return vcodeInfoDic_; }
  const std::optional<ns::Dictionary>& thirdauthDic() const { return thirdauthDic_; }
  const std::optional<ns::Dictionary>& OAuthInfo() const { return OAuthInfo_; }
  const std::optional<std::string>& thirdLoginText() const { return thirdLoginText_; }
  const std::optional<ns::Dictionary>& dicConfig() const { return dicConfig_; }
  const std::optional<ns::Dictionary>& dicLoginInfo() const { return dicLoginInfo_; }
  const std::optional<ns::Dictionary>& loginDicInfo() const { return loginDicInfo_; }
  const std::optional<std::string>& appID() const { return appID_; }
  bool needShowAgreement() const { return needShowAgreement_.load(); }
  const std::shared_ptr<ui::View>& agreementView() const { return agreementView_; }
  const std::shared_ptr<MyDefineSecondCertifyView>& secondCertifyView() const { return secondCertifyView_; }
  double sloganLabelHeight() const { return sloganLabelHeight_; }

  const std::shared_ptr<ui::ImageView>& logoImg() const { return logoImg_; }
  const std::shared_ptr<ui::Label>& sloganLabel() const { return sloganLabel_; }
  const std::shared_ptr<ui::TextField>& textFieldAccount() const { return textFieldAccount_; }
  const std::shared_ptr<ui::TextField>& textFieldPassword() const { return textFieldPassword_; }
  const std::shared_ptr<ui::TextField>& textFieldVcode() const { return textFieldVcode_; }
  const std::shared_ptr<ui::ImageView>& accountLine() const { return accountLine_; }
  const std::shared_ptr<ui::ImageView>& passwordLine() const { return passwordLine_; }
  const std::shared_ptr<ui::ImageView>& vcodeLine() const { return vcodeLine_; }
  const std::shared_ptr<ui::Button>& showAccountButton() const { return showAccountButton_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& showVcodeButton() const { return showVcodeButton_; }
  const std::shared_ptr<ui::Button>& buttonLogin() const { return buttonLogin_; }
  const std::shared_ptr<ui::Button>& OAuthButton() const { return OAuthButton_; }
  const std::shared_ptr<ui::Button>& languageSettings() const { return languageSettings_; }
  const std::shared_ptr<ui::Button>& settings() const { return settings_; }
  const std::shared_ptr<ui::Label>& powerLabel() const { return powerLabel_; }
  const std::shared_ptr<ui::View>& loginingView() const { return loginingView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& loginingIndicator() const { return loginingIndicator_; }
  const std::vector<std::shared_ptr<ui::TextField>>& inputFocuses() const { return inputFocuses_; }
  const std::shared_ptr<ui::TextField>& activeTextField() const { return activeTextField_; }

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

  bool isAnimation_ = false;
  bool hideLoginInfo_ = false;
  bool isFirst_ = false;
  bool isFinishAnimation_ = false;
  bool isShowVcode_ = false;
  bool isOAuthEnabled_ = false;
  std::vector<std::shared_ptr<Account>> fetchedAccountArray_;
  std::optional<std::string> currentMatchIP_;
  std::optional<ns::Dictionary> vcodeInfoDic_;
  std::optional<ns::Dictionary> thirdauthDic_;
  std::optional<ns::Dictionary> OAuthInfo_;
  std::optional<std::string> thirdLoginText_;
  std::optional<ns::Dictionary> dicConfig_;
  std::optional<ns::Dictionary> dicLoginInfo_;
  std::optional<ns::Dictionary> loginDicInfo_;
  std::optional<std::string> appID_;
  std::atomic<bool> needShowAgreement_{false};
  std::shared_ptr<ui::View> agreementView_;
  std::shared_ptr<MyDefineSecondCertifyView> secondCertifyView_;
  double sloganLabelHeight_ = 0;

  std::shared_ptr<ui::ImageView> logoImg_;
  std::shared_ptr<ui::Label> sloganLabel_;
  std::shared_ptr<ui::TextField> textFieldAccount_;
  std::shared_ptr<ui::TextField> textFieldPassword_;
  std::shared_ptr<ui::TextField> textFieldVcode_;
  std::shared_ptr<ui::ImageView> accountLine_;
  std::shared_ptr<ui::ImageView> passwordLine_;
  std::shared_ptr<ui::ImageView> vcodeLine_;
  std::shared_ptr<ui::Button> showAccountButton_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> showVcodeButton_;
  std::shared_ptr<ui::Button> buttonLogin_;
  std::shared_ptr<ui::Button> OAuthButton_;
  std::shared_ptr<ui::Button> languageSettings_;
  std::shared_ptr<ui::Button> settings_;
  std::shared_ptr<ui::Label> powerLabel_;
  std::shared_ptr<ui::View> loginingView_;
  std::shared_ptr<ui::ActivityIndicatorView> loginingIndicator_;
  std::vector<std::shared_ptr<ui::TextField>> inputFocuses_;
  std::shared_ptr<ui::TextField> activeTextField_;
  bool addedObserver_ = false;
};
