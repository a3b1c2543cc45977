// The sign-in behind the screen: the server's configuration at each
// appearance, the input check, the sign-in request and its refusals, then
// the configuration and the user's record again, the security-device code
// for the customer sign-in that asks for it, the terms of use and the
// hand-over to the old store. The busy state stays on throughout and ends on
// every way that stops short of the hand-over.
#include "oldgen/screens/login/KMLoginController.h"

#include "common/AppServices.h"
#include "common/signin/SignInScreenParts.h"
#include "common/request/AnswerReading.h"
#include "common/store/ServerSwitches.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAgreeUserAgreementRequest.h"
#include "oldgen/requests/account/KMGetOEMConfigRequest.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/requests/account/KMSecondSecurityDeviceCertifyRequest.h"
#include "oldgen/screens/login/KMOAuthViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace kmloginflow {

std::string localized(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

}  // namespace kmloginflow


// ---- the configuration at each appearance

void KMLoginController::initLoginView() {
  textFieldPassword_->setText("");
  if (isPasswordMode()) buttonLogin_->setEnabled(false);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{textFieldAccount_, textFieldPassword_, buttonLogin_})
    v->setHidden(false);

  const auto address = KMRequestManager::sharedManager()->ipAddress();
  if (!address || address->empty()) return;
  auto request = KMGetServerConfigRequest::init();
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // A session of its own with the platform's standard trust decision.
  auto session = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
  auto screen = self();
  auto task = session->dataTaskWithRequest_completionHandler(
      *built, [screen, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async([screen, request, data, response, error] {
          screen->configurationAnswered(request, data, response, error);
        });
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

void KMLoginController::configurationAnswered(const std::shared_ptr<KMGetServerConfigRequest>& request,
                                              const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                              const ns::ErrorPtr& error) {
  auto store = KMData::sharedInstance();
  // The server's error object under 200 is told and laid out as a failure,
  // never kept as the configuration; a 200 that is no object is laid out
  // without one.
  const TransferAnswers::Reading reading = TransferAnswers::read(
      KMTransferAnswers::table().row(TransferAnswers::kServerConfig), RequestOutcome{data, response, error},
      [&request](const RequestOutcome& failed) {
        request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  KMRequestManager::sharedManager()->removeRequest(request.get());
  if (reading.checked) {
    setIsOAuthEnabled_vcodeConfigDic(false, std::nullopt);
    return;
  }
  store->setSIsAvailableNetwork(true);
  if (!data || data->empty()) return;
  dicConfig_ = reading.object;
  std::optional<ns::Dictionary> vcodeConfig;
  if (dicConfig_)
    if (const ns::Value* value = dicConfig_->find("vcode_login_config"); value && value->isDictionary())
      vcodeConfig = value->dictionary();

  const ns::Value* thirdauth = dicConfig_ ? dicConfig_->find("thirdauth") : nullptr;
  if (thirdauth && thirdauth->isDictionary()) {
    thirdauthDic_ = thirdauth->dictionary();
    const ns::Value& config = thirdauthDic_->get("config");
    const ns::Value& hide = config.isDictionary() ? config["hideThirdLogin"] : ns::Value();
    if (!hide.isNilOrNull() && hide.boolValue()) {
      setIsOAuthEnabled_vcodeConfigDic(false, vcodeConfig);
    } else {
      const ns::Value& title = config.isDictionary() ? config["loginButtonText"] : ns::Value();
      thirdLoginText_ = !title.isNilOrNull() && !title.stringValue().empty()
                            ? std::optional<std::string>(title.stringValue())
                            : std::nullopt;
      OAuthInfo_ = config.isDictionary() ? config.dictionary() : ns::Dictionary{};
      setIsOAuthEnabled_vcodeConfigDic(true, vcodeConfig);
    }
  } else {
    setIsOAuthEnabled_vcodeConfigDic(false, vcodeConfig);
  }
  if (dicConfig_)
    if (const ns::Value* secret = dicConfig_->find("enable_secret_mode"); secret && !secret->isNilOrNull())
      store->setIsSecretMode(secret->integerValue() == 1);
}

std::string KMLoginController::outsidePartyTitle() const {
  return thirdLoginText_ ? *thirdLoginText_ : kmloginflow::localized("第三方登录");
}

// ---- the sign-in

void KMLoginController::mixedLogin(const std::shared_ptr<ui::Button>& sender) {
  if (isPasswordMode())
    btnPressLogin(sender);
  else
    OAuthButtonClick(sender);
}

bool KMLoginController::checkInput() {
  const auto message =
      signinscreen::missingInputMessage(textFieldAccount_->text(), textFieldPassword_->text(), *KMData::sharedInstance());
  if (!message) return true;
  auto alert = ui::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
      kmloginflow::localized("输入信息有误"), kmloginflow::localized(*message),
      std::static_pointer_cast<ui::AlertViewDelegate>(self()), kmloginflow::localized("好"), {});
  ns::DispatchQueue::main()->async([alert] { alert->show(); });
  return false;
}

void KMLoginController::alertView_didDismissWithButtonIndex(ui::AlertView& alertView, std::int64_t buttonIndex) {
  (void)alertView, (void)buttonIndex;
  buttonLogin_->setEnabled(true);
}

void KMLoginController::alertView_clickedButtonAtIndex(ui::AlertView& alertView, std::int64_t buttonIndex) {
  (void)alertView, (void)buttonIndex;
}

void KMLoginController::btnPressLogin(const std::shared_ptr<ui::Button>& sender) {
  textFieldAccount_->endEditing(true);
  textFieldPassword_->endEditing(true);
  auto store = KMData::sharedInstance();
  store->setRequestSuccessed_dirozorododuFlag(false);
  if (sender && !sender->isEnabled()) return;
  if (!checkInput()) return;
  if (sender) sender->setEnabled(false);
  loginStatusIndicator(true);

  store->setSAccount(textFieldAccount_->text());
  store->setSPwd(textFieldPassword_->text());
  const std::string vcode = textFieldVcode_->text();
  const std::string uuid = signinscreen::textOf(vcodeInfoDic_, "uuid").value_or(std::string());

  auto screen = self();
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([screen, vcode, uuid] {
    auto shared = KMData::sharedInstance();
    auto request = KMLoginRequest::initWithAccount_password_vcode_uuid(
        shared->sAccount().value_or(std::string()), shared->sPwd().value_or(std::string()), vcode, uuid);
    request->sendAsyncRequestWithCompletion(
        KMLoginRequest::SignInCompletion([screen](std::optional<ns::Value> result, std::optional<ns::Value> error) {
          screen->loginAnswered(result, error);
        }));
  });
}

void KMLoginController::loginAnswered(const std::optional<ns::Value>& result,
                                      const std::optional<ns::Value>& errorAnswer) {
  dicLoginInfo_ = result && result->isDictionary() ? std::optional<ns::Dictionary>(result->dictionary()) : std::nullopt;
  if (dicLoginInfo_) {
    afterSignInAnswer();
    return;
  }
  bool codeDemanded = isShowVcode_;
  if (errorAnswer && errorAnswer->isDictionary()) {
    const std::int64_t code = (*errorAnswer)["errcode"].integerValue();
    const ns::Value& detail = (*errorAnswer)["detail"];
    if (code == 401037 || code == 401038 || code == 401039) codeDemanded = true;
    if (detail.isDictionary() && detail["isShowStatus"].boolValue()) codeDemanded = true;
  }
  if (codeDemanded) {
    // The busy state ends when the new image arrives.
    isShowVcode_ = true;
    checkIsShowVcode(true);
    return;
  }
  loginStatusIndicator(false);
}

void KMLoginController::afterSignInAnswer() {
  const TransferAnswers::Reading configReading = KMGetServerConfigRequest::init()->readConfiguration();
  const std::optional<ns::Dictionary>& config = configReading.object;
  if (config) {
    const ns::Value& id = config->get("thirdauth")["id"];
    if (!id.isNilOrNull()) appID_ = id.stringValue();
  }
  if (!config) {
    signInStopped(configReading);
    return;
  }
  auto userRequest = KMGetUserAccountMessageRequest::initWithUserID_WithTokenID(
      signinscreen::textOf(dicLoginInfo_, "userid").value_or(""), signinscreen::textOf(dicLoginInfo_, "tokenid").value_or(""));
  userRequest->setRequestFlag(std::string("userMessage"));
  const TransferAnswers::Reading recordReading = userRequest->readRecordNew();
  const std::optional<ns::Dictionary>& record = recordReading.object;
  if (!record) {
    signInStopped(recordReading);
    return;
  }
  auto store = KMData::sharedInstance();
  needShowAgreement_.store(signinscreen::takeUserRecord(*store, *record));
  auto screen = self();
  signinscreen::continueAfterUserRecord(
      *store, *record, appID_,
      [screen] {
        ns::DispatchQueue::main()->async([screen] {
          screen->secondCertifyView_ = MyDefineSecondCertifyView::init();
          screen->secondCertifyView_->createSecondCertifyView(signinscreen::securityDialogHost(screen->view()));
          screen->secondCertifyView_->setSecondCertifyDelegate(
              std::static_pointer_cast<MyDefineSecondCertifyDelegate>(screen));
        });
      },
      [screen] { screen->loginSuccess(screen->dicLoginInfo_); });
}

void KMLoginController::signInStopped(const TransferAnswers::Reading& reading) {
  signinscreen::tellStoppedSignIn(*KMData::sharedInstance(), reading.checked);
  loginStatusIndicator(false);
}

// ---- the security-device code

void KMLoginController::checkSecondCertifyKey(const std::string& key) {
  ns::Dictionary params{{"account", textFieldAccount_->text()}, {"key", key}};
  auto request =
      KMSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(std::move(params), appID_.value_or(""));
  auto answer = request->sendRequestNativeSyncResult();
  if (answer && answer->get("result").isBool() && answer->get("result").boolValue()) {
    if (secondCertifyView_) secondCertifyView_->removeMyDefienView();
    loginSuccess(dicLoginInfo_);
    return;
  }
  if (answer) alertMessageShow("令牌验证码错误！");
  loginStatusIndicator(false);
}

void KMLoginController::secondCertifyViewDidCancel() { loginStatusIndicator(false); }

void KMLoginController::alertMessageShow(const std::string& key) {
  ns::dispatchAfter(kAlertMessageDelay, ns::DispatchQueue::main(),
                    [key] { KMData::sharedInstance()->createMyDefineViewWithTitle_image(key, "哭脸"); });
}

// ---- terms of use and the hand-over

void KMLoginController::loginSuccess(const std::optional<ns::Dictionary>& answer) {
  if (!answer) {
    loginStatusIndicator(false);
    return;
  }
  auto screen = self();
  if (needShowAgreement_.load()) {
    loginDicInfo_ = answer;
    auto manager = KMRequestManager::sharedManager();
    manager->setUserID(signinscreen::textOf(answer, "userid"));
    manager->setTokenID(signinscreen::textOf(answer, "tokenid"));
    auto branding = KMGetOEMConfigRequest::init();
    auto built = branding->sendRequestNativeSync();
    if (!built) {
      loginStatusIndicator(false);
      return;
    }
    branding->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [screen, branding, answer](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          enum class Next { Show, GoOn, Stop } next = Next::GoOn;
          std::optional<std::string> text;
          const TransferAnswers::Row& row = KMTransferAnswers::table().row(TransferAnswers::kBranding);
          const TransferAnswers::Reading reading = TransferAnswers::read(
              row, RequestOutcome{data, response, error},
              [&branding, &next, &row](const RequestOutcome& failed) {
                // A refusal of a server that does not offer the branding
                // lets the sign-in go on; any other failure is told and
                // stops it.
                if (!ServerSwitches::offersRequest(row, failed)) return;
                branding->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                next = Next::Stop;
              });
          const std::optional<ns::Dictionary> body = reading.answered() ? reading.object : std::nullopt;
          if (next != Next::Stop && body && body->get("autoPopUserAgreement").boolValue()) {
            next = Next::Show;
            text = signinscreen::textOf(body, "agreementText");
          }
          KMRequestManager::sharedManager()->removeRequest(branding.get());
          // The screen's members are the main queue's.
          ns::DispatchQueue::main()->async([screen, answer, next, text] {
            switch (next) {
              case Next::Show:
                screen->creatAgreementViewWithText(text);
                break;
              case Next::GoOn:
                screen->needShowAgreement_.store(false);
                screen->loginSuccess(answer);
                break;
              case Next::Stop:
                // The failure has been told; the user may try again.
                screen->loginStatusIndicator(false);
                break;
            }
          });
        });
    return;
  }

  auto store = KMData::sharedInstance();
  std::weak_ptr<KMLoginController> weak = self();
  KMData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      *answer, store->sUseHttps(), false, [weak](bool taken) {
        // Not taken over: the person was told why and may try again.
        if (auto screen = weak.lock(); screen && !taken) screen->loginStatusIndicator(false);
      });
  // A screen presented over another goes; the main interface replaces a root one.
  if (auto presenting = signinscreen::presenterOf(*this))
    presenting->dismissViewControllerAnimated_completion(false, nullptr);
}

void KMLoginController::creatAgreementViewWithText(const std::optional<std::string>& text) {
  if (!text || text->empty()) {
    // Without the terms' text nothing can be accepted: the sign-in stops.
    loginStatusIndicator(false);
    return;
  }
  auto screen = self();
  ns::DispatchQueue::main()->async([screen, text = *text] {
    auto made = signinscreen::makeAgreementPage(screen->view()->frame(), text, kmloginflow::localized);
    made.terms->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(screen));
    made.agree->addTarget_action_forControlEvents(screen, &KMLoginController::agreeAndLogin,
                                                  ui::ControlEvents::TouchUpInside, "agreeAndLogin:");
    screen->agreementView_ = made.page;
    screen->view()->addSubview(made.page);
  });
}

