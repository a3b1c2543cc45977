// The module router's target "PXDTransfer", so far as the document lists
// ask it: the transfer screen's shared instance and the main tab bar's
// selected tab, and the upload list and queue the upload engine uses. Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDTransfer : public kit::RouterTarget {
 public:
  Target_PXDTransfer();
  std::string className() const override { return "Target_PXDTransfer"; }

  // The transfer screen singleton.
  ns::Value Action_PXDTransferSharedManager(const ns::Value& params);
  // The selected index of the main tab bar (2: the transfer tab); Nil when
  // the main interface is not shown.
  ns::Value Action_PXDTransferGetTabbarSelectedIndex(const ns::Value& params);
  // The screen's serial queue "PXDUploading.queue" (RouterQueue); the screen
  // is made when missing.
  ns::Value Action_PXDTransferGetUpQueue(const ns::Value& params);
  // "docUpload": the record (or the null placeholder); the upload list's
  // current driver cancels the upload in flight, a fresh one when the list
  // has none.
  ns::Value Action_PXDUploadCancelUplaod(const ns::Value& params);
  // The upload list's refreshDataView, on the calling thread.
  ns::Value Action_PXDUploadRefreshDataView(const ns::Value& params);

  static void registerWithRouter();
};
