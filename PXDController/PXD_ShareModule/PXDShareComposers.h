// The SMS and mail composers of the share screens and what their results
// show. A composer is kept by the store (mfMessageVC, mfMailVC) until the
// next share replaces it, and presented over the sharing screen in a later
// turn of the main queue.
#pragma once

#include <memory>
#include <string>

#include "platform/messageui/Compose.h"

namespace ui {
class ViewController;
}

namespace PXDShareComposers {

// "提示", the looked-up message and "好", shown in a second main-queue step.
void tellNotice(const std::string& messageKey);

// Nothing without the composer class; the alert "无法启动短信功能" when the
// device cannot send texts.
void composeMessage(const std::string& body, std::weak_ptr<mf::MessageComposeViewControllerDelegate> delegate,
                    const std::shared_ptr<ui::ViewController>& presenter);
// The alerts "未安装邮箱" without the composer class, "无法启动邮箱功能" when
// no mail account is set up; the body goes as plain text, alone.
void composeMail(const std::string& body, std::weak_ptr<mf::MailComposeViewControllerDelegate> delegate,
                 const std::shared_ptr<ui::ViewController>& presenter);

// The toast of a sent or failed message, then the composer goes. Some
// screens also log a cancel.
void messageFinished(mf::MessageComposeViewController& controller, mf::MessageComposeResult result, bool logsCancel);
void mailFinished(mf::MailComposeViewController& controller, mf::MailComposeResult result);

}  // namespace PXDShareComposers