bool KMLoginController::textViewShouldBeginEditing(ui::TextView& textView) {
  (void)textView;
  return false;
}

void KMLoginController::agreeAndLogin(const std::shared_ptr<ui::Button>& sender) {
  // One acceptance at a time: a second press would hand the session over twice.
  if (sender) sender->setEnabled(false);
  auto request = KMAgreeUserAgreementRequest::init();
  auto built = request->sendRequestNativeSync();
  if (!built) {
    if (sender) sender->setEnabled(true);
    return;
  }
  auto screen = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [screen, request, sender](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestOutcome outcome{data, response, error};
        // A 200 that carries "errcode" or takes no consent leaves the page
        // as it is; every other failure goes to the consent's check.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            KMTransferAnswers::table().row(TransferAnswers::kTermsConsent), outcome,
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (outcome.isSuccess()) KMRequestManager::sharedManager()->removeRequest(request.get());
        const bool accepted = reading.succeeded();
        ns::DispatchQueue::main()->async([screen, sender, accepted] {
          if (!accepted || !screen->loginDicInfo_) {
            if (sender) sender->setEnabled(true);
            return;
          }
          if (screen->agreementView_) screen->agreementView_->removeFromSuperview();
          screen->agreementView_ = nullptr;
          screen->needShowAgreement_.store(false);
          screen->loginSuccess(screen->loginDicInfo_);
        });
      });
}

// ---- the outside-party page

void KMLoginController::OAuthButtonClick(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  const auto target = signinscreen::outsidePartyPage(OAuthInfo_, thirdauthDic_);
  auto page = KMOAuthViewController::initWithAuthURL_authType_serviceURL_matchURL_serverVersion(
      target.url, target.kind, target.service, target.matchURL, KMData::formattServerVersion(dicConfig_));
  auto navigation = ui::NavigationController::initWithRootViewController(page);
  navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  presentViewController_animated_completion(navigation, true, nullptr);
}
