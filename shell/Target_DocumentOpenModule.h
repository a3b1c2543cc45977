// The module router's target "DocumentOpenModule": the document open
// screen, its class, and the commands the transfer engine and the lists send
// it ("crl" = the screen; nothing without one); and the open-in-another-app
// overlay's flag, document, progress, completion and removal as the engine,
// the store and the application delegate ask for them. Registers itself
// with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_DocumentOpenModule : public kit::RouterTarget {
 public:
  Target_DocumentOpenModule();
  std::string className() const override { return "Target_DocumentOpenModule"; }

  ns::Value Action_PXDPhoneNewDetailViewController(const ns::Value& params);
  ns::Value Action_PXDPhoneNewDetailViewControllerType(const ns::Value& params);
  ns::Value Action_PreviewItem_PXDPhoneNewDetailViewController(const ns::Value& params);
  ns::Value Action_DismissDownloadFileIndicator_PXDPhoneNewDetailViewController(const ns::Value& params);
  ns::Value Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(const ns::Value& params);
  ns::Value Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController(const ns::Value& params);
  ns::Value Action_ProgressUpdated_PXDPhoneNewDetailViewController(const ns::Value& params);
  ns::Value Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(const ns::Value& params);

  // The overlay.
  ns::Value Action_PXDOpenFileWithOtherappViewSetPreviewItem(const ns::Value& params);
  ns::Value Action_PXDOpenFileWithOtherappViewIsThirdAppOpen(const ns::Value& params);
  ns::Value Action_PXDOpenFileWithOtherappViewSetOpenProgress(const ns::Value& params);
  ns::Value Action_PXDOpenFileWithOtherappViewPreviewItemDocID(const ns::Value& params);
  ns::Value Action_PXDOpenFileWithOtherappViewDownloadDidFinishWithFile(const ns::Value& params);
  ns::Value Action_PXDOpenFileWithOtherappViewRemoveMyDefineView(const ns::Value& params);
  ns::Value Action_PXDOpenFileWithOtherappViewSetIsThirdAppOpen(const ns::Value& params);

  static void registerWithRouter();
};
