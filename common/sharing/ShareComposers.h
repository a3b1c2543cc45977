// The SMS and mail composers of both generations' share screens and what
// their results show. A composer is kept by the generation's store
// (mfMessageVC, mfMailVC) until the next share replaces it, and presented
// over the sharing screen in a later turn of the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/messageui/Compose.h"

class DataStoreCore;
class SingleAlertViewCore;

namespace ui {
class ViewController;
}

namespace ShareComposers {

// What differs between the generations.
struct Generation {
  // Looks the texts up, keeps the composers and shows the toasts.
  std::shared_ptr<DataStoreCore> store;
  std::shared_ptr<SingleAlertViewCore> alerts;
  // The generation's SMS composer, always full screen.
  std::function<std::shared_ptr<mf::MessageComposeViewController>()> makeMessageComposer;
  // The notice when the platform has no mail composer; none: nothing happens.
  std::optional<std::string> noMailComposerNotice;
  // A cancelled SMS is logged.
  bool logsMessageCancel = false;
};

// "提示", the looked-up message and "好", shown in a second main-queue step.
void tellNotice(const Generation& generation, const std::string& messageKey);

// Nothing without the composer class; the alert "无法启动短信功能" when the
// device cannot send texts.
void composeMessage(const Generation& generation, const std::string& body,
                    std::weak_ptr<mf::MessageComposeViewControllerDelegate> delegate,
                    const std::shared_ptr<ui::ViewController>& presenter);
// The alert "无法启动邮箱功能" when no mail account is set up; the body goes
// as plain text, alone.
void composeMail(const Generation& generation, const std::string& body,
                 std::weak_ptr<mf::MailComposeViewControllerDelegate> delegate,
                 const std::shared_ptr<ui::ViewController>& presenter);

// The toast of a sent or failed message, then the composer goes.
void messageFinished(const Generation& generation, mf::MessageComposeViewController& controller,
                     mf::MessageComposeResult result);
void mailFinished(const Generation& generation, mf::MailComposeViewController& controller, mf::MailComposeResult result);

}  // namespace ShareComposers
