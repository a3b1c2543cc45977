// The module router's target "PXDUpload": the upload engine as the data
// store, the application delegate and the transfer screens reach it by
// name. Every action but the session's and the task cancel makes a fresh
// upload driver (it keeps nothing of its own) and runs it on the calling
// thread. Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDUpload : public kit::RouterTarget {
 public:
  Target_PXDUpload();
  std::string className() const override { return "Target_PXDUpload"; }

  // The background upload session (RouterURLSession), made by a new upload
  // request, which becomes its delegate when the session is new.
  ns::Value Action_PXDUploadRequestBackgroundSession(const ns::Value& params);
  // "uploadRequest": the request whose running task is cancelled.
  ns::Value Action_PXDUploadRequestTaskPartUploadPutCancel(const ns::Value& params);
  // "docUpload": the record to start.
  ns::Value Action_PXDUploadStartUploadWithDocUpload(const ns::Value& params);
  // The record in flight (boxed), or nothing.
  ns::Value Action_PXDUploadGetIsUploading(const ns::Value& params);
  // "docUpload" is not passed on: the record in flight is paused.
  ns::Value Action_PXDUploadPauseUpload(const ns::Value& params);
  ns::Value Action_PXDUploadPauseUploadWhenKillApp(const ns::Value& params);
  ns::Value Action_PXDUploadRestartUploadWhenBecomeActive(const ns::Value& params);

  static void registerWithRouter();
};
