#include "PXDController/PXD_ShareModule/PXDShareComposers.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDMessageComposeViewController.h"
#include "common/PXDSingleAlertView.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace PXDShareComposers {

namespace {

using pxdscreen::localized;

void toast(const std::string& key, const std::string& face) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

void present(const std::shared_ptr<ui::ViewController>& presenter, const std::shared_ptr<ui::ViewController>& composer) {
  std::weak_ptr<ui::ViewController> weak = presenter;
  ns::DispatchQueue::main()->async([weak, composer] {
    if (auto p = weak.lock()) p->presentViewController_animated_completion(composer, true, nullptr);
  });
}

}  // namespace

void tellNotice(const std::string& messageKey) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), localized(messageKey),
                                                                            localized("好"), std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void composeMessage(const std::string& body, std::weak_ptr<mf::MessageComposeViewControllerDelegate> delegate,
                    const std::shared_ptr<ui::ViewController>& presenter) {
  if (!mf::isClassPresent("MFMessageComposeViewController")) return;
  if (!mf::MessageComposeViewController::canSendText()) {
    tellNotice("无法启动短信功能");
    return;
  }
  auto composer = std::make_shared<PXDMessageComposeViewController>();
  PXDData::sharedInstance()->setMfMessageVC(composer);
  composer->setMessageComposeDelegate(std::move(delegate));
  composer->setBody(body);
  composer->setModalPresentationCapturesStatusBarAppearance(true);
  composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  present(presenter, composer);
}

void composeMail(const std::string& body, std::weak_ptr<mf::MailComposeViewControllerDelegate> delegate,
                 const std::shared_ptr<ui::ViewController>& presenter) {
  if (!mf::isClassPresent("MFMailComposeViewController")) {
    tellNotice("未安装邮箱");
    return;
  }
  if (!mf::MailComposeViewController::canSendMail()) {
    tellNotice("无法启动邮箱功能");
    return;
  }
  auto composer = std::make_shared<mf::MailComposeViewController>();
  PXDData::sharedInstance()->setMfMailVC(composer);
  composer->setMailComposeDelegate(std::move(delegate));
  composer->setMessageBody_isHTML(body, false);
  composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  present(presenter, composer);
}

void messageFinished(mf::MessageComposeViewController& controller, mf::MessageComposeResult result, bool logsCancel) {
  ns::Log("result = " + std::to_string(static_cast<long>(result)));
  switch (result) {
    case mf::MessageComposeResult::Cancelled:
      if (logsCancel) ns::Log("MessageComposeResultCancelled");
      break;
    case mf::MessageComposeResult::Sent: toast("已发送", "笑脸"); break;
    case mf::MessageComposeResult::Failed: toast("发送失败", "哭脸"); break;
  }
  controller.dismissViewControllerAnimated_completion(true, nullptr);
}

void mailFinished(mf::MailComposeViewController& controller, mf::MailComposeResult result) {
  switch (result) {
    case mf::MailComposeResult::Cancelled: ns::Log("Result: Mail sending canceled"); break;
    case mf::MailComposeResult::Saved: ns::Log("Result: Mail saved"); break;
    case mf::MailComposeResult::Sent: toast("已发送", "笑脸"); break;
    case mf::MailComposeResult::Failed: toast("发送失败", "哭脸"); break;
    default: ns::Log("Result: Mail not sent"); break;
  }
  controller.dismissViewControllerAnimated_completion(true, nullptr);
}

}  // namespace PXDShareComposers
