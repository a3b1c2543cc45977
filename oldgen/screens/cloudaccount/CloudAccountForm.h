// The frame of the two cloud-account forms, registration and password
// recovery: an account (phone number or mailbox), a verification code asked
// for with a 60-second countdown, a password of 6 to 16 characters and one
// sending button whose touch acceptance is the busy flag. The forms talk to
// the cloud edition's account service through CommonMethod; what differs
// (texts, paths, the code request's fields, the answers) is the form's
// Variant and its two answer handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class CloudAccountForm : public ui::ViewController, public ui::TextFieldDelegate {
 public:
  static constexpr std::int64_t kAccountTag = 100, kCodeTag = 101, kPasswordTag = 102;
  static constexpr std::int64_t kCountdownSeconds = 60;

  struct Variant {
    const char* title;                // navigation bar title
    const char* passwordPlaceholder;  // of the password field
    const char* sendTitle;            // of the sending button
    const char* codePath;             // the code request's path
    bool codeCarriesRsacode;          // the code request sends "rsacode" beside "mobile"
    const char* notSentAnswer;        // the code answer's "errorMessage" that starts no countdown
    const char* notSentToast;         // and its toast
    bool paintsReadyOnNotSent;        // that answer and a failure also paint the button red
    bool keyFor500;                   // a failed code request of status 500 shows the key "500"
    bool tickPaintsGrey;              // a running tick paints the button grey
    const char* codeSelector;         // the actions' names, as the buttons report them
    const char* sendSelector;
  };

  explicit CloudAccountForm(const Variant& variant) : variant_(variant) {}
  ~CloudAccountForm() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- control actions
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void sendCodeAction(const std::shared_ptr<ui::Button>& sender);
  void sendFormAction(const std::shared_ptr<ui::Button>& sender);
  void textFieldDidChange(const std::shared_ptr<ui::TextField>& sender);
  void countAction();

  // ---- text-field delegate and touches
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  // ---- the frame's steps
  void checkSendSMSButtonEnable(const std::string& account);
  void requestPassWordWithString(const std::string& account);
  bool judgeIfCouldBeRegister();
  void configInfo();
  void shakeButton();
  void appGoBackgroud();
  void appGoForegroud();

  // ---- fields
  std::shared_ptr<ui::TextField> accountTextField() const { return accountTextField_; }
  std::shared_ptr<ui::TextField> yanzhengmaTextField() const { return yanzhengmaTextField_; }
  std::shared_ptr<ui::TextField> pwdTextField() const { return pwdTextField_; }
  std::shared_ptr<ui::View> yanzhengmaLabel() const { return yanzhengmaLabel_; }
  std::shared_ptr<ui::Button> codeButton() const { return codeButton_; }
  std::shared_ptr<ui::Button> formButton() const { return formButton_; }
  std::shared_ptr<ui::ImageView> logo() const { return logo_; }
  const std::string& mobile() const { return mobile_; }
  const std::string& SMS() const { return SMS_; }
  const std::string& passWord() const { return passWord_; }
  std::int64_t seconds() const { return seconds_; }
  bool isSendCode() const { return isSendCode_; }

 protected:
  std::string localized(const std::string& key) const;
  // A toast of the localised key.
  void toast(const std::string& key) const;
  // The failed request's key shown as a toast: "500" for that status when
  // `fiveHundredKey`, "400015" read as "401052" when `readsExpiredAsWrong`.
  void toastFailure(const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error, bool fiveHundredKey,
                    bool readsExpiredAsWrong) const;
  // An answer the form cannot act on (neither its refusal nor its success)
  // shown as a failed request whose answer it is: its key's text, the
  // unknown error's for a code the table does not know.
  void toastUnreadAnswer(const ns::Value& answer, bool readsExpiredAsWrong) const;
  // POSTs the form to the account service's path.
  void post(const std::string& path, const ns::Dictionary& form,
            std::function<void(const ns::Value& answer)> success,
            std::function<void(const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error)> failure);
  // The form's own request with the configured texts, and its answers.
  virtual void sendForm() = 0;
  // A text field of the view tree by tag.
  std::shared_ptr<ui::TextField> fieldWithTag(std::int64_t tag);
  // The code button enabled and red, or disabled and grey.
  void paintCodeButton(bool enabled);
  double viewWidth() const;

 private:
  void buildView();
  void codeAnswered(const ns::Value& answer);
  void codeFailed(const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error);
  void startCountdown();
  void setCountdownTitle();
  std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, const char* icon, std::int64_t tag);

  Variant variant_;
  std::shared_ptr<ui::ImageView> logo_;
  std::shared_ptr<ui::TextField> accountTextField_, yanzhengmaTextField_, pwdTextField_;
  std::shared_ptr<ui::View> yanzhengmaLabel_;
  std::shared_ptr<ui::Button> codeButton_, formButton_;
  std::string mobile_, SMS_, passWord_;
  std::int64_t seconds_ = 0;
  std::shared_ptr<ns::Timer> timer_;
  bool isSendCode_ = false;
  std::optional<ns::Date> goBackgroundDate_;
  std::weak_ptr<ui::TextField> editingTextField_;
  bool observing_ = false;
};
