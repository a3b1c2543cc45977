#include "shell/Target_PXDAutoSave.h"

#include "common/router/RouterObjects.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"

namespace {

[[maybe_unused]] const bool registeredPXDAutoSave = (Target_PXDAutoSave::registerWithRouter(), true);

std::shared_ptr<PXDAutoSaveObjectUploader> backupEngine() { return PXDAutoSaveObjectUploader::shareManger(); }

std::optional<std::int64_t> backupMarkOf(const ns::Value& value) {
  return value.isNumber() ? std::optional<std::int64_t>(value.integerValue()) : std::nullopt;
}

ns::Value backupMarkValue(const std::optional<std::int64_t>& mark) { return mark ? ns::Value(*mark) : ns::Value(); }

}  // namespace

Target_PXDAutoSave::Target_PXDAutoSave() {
  addAction("Action_PXDAutoSaveCheckAlbumForStartBackupType",
            &Target_PXDAutoSave::Action_PXDAutoSaveCheckAlbumForStartBackupType);
  addAction("Action_PXDAutoSaveGetIsCanceled", &Target_PXDAutoSave::Action_PXDAutoSaveGetIsCanceled);
  addAction("Action_PXDAutoSaveSetIsCanceled", &Target_PXDAutoSave::Action_PXDAutoSaveSetIsCanceled);
  addAction("Action_PXDAutoSaveAutoSavePause", &Target_PXDAutoSave::Action_PXDAutoSaveAutoSavePause);
  addAction("Action_PXDAutoSaveChangeFinishTimeWhenLogout",
            &Target_PXDAutoSave::Action_PXDAutoSaveChangeFinishTimeWhenLogout);
  addAction("Action_PXDAutoSaveHandleNetChangeWith", &Target_PXDAutoSave::Action_PXDAutoSaveHandleNetChangeWith);
  addAction("Action_PXDAutoSaveOnePhotoUploadFinishWith",
            &Target_PXDAutoSave::Action_PXDAutoSaveOnePhotoUploadFinishWith);
  addAction("Action_PXDAutoSaveClickPauseBtn", &Target_PXDAutoSave::Action_PXDAutoSaveClickPauseBtn);
  addAction("Action_PXDAutoSavePauseUploadWhenWiFiOnly", &Target_PXDAutoSave::Action_PXDAutoSavePauseUploadWhenWiFiOnly);
  addAction("Action_PXDAutoSaveSetUploadPathID", &Target_PXDAutoSave::Action_PXDAutoSaveSetUploadPathID);
  addAction("Action_PXDAutoSaveGetUploadPathID", &Target_PXDAutoSave::Action_PXDAutoSaveGetUploadPathID);
  addAction("Action_PXDAutoSaveSetFinishTime", &Target_PXDAutoSave::Action_PXDAutoSaveSetFinishTime);
  addAction("Action_PXDAutoSaveGetFinishTime", &Target_PXDAutoSave::Action_PXDAutoSaveGetFinishTime);
  addAction("Action_PXDAutoSaveSetVideoFinishTime", &Target_PXDAutoSave::Action_PXDAutoSaveSetVideoFinishTime);
  addAction("Action_PXDAutoSaveGetVideoFinishTime", &Target_PXDAutoSave::Action_PXDAutoSaveGetVideoFinishTime);
  addAction("Action_PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler",
            &Target_PXDAutoSave::Action_PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler);
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveCheckAlbumForStartBackupType(const ns::Value& params) {
  const ns::Value& type = params["type"];
  backupEngine()->checkAlbumForStartBackupType(type.isString() ? type.stringValue() : std::string());
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveGetIsCanceled(const ns::Value&) {
  return ns::Value(backupEngine()->isCanceled());
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveSetIsCanceled(const ns::Value& params) {
  backupEngine()->setIsCanceled(params["isCanceled"].boolValue());
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveAutoSavePause(const ns::Value&) {
  backupEngine()->autoSavePause();
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveChangeFinishTimeWhenLogout(const ns::Value&) {
  backupEngine()->changeFinishTimeWhenLogout();
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveHandleNetChangeWith(const ns::Value& params) {
  auto box = params["notification"].objectAs<RouterNotification>();
  backupEngine()->handleNetChangeWith(box ? box->notification() : ns::Notification{});
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveOnePhotoUploadFinishWith(const ns::Value&) {
  backupEngine()->onePhotoUploadFinishWith(nullptr);
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveClickPauseBtn(const ns::Value&) {
  backupEngine()->clickPauseBtn();
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSavePauseUploadWhenWiFiOnly(const ns::Value&) {
  backupEngine()->pauseUploadWhenWiFiOnly();
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveSetUploadPathID(const ns::Value& params) {
  const ns::Value& id = params["uploadPathID"];
  backupEngine()->setUploadPathID(id.isString() ? std::optional<std::string>(id.stringValue()) : std::nullopt);
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveGetUploadPathID(const ns::Value&) {
  auto id = backupEngine()->uploadPathID();
  return id ? ns::Value(*id) : ns::Value();
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveSetFinishTime(const ns::Value& params) {
  backupEngine()->setFinishTime(backupMarkOf(params["finishTime"]));
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveGetFinishTime(const ns::Value&) {
  return backupMarkValue(backupEngine()->finishTime());
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveSetVideoFinishTime(const ns::Value& params) {
  backupEngine()->setVideoFinishTime(backupMarkOf(params["videoFinishTime"]));
  return {};
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveGetVideoFinishTime(const ns::Value&) {
  return backupMarkValue(backupEngine()->videoFinishTime());
}

ns::Value Target_PXDAutoSave::Action_PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler(const ns::Value& params) {
  auto box = params["completionHandler"].objectAs<RouterBlock<void(bool, const std::string&)>>();
  PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(box ? box->block() : nullptr);
  return {};
}

void Target_PXDAutoSave::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDAutoSave",
                                                    [] { return std::make_shared<Target_PXDAutoSave>(); });
}
