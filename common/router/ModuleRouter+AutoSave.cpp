/*
 * Forwards auto-save calls to the kAutoSave target by action name, with arguments packed into a
 * dictionary under fixed keys. Nothing is stored here: getters hand back what perform returns, and
 * setters ignore its result. The action and key strings are not checked by the compiler, so a
 * change to one must be matched where the action is handled.
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {
using router_target::kAutoSave;

// Nil and null both become 0, while other values pass unchanged, even ones that are not numbers.
// Both finish-time setters rely on it so that clearing a time sends 0.
ns::Value numberOrZero(const ns::Value& value) { return value.isNil() || value.isNull() ? ns::Value(0) : value; }
}  // namespace

// The value is returned as it comes, with no conversion, so the caller has to check its type.
ns::Value ModuleRouter::PXDAutoSave_GetFinishTime() { return perform(kAutoSave, "PXDAutoSaveGetFinishTime", {}); }

void ModuleRouter::PXDAutoSave_SetFinishTime(const ns::Value& finishTime) {
  perform(kAutoSave, "PXDAutoSaveSetFinishTime", ns::Dictionary{{"finishTime", numberOrZero(finishTime)}});
}

ns::Value ModuleRouter::PXDAutoSave_GetVideoFinishTime() {
  return perform(kAutoSave, "PXDAutoSaveGetVideoFinishTime", {});
}

void ModuleRouter::PXDAutoSave_SetVideoFinishTime(const ns::Value& videoFinishTime) {
  perform(kAutoSave, "PXDAutoSaveSetVideoFinishTime",
          ns::Dictionary{{"videoFinishTime", numberOrZero(videoFinishTime)}});
}

// Unlike the finish-time getters, this one reduces the answer to a plain bool.
bool ModuleRouter::PXDAutoSave_GetIsCanceled() {
  return perform(kAutoSave, "PXDAutoSaveGetIsCanceled", {}).boolValue();
}

void ModuleRouter::PXDAutoSave_SetIsCanceled(bool isCanceled) {
  perform(kAutoSave, "PXDAutoSaveSetIsCanceled", ns::Dictionary{{"isCanceled", routerBoolean(isCanceled)}});
}

ns::Value ModuleRouter::PXDAutoSave_GetUploadPathID() { return perform(kAutoSave, "PXDAutoSaveGetUploadPathID", {}); }

// A missing id is sent as an empty string, so the handler sees the same thing for none and for "".
void ModuleRouter::PXDAutoSave_SetUploadPathID(const std::optional<std::string>& uploadPathID) {
  perform(kAutoSave, "PXDAutoSaveSetUploadPathID",
          ns::Dictionary{{"uploadPathID", uploadPathID ? *uploadPathID : std::string()}});
}

void ModuleRouter::PXDAutoSave_ClickPauseBtn() { perform(kAutoSave, "PXDAutoSaveClickPauseBtn", {}); }

void ModuleRouter::PXDAutoSave_OnePhotoUploadFinishWith() { perform(kAutoSave, "PXDAutoSaveOnePhotoUploadFinishWith", {}); }

void ModuleRouter::PXDAutoSave_PauseUploadWhenWiFiOnly() { perform(kAutoSave, "PXDAutoSavePauseUploadWhenWiFiOnly", {}); }

// A std::function is not a router value, so it travels inside a shared RouterBlock. The block's
// signature, void(bool, const std::string&), is part of its type, and the handler must unwrap it
// with the same one.
void ModuleRouter::PXDAutoSave_AlbumDocIDForPhotoAutoSaveCompletionHandler(
    std::function<void(bool success, const std::string& docID)> completionHandler) {
  perform(kAutoSave, "PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler",
          ns::Dictionary{{"completionHandler",
                          ns::Value(std::make_shared<RouterBlock<void(bool, const std::string&)>>(
                              std::move(completionHandler)))}});
}
