// Online play addresses: the current form from the session, and the choice
// among the three forms after asking the server.
#include "common/PackageConfig.h"
#include "common/store/PlayAddress.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/media/PXDVideoKMListRequest.h"
#include "newgen/requests/media/PXDVideoOLPlayPortRequest.h"
#include "newgen/store/PXDData.h"

namespace {

PlayAddress::Session currentSession() {
  auto manager = PXDRequestManager::sharedManager();
  return {manager->useHttps(), manager->ipAddress().value_or(""), manager->sPortVLSPFORMAT(),
          manager->userID().value_or(""), manager->tokenID().value_or("")};
}

}  // namespace

std::string PXDData::getPlayUrlWithDocid_withObjectStorgeUseHttps(const std::string& docid,
                                                                  bool objectStorageUseHttps) const {
  return PlayAddress::currentForm(currentSession(), docid, objectStorageUseHttps);
}

std::optional<ns::URL> PXDData::getVideoOnlineUrlForDocRelation_WithOD(const std::string& docid, bool od) {
  // Each send waits on its own completion; on the main thread for at most
  // its time-out.
  std::optional<ns::Value> info = PXDVideoKMListRequest::initWithGNS_isODL(docid, od)->sendRequestNativeSyncIsOD(od);
  // Nothing to play: the request has told the user why.
  if (!info || !info->isDictionary()) return std::nullopt;
  const ns::Value playedId = info->dictionary().get("docid");
  if (!playedId.isString() || playedId.string().empty()) return std::nullopt;

  std::optional<ns::Value> host = PXDVideoOLPlayPortRequest::initWithGNS(docid)->sendRequestNativeSyncWithCompletionss();
  PlayAddress::Session session = currentSession();
  const std::string port =
      PlayAddress::playPortFromAnswer(host, session.useHttps, PlayAddress::defaultPlayPort(isCloudEdition()));

  std::optional<ns::Dictionary> config = getServerConfig();
  const bool objectStorageHttps = config && config->get("https").boolValue();
  std::optional<std::string> version;
  if (config && config->get("server_version").isString()) version = config->get("server_version").string();

  std::string address;
  switch (PlayAddress::formForServerVersion(version)) {
    case PlayAddress::Form::Current:
      address = PlayAddress::currentForm(session, playedId.string(), objectStorageHttps);
      break;
    case PlayAddress::Form::StreamingHost:
      address = PlayAddress::streamingHostForm(session, port, playedId.string(), objectStorageHttps);
      break;
    case PlayAddress::Form::HLS:
      address = PlayAddress::hlsForm(session, port, playedId.string(), objectStorageHttps);
      break;
  }
  return ns::URL::URLWithString(address);
}
