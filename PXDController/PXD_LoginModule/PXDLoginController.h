// The new generation's sign-in screen. One class in several files:
//   PXDLoginController.cpp             life cycle, entry, the sign-in and its
//                                      refusals, the busy state, the buttons'
//                                      screens, the views and their layout
//   PXDLoginController+Modes.cpp       sign-in modes from the server's
//                                      configuration, the extra rows, the page
//                                      switch, the fields' input rules
//   PXDLoginController+SavedAccounts.cpp  the saved-accounts list
//   PXDLoginController+Completion.cpp  an accepted sign-in up to the hand-over
//                                      to the data store
//
// Screen rules: portrait only on a phone, landscape only on a pad; views are
// placed once in absolute frames from the main screen's bounds.
//
// Protocol bases are added with the definitions of their methods: the
// methods below that match a platform protocol (text fields, the list, the
// terms text) are declared with that protocol's signatures, so adding the
// base makes them its overrides.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PXDController/PXD_LoginModule/PXDLoginValidcodeViewController.h"
#include "common/signin/SignInScreenMembers.h"
#include "PXDController/PXD_LoginModule/PXDMyDefineSecondCertifyView.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "platform/foundation/NotificationCenter.h"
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
}  // namespace TransferAnswers

class Account;
class PXDGetServerConfigRequest;
namespace ui {
class TableViewCell;
}  // namespace ui

