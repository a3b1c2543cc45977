// The share panel of an entry's internal link and what its items do:
// the pasteboard, the SMS and mail composers, the QQ and DingTalk packages.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "PXDController/PXD_ShareModule/PXDShareComposers.h"
#include "newgen/store/PXDData.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Window.h"

// Opens the share panel for selDocRelation_ over the key window and carries out what the user
// picks in it. This screen is the panel's delegate, so the choice comes back as an index with the
// link, which leads to the pasteboard, the message or mail composer, or an app package. The
// composers get this screen as their delegate too, and their results are passed on to
// PXDShareComposers. selDocRelation_ is read when the panel is built, so it must be set before.
void PXDTableViewController::showShareFunctionView() {
  auto panel = PXDShareFunctionView::shareManger();
  panel->creatViewIn_WithRelation(ui::Application::sharedApplication().keyWindow(), selDocRelation_);
  panel->setDelegate(std::static_pointer_cast<PXDShareFunctionViewDelegate>(sharedAs<PXDTableViewController>()));
}

// The index alone picks the action: 0 copies the link and 5 sends it to DingTalk, for example.
// Values outside 0 to 6 do nothing. The numbers must stay in step with the panel.
void PXDTableViewController::didSelectedAtIndexPath_linkStr(std::int64_t index, const std::string& linkStr) {
  switch (index) {
    case 0: copySharedLink(linkStr); return;
    case 1: messageShare(linkStr); return;
    // The panel hands WeChat and WeCom over itself while they are there.
    case 2:
    case 3: wwkShare(linkStr); return;
    case 4: qqShare(linkStr); return;
    case 5: ddShare(linkStr); return;
    case 6: mailShare(linkStr); return;
    default: return;
  }
}

void PXDTableViewController::copySharedLink(const std::string& linkStr) {
  ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
  // The string is written before changeCount is read further down. Writing raises the count, so
  // one read earlier would belong to the previous content and would not mark this link as ours.
  pasteboard.setString(linkStr);
  auto store = PXDData::sharedInstance();
  store->createMyDefineViewWithTitle_image("SharedLink已复制", "笑脸");
  // The link is ours: the pasteboard check must not offer it back.
  store->setSInternalLinkPasteChangeCount(ns::Value(pasteboard.changeCount()));
}

// The screen is passed twice, once as the delegate that receives the result and once as a screen.
void PXDTableViewController::messageShare(const std::string& linkStr) {
  auto self = sharedAs<PXDTableViewController>();
  PXDShareComposers::composeMessage(linkStr, std::static_pointer_cast<mf::MessageComposeViewControllerDelegate>(self),
                                    self);
}

void PXDTableViewController::mailShare(const std::string& linkStr) {
  auto self = sharedAs<PXDTableViewController>();
  PXDShareComposers::composeMail(linkStr, std::static_pointer_cast<mf::MailComposeViewControllerDelegate>(self), self);
}

void PXDTableViewController::wkShare(const std::string&) { alert_noInstallThisApp(); }

void PXDTableViewController::wwkShare(const std::string&) { alert_noInstallThisApp(); }

void PXDTableViewController::qqShare(const std::string& linkStr) {
  auto& packages = kit::SharePackages::shared();
  // Tested before the request is built, so without the app the user gets the notice and nothing is
  // sent.
  if (!packages.isQQInstalled()) {
    alert_noInstallThisApp();
    return;
  }
  kit::SendMessageToQQReq request;
  request.message = kit::QQApiTextObject{linkStr};
  // The request is moved into the call and must not be used afterwards.
  packages.sendQQRequest(std::move(request));
}

void PXDTableViewController::ddShare(const std::string& linkStr) {
  auto& packages = kit::SharePackages::shared();
  if (!packages.isDingTalkInstalled()) {
    alert_noInstallThisApp();
    return;
  }
  kit::DTSendMessageToDingTalkReq request;
  request.message.mediaObject = kit::DTMediaTextObject{linkStr};
  packages.sendDingTalkRequest(std::move(request));
}

void PXDTableViewController::alert_noInstallThisApp() { PXDShareComposers::tellNotice("您还未安装该应用"); }

void PXDTableViewController::messageComposeViewController_didFinishWithResult(mf::MessageComposeViewController& controller,
                                                                              mf::MessageComposeResult result) {
  PXDShareComposers::messageFinished(controller, result, true);
}

// The error is not passed on; the result alone goes to mailFinished.
void PXDTableViewController::mailComposeController_didFinishWithResult_error(mf::MailComposeViewController& controller,
                                                                             mf::MailComposeResult result,
                                                                             const ns::ErrorPtr&) {
  PXDShareComposers::mailFinished(controller, result);
}
