// The members both generations' password sign-in screens keep alike: the
// state of the sign-in and the views the screens build (read by tests and by
// the screens they open). Each screen adds its own on top.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class Account;

namespace signinscreen {

class ScreenMembers {
 public:
  bool isAnimation() const { return isAnimation_; }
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

 protected:
  // Every member starts as NO, nil or 0.
  bool isAnimation_ = false;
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
};

}  // namespace signinscreen
