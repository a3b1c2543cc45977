#include "platform/messageui/Compose.h"

#include <atomic>
#include <mutex>
#include <set>

namespace mf {

namespace {

std::mutex classesMutex;
std::set<std::string, std::less<>>& missingClasses() {
  static std::set<std::string, std::less<>> missing;
  return missing;
}
std::atomic<bool> sendsText{true};
std::atomic<bool> sendsMail{true};

}  // namespace

bool isClassPresent(std::string_view className) {
  std::lock_guard lock(classesMutex);
  return missingClasses().find(className) == missingClasses().end();
}

void setClassPresent(std::string_view className, bool present) {
  std::lock_guard lock(classesMutex);
  if (present) {
    if (auto it = missingClasses().find(className); it != missingClasses().end()) missingClasses().erase(it);
  } else {
    missingClasses().emplace(className);
  }
}

bool MessageComposeViewController::canSendText() { return sendsText.load(); }
void MessageComposeViewController::setCanSendText(bool on) { sendsText.store(on); }

void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
  if (auto d = delegate_.lock()) d->messageComposeViewController_didFinishWithResult(*this, result);
}

bool MailComposeViewController::canSendMail() { return sendsMail.load(); }
void MailComposeViewController::setCanSendMail(bool on) { sendsMail.store(on); }

void MailComposeViewController::finishWithResult(MailComposeResult result, ns::ErrorPtr error) {
  if (auto d = delegate_.lock()) d->mailComposeController_didFinishWithResult_error(*this, result, error);
}

void resetDevice() {
  {
    std::lock_guard lock(classesMutex);
    missingClasses().clear();
  }
  sendsText.store(true);
  sendsMail.store(true);
}

}  // namespace mf
