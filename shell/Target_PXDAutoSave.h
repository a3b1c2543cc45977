// The module router's target "PXDAutoSave": the album backup engine as the
// data store, the application delegate, the main tab bar and the backup
// settings reach it by name. Every action but the backup folder's takes the
// one engine afresh. Registers itself with the router when the program
// starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDAutoSave : public kit::RouterTarget {
 public:
  Target_PXDAutoSave();
  std::string className() const override { return "Target_PXDAutoSave"; }

  // "type": "isAll", "photo" or "video".
  ns::Value Action_PXDAutoSaveCheckAlbumForStartBackupType(const ns::Value& params);
  // The pause mark, as a boolean number.
  ns::Value Action_PXDAutoSaveGetIsCanceled(const ns::Value& params);
  // "isCanceled": a number read as a boolean.
  ns::Value Action_PXDAutoSaveSetIsCanceled(const ns::Value& params);
  ns::Value Action_PXDAutoSaveAutoSavePause(const ns::Value& params);
  ns::Value Action_PXDAutoSaveChangeFinishTimeWhenLogout(const ns::Value& params);
  // "notification": the reachability change (RouterNotification).
  ns::Value Action_PXDAutoSaveHandleNetChangeWith(const ns::Value& params);
  ns::Value Action_PXDAutoSaveOnePhotoUploadFinishWith(const ns::Value& params);
  ns::Value Action_PXDAutoSaveClickPauseBtn(const ns::Value& params);
  ns::Value Action_PXDAutoSavePauseUploadWhenWiFiOnly(const ns::Value& params);
  // "uploadPathID": text; the getter answers the text or nothing.
  ns::Value Action_PXDAutoSaveSetUploadPathID(const ns::Value& params);
  ns::Value Action_PXDAutoSaveGetUploadPathID(const ns::Value& params);
  // "finishTime" / "videoFinishTime": numbers (microseconds since 1970);
  // the getters answer the number or nothing.
  ns::Value Action_PXDAutoSaveSetFinishTime(const ns::Value& params);
  ns::Value Action_PXDAutoSaveGetFinishTime(const ns::Value& params);
  ns::Value Action_PXDAutoSaveSetVideoFinishTime(const ns::Value& params);
  ns::Value Action_PXDAutoSaveGetVideoFinishTime(const ns::Value& params);
  // "completionHandler": the block (RouterBlock) the preparation step answers.
  ns::Value Action_PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler(const ns::Value& params);

  static void registerWithRouter();
};
