// An accepted sign-in up to the hand-over to the data store: the server's
// configuration and the user's record, the security-device code for the
// customer sign-in that asks for it, the terms of use, then the session.
// The busy state stays on throughout and ends on every way that stops short
// of the hand-over (also a hand-over the data store could not complete).
#include "PXDController/PXD_LoginModule/PXDLoginController.h"

#include "common/AppServices.h"
#include "common/signin/SignInScreenParts.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDAgreeUserAgreementRequest.h"
#include "newgen/requests/account/PXDGetOEMConfigRequest.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/account/PXDSecondSecurityDeviceCertifyRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"
#include "PXDController/PXDScreenHelpers.h"

namespace {

using pxdscreen::localized;

using pxdscreen::textOf;

using signinscreen::presenterOf;

}  // namespace

void PXDLoginController::afterGetNew() {
  const TransferAnswers::Reading configReading = std::make_shared<PXDGetServerConfigRequest>()->readConfiguration();
  const std::optional<ns::Dictionary>& config = configReading.object;
  if (config) {
    const ns::Value& id = config->get("thirdauth")["id"];
    if (!id.isNilOrNull()) appID_ = id.stringValue();
  }
  if (!config || !dicLoginInfo_) {
    signInStopped(configReading);
    return;
  }

  auto userRequest = PXDGetUserAccountMessageRequest::initWithUserID_WithTokenID(
      textOf(*dicLoginInfo_, "userid").value_or(""), textOf(*dicLoginInfo_, "tokenid").value_or(""));
  userRequest->setRequestFlag(std::string("userMessage"));
  const TransferAnswers::Reading recordReading = userRequest->readRecordNew();
  const std::optional<ns::Dictionary>& record = recordReading.object;
  if (!record) {
    signInStopped(recordReading);
    return;
  }
  auto store = PXDData::sharedInstance();
  needShowAgreement_.store(signinscreen::takeUserRecord(*store, *record));
  auto screen = self();
  signinscreen::continueAfterUserRecord(
      *store, *record, appID_,
      [screen] {
        ns::DispatchQueue::main()->async([screen] {
          screen->secondCertifyView_ = PXDMyDefineSecondCertifyView::init();
          screen->secondCertifyView_->createSecondCertifyView(signinscreen::securityDialogHost(screen->view()));
          screen->secondCertifyView_->setSecondCertifyDelegate(
              std::static_pointer_cast<PXDMyDefineSecondCertifyDelegate>(screen));
        });
      },
      [screen] { screen->loginSuccess(screen->dicLoginInfo_); });
}

void PXDLoginController::signInStopped(const TransferAnswers::Reading& reading) {
  signinscreen::tellStoppedSignIn(*PXDData::sharedInstance(), reading.checked);
  loginStatusIndicator(false);
}

void PXDLoginController::checkSecondCertifyKey(const std::string& key) {
  ns::Dictionary params{{"account", textFieldAccount_ ? textFieldAccount_->text() : std::string()}, {"key", key}};
  auto request = PXDSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(std::move(params),
                                                                                          appID_.value_or(""));
  auto answer = request->sendRequestNativeSyncResult();
  if (PXDSecondSecurityDeviceCertifyRequest::accepts(answer)) {
    if (secondCertifyView_) secondCertifyView_->removeMyDefienView();
    loginSuccess(dicLoginInfo_);
    return;
  }
  if (answer) alertMessageShow("令牌验证码错误！");
  loginStatusIndicator(false);
}

void PXDLoginController::secondCertifyViewDidCancel() { loginStatusIndicator(false); }

void PXDLoginController::loginSuccess(const std::optional<ns::Dictionary>& answer) {
  if (!answer) {
    loginStatusIndicator(false);
    return;
  }
  auto screen = self();
  if (needShowAgreement_.load()) {
    loginDicInfo_ = answer;
    auto manager = PXDRequestManager::sharedManager();
    manager->setUserID(textOf(*answer, "userid"));
    manager->setTokenID(textOf(*answer, "tokenid"));
    auto branding = PXDGetOEMConfigRequest::init();
    branding->sendWithCompletion([screen, branding, answer](PXDGetOEMConfigRequest::Agreement next) {
      PXDRequestManager::sharedManager()->removeRequest(branding.get());
      // The screen's members are the main queue's.
      ns::DispatchQueue::main()->async([screen, answer, next = std::move(next)] {
        switch (next.step) {
          case PXDGetOEMConfigRequest::Agreement::Step::Show:
            screen->creatAgreementViewWithText(next.text);
            break;
          case PXDGetOEMConfigRequest::Agreement::Step::GoOn:
            screen->needShowAgreement_.store(false);
            screen->loginSuccess(answer);
            break;
          case PXDGetOEMConfigRequest::Agreement::Step::Stop:
            screen->loginStatusIndicator(false);
            break;
        }
      });
    });
    return;
  }

  auto store = PXDData::sharedInstance();
  PXDData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(
      *answer, store->sUseHttps(), false, [screen](bool handedOver) {
        screen->handOverFinished(handedOver);
        // A screen presented over another goes; the main interface has
        // replaced a root one. One that could not hand over stays.
        if (!handedOver) return;
        if (auto presenting = presenterOf(*screen)) presenting->dismissViewControllerAnimated_completion(false, [] {});
      });
}

void PXDLoginController::creatAgreementViewWithText(const std::optional<std::string>& text) {
  auto screen = self();
  if (!text || text->empty()) {
    // Without the terms' text nothing can be accepted: the sign-in stops.
    loginStatusIndicator(false);
    return;
  }
  ns::DispatchQueue::main()->async([screen, text = *text] {
    auto made = signinscreen::makeAgreementPage(screen->view()->frame(), text, localized);
    made.terms->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(screen));
    made.agree->addTarget_action_forControlEvents(screen, &PXDLoginController::agreeAndLogin,
                                                  ui::ControlEvents::TouchUpInside, "agreeAndLogin:");
    screen->agreementView_ = made.page;
    screen->view()->addSubview(made.page);
  });
}

void PXDLoginController::agreeAndLogin(const std::shared_ptr<ui::Button>& sender) {
  // One acceptance at a time: a second press would hand the session over twice.
  if (sender) sender->setEnabled(false);
  auto request = std::make_shared<PXDAgreeUserAgreementRequest>();
  auto built = request->sendRequestNativeSync();
  if (!built) {
    if (sender) sender->setEnabled(true);
    return;
  }
  auto screen = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [screen, request, sender](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const PXDRequestOutcome outcome{data, response, error};
        // A 200 that carries "errcode" or takes no consent leaves the page
        // as it is; every other failure goes to the consent's check.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            PXDTransferAnswers::table().row(TransferAnswers::kTermsConsent), outcome,
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (outcome.isSuccess()) PXDRequestManager::sharedManager()->removeRequest(request.get());
        const bool accepted = reading.succeeded();
        ns::DispatchQueue::main()->async([screen, sender, accepted] {
          if (!accepted || !screen->loginDicInfo_) {
            if (sender) sender->setEnabled(true);
            return;
          }
          if (screen->agreementView_) screen->agreementView_->removeFromSuperview();
          screen->agreementView_ = nullptr;
          screen->needShowAgreement_.store(false);
          auto answer = screen->loginDicInfo_;
          screen->loginDicInfo_.reset();
          screen->loginSuccess(answer);
        });
      });
}

bool PXDLoginController::textViewShouldBeginEditing(ui::TextView& textView) {
  (void)textView;
  return false;
}