class PXDLoginController : public ui::ViewController,
                           public PXDLoginDelegate,
                           public PXDLoginValidcodeDelegate,
                           public ui::AlertViewDelegate,
                           public ui::TextFieldDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public PXDMyDefineSecondCertifyDelegate,
                           public ui::TextViewDelegate,
                           public signinscreen::ScreenMembers {
 public:
  // Column of the middle of the screen.
  static constexpr double kPhoneColumnX = 30;
  static constexpr double kPadColumnWidth = 350;
  // Room one extra row (image code, one-time password) takes under the
  // password row; the page switch moves the buttons by kPageSwitchMove plus
  // that room.
  static constexpr double kExtraRowHeight = 55;
  static constexpr double kPageSwitchMove = 130;
  // The failure toast waits this long.
  static constexpr double kAlertMessageDelay = 0.6;

  PXDLoginController();
  ~PXDLoginController() override;

  // ======== PXDLoginController.cpp: entry, life cycle, sign-in

  static std::shared_ptr<PXDLoginController> initWithAnimation_thirdAuth(bool isAnimation,
                                                                         const std::optional<ns::Dictionary>& thirdAuth);
  std::string className() const override { return "PXDLoginController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void didReceiveMemoryWarning() override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
  ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

  void btnPressLogin(const std::shared_ptr<ui::Button>& sender);
  bool checkInput();
  void loginStatusIndicator(bool on);
  // PXDLoginValidcodeDelegate: the code screen's accepted sign-in.
  void verifyLoginWithLoginInfo(const ns::Dictionary& loginInfo) override;
  // PXDLoginDelegate: a sign-in code went out.
  void canGoValidcodePage() override;
  void alertMessageShow(const std::string& message);
  void OAuthButtonClick(const std::shared_ptr<ui::Button>& sender = nullptr);
  void languageSettingsButtonClick(const std::shared_ptr<ui::Button>& sender = nullptr);
  void settingsButtonClick(const std::shared_ptr<ui::Button>& sender = nullptr);
  void forgetPasswordSettingsButtonClick(const std::shared_ptr<ui::Button>& sender = nullptr);
  // The input-check alert has gone: the sign-in button works again.
  void alertView_didDismissWithButtonIndex(ui::AlertView& alertView, std::int64_t buttonIndex) override;
  static ui::ImagePtr GetImageWithColor_andHeight(const ui::Color& color, double height);
  // The hand-over's end: a session that could not be handed over ends the
  // busy state (Completion passes this to the data store).
  void handOverFinished(bool handedOver);

  // ======== PXDLoginController.cpp: views and layout

  void creatUI();
  void layoutUI();
  void layoutWithoutAnimation();
  void layoutWithoutAnimationDefaultLogin();
  void layoutWithoutAnimationThirdPartLogin();
  void layoutTextFiledAccountPassword();
  void layoutThirdPartLogin();
  void layoutLoginingIndicator();
  void layout_sloganLabel();
  void layout_txtView();
  void layout_Btns();
  void layout_ThirdPartLogin();
  void layout_baseBtns();
  void clickShowVcode(const std::shared_ptr<ui::Button>& sender);
  // Rows visible under the password row (0, 1 or 2) and the room they take:
  // the image-code row stands above the one-time-password row, and whatever
  // is below them (the buttons, a page switch's move) goes down by this.
  int visibleExtraRows() const;
  double extraRowsHeight() const { return kExtraRowHeight * visibleExtraRows(); }
  // The sign-in and switch buttons where the account page has them, below
  // the visible extra rows (what re-places them after the rows change).
  void placeAccountPageButtons();
  // Left edge and width of the middle column.
  static double columnX();
  static double columnWidth();

  // ======== PXDLoginController+Modes.cpp: modes, configuration, input

  void initLoginView();
  void setIsOAuthEnabled_vcodeConfigDic_dualFactorAuthDic_forgetPasswordDic(
      bool isOAuthEnabled, const std::optional<ns::Dictionary>& vcodeConfigDic,
      const std::optional<ns::Dictionary>& dualFactorAuthDic, const std::optional<ns::Dictionary>& forgetPasswordDic);
  void checkThirdAuth();
  void checkIsShowVcode_isShowDynamicPassword_check_isError(bool isShowVcode, bool isShowDynamicPassword, bool check,
                                                            bool isError);
  void changeLoginState();
  void translateLoginWay(const std::shared_ptr<ui::Button>& sender);
  void mixedLogin(const std::shared_ptr<ui::Button>& sender);
  // ui::TextFieldDelegate
  bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField& textField, ui::Range range,
                                                                 const std::string& string) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  bool textFieldShouldClear(ui::TextField& textField) override;
  void textFieldChanged(const std::shared_ptr<ui::TextField>& sender);
  // A tap outside the fields.
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
  void KeyboardWillShow(const ns::Notification& notification);
  void KeyboardWillHide(const ns::Notification& notification);

  // ======== PXDLoginController+SavedAccounts.cpp: saved accounts

  std::vector<std::shared_ptr<Account>> getMatchIPAccounts();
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

  // ======== PXDLoginController+Completion.cpp: completing the sign-in

  void afterGetNew();
  // The configuration or the user's record did not come: told once, the
  // busy state ends.
  void signInStopped(const TransferAnswers::Reading& reading);
  // PXDMyDefineSecondCertifyDelegate
  void checkSecondCertifyKey(const std::string& key) override;
  // The dialog was cancelled: the sign-in stops, the busy state ends.
  void secondCertifyViewDidCancel() override;
  void loginSuccess(const std::optional<ns::Dictionary>& answer);
  void creatAgreementViewWithText(const std::optional<std::string>& text);
  void agreeAndLogin(const std::shared_ptr<ui::Button>& sender);
  // ui::TextViewDelegate
  bool textViewShouldBeginEditing(ui::TextView& textView) override;

  // ======== members (read by tests and by the screens this one opens)

  bool isDefaultLogin() const { return isDefaultLogin_; }
  bool isOnTheDefaultLogin() const { return isOnTheDefaultLogin_; }
  bool canChangeLogin() const { return canChangeLogin_; }
  bool backFromWeb() const { return backFromWeb_; }
  // The outside-party page tells the screen the user came back from it.
  void setBackFromWeb(bool v) { backFromWeb_ = v; }
  bool isAuthByDynamicPassword() const { return isAuthByDynamicPassword_; }
  bool isAuthBySms() const { return isAuthBySms_; }
  bool isAuthByEmail() const { return isAuthByEmail_; }
  bool isAuthByUkey() const { return isAuthByUkey_; }
  const std::shared_ptr<PXDLoginRequest>& loginRequest() const { return loginRequest_; }
  const std::shared_ptr<PXDMyDefineSecondCertifyView>& secondCertifyView() const { return secondCertifyView_; }
  const std::shared_ptr<PXDLoginValidcodeViewController>& loginValidcodeVC() const { return loginValidcodeVC_; }

  const std::shared_ptr<ui::ImageView>& dynamicPasswordLine() const { return dynamicPasswordLine_; }
  const std::shared_ptr<ui::TextField>& textFiledDynamicPassword() const { return textFiledDynamicPassword_; }
  const std::shared_ptr<ui::Button>& forgetPasswordSettings() const { return forgetPasswordSettings_; }

 private:
  std::shared_ptr<PXDLoginController> self();
  // The sign-in and switch buttons fade in for a second; then the busy
  // indicator is placed.
  void fadeInSignInButtons();
  // The sign-in request's answer, on the main queue.
  void loginAnswered(const std::optional<ns::Value>& result, const std::optional<ns::Value>& errorInfo);
  // The configuration's answer, on the main queue.
  void configurationAnswered(const std::shared_ptr<PXDGetServerConfigRequest>& request,
                             const PXDRequestOutcome& outcome);
  // A new image code from the server; its answer on the main queue.
  void fetchImageCode(bool isError);
  void imageCodeAnswered(const std::optional<ns::Value>& answer, bool isError);
  // Enabled exactly when every field of a shown row holds text.
  void updateLoginButtonByInputs();
  // The saved accounts read again and the account field given the newest.
  void fillAccountFieldFromSavedAccounts();

  // The member list. Every member starts as NO, nil or 0.
  bool isDefaultLogin_ = false;
  bool isOnTheDefaultLogin_ = false;
  bool canChangeLogin_ = false;
  bool backFromWeb_ = false;
  bool isAuthByDynamicPassword_ = false;
  bool isAuthBySms_ = false;
  bool isAuthByEmail_ = false;
  bool isAuthByUkey_ = false;
  std::shared_ptr<PXDLoginRequest> loginRequest_;
  std::shared_ptr<PXDMyDefineSecondCertifyView> secondCertifyView_;
  std::shared_ptr<PXDLoginValidcodeViewController> loginValidcodeVC_;
  std::shared_ptr<ui::ImageView> dynamicPasswordLine_;
  std::shared_ptr<ui::TextField> textFiledDynamicPassword_;
  std::shared_ptr<ui::Button> forgetPasswordSettings_;
  bool addedObserver_ = false;
};
