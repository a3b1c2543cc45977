/*
 * Opens the system's SMS and mail composers and reacts to how they end. Each compose function
 * checks that the composer class exists and that the device can send, then leaves the composer
 * with the store, sets it up and queues its presentation. The caller's delegate receives the
 * result and is expected to pass it to messageFinished or mailFinished, which show a toast where
 * one is due and dismiss the composer. The generation's store and alerts are used without a null
 * check, so both have to be set.
 */
#include "common/sharing/ShareComposers.h"

#include "common/views/SingleAlertView.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace ShareComposers {

namespace {

void present(const std::shared_ptr<ui::ViewController>& presenter, const std::shared_ptr<ui::ViewController>& composer) {
  // The presenter is held weakly and the composer strongly: if the screen goes away before the
  // block runs, nothing is presented, while the composer is sure to last until then.
  std::weak_ptr<ui::ViewController> weak = presenter;
  ns::DispatchQueue::main()->async([weak, composer] {
    if (auto p = weak.lock()) p->presentViewController_animated_completion(composer, true, nullptr);
  });
}

}  // namespace

void tellNotice(const Generation& generation, const std::string& messageKey) {
  auto& store = *generation.store;
  // A copy of its own for the block below, which runs after this call, when the generation
  // reference may no longer be valid.
  auto alerts = generation.alerts;
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      store.getLocalizableStringForKey_withTable("提示"), store.getLocalizableStringForKey_withTable(messageKey),
      store.getLocalizableStringForKey_withTable("好"), std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void composeMessage(const Generation& generation, const std::string& body,
                    std::weak_ptr<mf::MessageComposeViewControllerDelegate> delegate,
                    const std::shared_ptr<ui::ViewController>& presenter) {
  // Ends without a notice, unlike the mail case, where the generation can name one.
  if (!mf::isClassPresent("MFMessageComposeViewController")) return;
  // Has to be asked before a composer is made and presented, as a device without text messaging
  // cannot use one.
  if (!mf::MessageComposeViewController::canSendText()) {
    tellNotice(generation, "无法启动短信功能");
    return;
  }
  auto composer = generation.makeMessageComposer();
  generation.store->setMfMessageVC(composer);
  // The composer gets a weak pointer, so the caller has to keep the delegate alive until the
  // result arrives; otherwise nothing here would dismiss the composer.
  composer->setMessageComposeDelegate(std::move(delegate));
  composer->setBody(body);
  composer->setModalPresentationCapturesStatusBarAppearance(true);
  composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  present(presenter, composer);
}

void composeMail(const Generation& generation, const std::string& body,
                 std::weak_ptr<mf::MailComposeViewControllerDelegate> delegate,
                 const std::shared_ptr<ui::ViewController>& presenter) {
  if (!mf::isClassPresent("MFMailComposeViewController")) {
    if (generation.noMailComposerNotice) tellNotice(generation, *generation.noMailComposerNotice);
    return;
  }
  if (!mf::MailComposeViewController::canSendMail()) {
    tellNotice(generation, "无法启动邮箱功能");
    return;
  }
  auto composer = std::make_shared<mf::MailComposeViewController>();
  generation.store->setMfMailVC(composer);
  composer->setMailComposeDelegate(std::move(delegate));
  // With false the body is plain text, so a tag such as <b> would appear as typed.
  composer->setMessageBody_isHTML(body, false);
  composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  present(presenter, composer);
}

void messageFinished(const Generation& generation, mf::MessageComposeViewController& controller,
                     mf::MessageComposeResult result) {
  // Logged as a number ahead of the switch, so a value that matches no case still leaves a trace.
  ns::Log("result = " + std::to_string(static_cast<long>(result)));
  switch (result) {
    case mf::MessageComposeResult::Cancelled:
      if (generation.logsMessageCancel) ns::Log("MessageComposeResultCancelled");
      break;
    case mf::MessageComposeResult::Sent: generation.store->createMyDefineViewWithTitle_image("已发送", "笑脸"); break;
    case mf::MessageComposeResult::Failed:
      generation.store->createMyDefineViewWithTitle_image("发送失败", "哭脸");
      break;
  }
  // Runs for every result, cancelled ones included, because the system composer does not close
  // itself.
  controller.dismissViewControllerAnimated_completion(true, nullptr);
}

void mailFinished(const Generation& generation, mf::MailComposeViewController& controller, mf::MailComposeResult result) {
  switch (result) {
    case mf::MailComposeResult::Cancelled: ns::Log("Result: Mail sending canceled"); break;
    case mf::MailComposeResult::Saved: ns::Log("Result: Mail saved"); break;
    case mf::MailComposeResult::Sent: generation.store->createMyDefineViewWithTitle_image("已发送", "笑脸"); break;
    case mf::MailComposeResult::Failed: generation.store->createMyDefineViewWithTitle_image("发送失败", "哭脸"); break;
    // Takes values outside the four known results, so they are logged and the composer is still
    // dismissed.
    default: ns::Log("Result: Mail not sent"); break;
  }
  controller.dismissViewControllerAnimated_completion(true, nullptr);
}

}  // namespace ShareComposers
