/*
 * Router calls for background sessions, network changes and the player screens' classes. Each
 * method names its target with a literal and returns or converts what the router gives back.
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"

ns::Value ModuleRouter::PXDUploadRequest_BackgroundSession() {
  return perform("PXDUpload", "PXDUploadRequestBackgroundSession", {});
}

// The notification is put into a shared RouterNotification because a dictionary entry has to be a
// router value; the handler unwraps that type.
void ModuleRouter::PXDAutoSave_HandleNetChangeWith(const ns::Notification& notification) {
  perform("PXDAutoSave", "PXDAutoSaveHandleNetChangeWith",
          ns::Dictionary{{"notification", ns::Value(std::make_shared<RouterNotification>(notification))}});
}

bool ModuleRouter::PXDOpenFileWithOtherappView_IsThirdAppOpen() {
  return perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewIsThirdAppOpen", {}).boolValue();
}

// Gives the class and not an instance, so a caller can test a screen's type without creating a
// player.
kit::ClassTokenPtr ModuleRouter::Action_PXDAVPlayerControllerType(const ns::Value& params) {
  return performForClass("OnlinePlayerModule", "PXDAVPlayerControllerType", params);
}

// The two player classes come from different targets, this one from "NativePlayerModule" and the
// one above from "OnlinePlayerModule".
kit::ClassTokenPtr ModuleRouter::Action_PXDVLCPlayControllerType(const ns::Value& params) {
  return performForClass("NativePlayerModule", "PXDVLCPlayControllerType", params);
}

void ModuleRouter::Action_Dismiss_PXDVLCPlayController(const ns::Value& params) {
  performCommand("NativePlayerModule", "Dismiss_PXDVLCPlayController", params);
}
