/*
 * Passes the share screens' message and mail requests on to the common ShareComposers routines,
 * together with the settings these screens use. Each call builds a new Generation holding the
 * store, the alert view, the composer factory and the notice text, so no settings are kept between
 * calls.
 */
#include "PXDController/PXD_ShareModule/PXDShareComposers.h"

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDMessageComposeViewController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/sharing/ShareComposers.h"
#include "newgen/store/PXDData.h"

namespace PXDShareComposers {

namespace {

ShareComposers::Generation newGeneration(bool logsCancel = false) {
  ShareComposers::Generation generation;
  generation.store = PXDData::sharedInstance();
  generation.alerts = PXDSingleAlertView::sharedAlertView();
  // A factory and not a finished composer, so one is made only if the common code calls it. It
  // yields the full-screen subclass.
  generation.makeMessageComposer = [] { return std::make_shared<PXDMessageComposeViewController>(); };
  generation.noMailComposerNotice = "未安装邮箱";
  // False unless messageFinished passes its caller's choice; the other calls use the default.
  generation.logsMessageCancel = logsCancel;
  return generation;
}

}  // namespace

void tellNotice(const std::string& messageKey) { ShareComposers::tellNotice(newGeneration(), messageKey); }

void composeMessage(const std::string& body, std::weak_ptr<mf::MessageComposeViewControllerDelegate> delegate,
                    const std::shared_ptr<ui::ViewController>& presenter) {
  ShareComposers::composeMessage(newGeneration(), body, std::move(delegate), presenter);
}

void composeMail(const std::string& body, std::weak_ptr<mf::MailComposeViewControllerDelegate> delegate,
                 const std::shared_ptr<ui::ViewController>& presenter) {
  ShareComposers::composeMail(newGeneration(), body, std::move(delegate), presenter);
}

void messageFinished(mf::MessageComposeViewController& controller, mf::MessageComposeResult result, bool logsCancel) {
  ShareComposers::messageFinished(newGeneration(logsCancel), controller, result);
}

void mailFinished(mf::MailComposeViewController& controller, mf::MailComposeResult result) {
  ShareComposers::mailFinished(newGeneration(), controller, result);
}

}  // namespace PXDShareComposers
