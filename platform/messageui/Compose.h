// The SMS and mail composers. The device sends nothing: a composer keeps
// what the application put in it, and the person's answer (sent, cancelled,
// failed...) is given by whoever drives the screen, which tells the
// composer's delegate as the platform would. Whether the platform offers a
// composer class at all and whether the device can send texts or mail are
// settings of the simulated device.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/uikit/ViewController.h"

namespace mf {

// Whether the platform offers the class of that name
// ("MFMessageComposeViewController", "MFMailComposeViewController"); both
// are offered unless a test takes one away.
bool isClassPresent(std::string_view className);
void setClassPresent(std::string_view className, bool present);

// Stored numbers as the platform keeps them.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MessageComposeViewController;
class MailComposeViewController;

class MessageComposeViewControllerDelegate {
 public:
  virtual ~MessageComposeViewControllerDelegate() = default;
  virtual void messageComposeViewController_didFinishWithResult(MessageComposeViewController& controller,
                                                                MessageComposeResult result) = 0;
};

class MailComposeViewControllerDelegate {
 public:
  virtual ~MailComposeViewControllerDelegate() = default;
  virtual void mailComposeController_didFinishWithResult_error(MailComposeViewController& controller,
                                                               MailComposeResult result, const ns::ErrorPtr& error) = 0;
};

class MessageComposeViewController : public ui::ViewController {
 public:
  // The device's ability to send texts (a setting; on by default).
  static bool canSendText();
  static void setCanSendText(bool on);

  const std::string& body() const { return body_; }
  void setBody(std::string body) { body_ = std::move(body); }
  const std::vector<std::string>& recipients() const { return recipients_; }
  void setRecipients(std::vector<std::string> r) { recipients_ = std::move(r); }
  std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const {
    return delegate_.lock();
  }
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> d) { delegate_ = std::move(d); }
  bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
  void setModalPresentationCapturesStatusBarAppearance(bool on) { capturesStatusBar_ = on; }

  // The person ends the composer: its delegate is told (nothing without one).
  void finishWithResult(MessageComposeResult result);

 private:
  std::string body_;
  std::vector<std::string> recipients_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
  bool capturesStatusBar_ = false;
};

class MailComposeViewController : public ui::ViewController {
 public:
  // Whether a mail account is set up on the device (a setting; on by default).
  static bool canSendMail();
  static void setCanSendMail(bool on);

  const std::string& messageBody() const { return body_; }
  bool isBodyHTML() const { return isHTML_; }
  void setMessageBody_isHTML(std::string body, bool isHTML) {
    body_ = std::move(body);
    isHTML_ = isHTML;
  }
  const std::string& subject() const { return subject_; }
  void setSubject(std::string s) { subject_ = std::move(s); }
  const std::vector<std::string>& toRecipients() const { return to_; }
  void setToRecipients(std::vector<std::string> to) { to_ = std::move(to); }
  std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> d) { delegate_ = std::move(d); }

  // The person ends the composer: its delegate is told (nothing without one).
  void finishWithResult(MailComposeResult result, ns::ErrorPtr error = nullptr);

 private:
  std::string body_;
  bool isHTML_ = false;
  std::string subject_;
  std::vector<std::string> to_;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
};

// Back to a device that offers both composers and can send with them.
void resetDevice();

}  // namespace mf
