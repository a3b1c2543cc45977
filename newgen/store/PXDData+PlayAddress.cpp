// Online play addresses: the current form from the session, and the choice
// among the three forms after asking the server.
#include "common/PackageConfig.h"
#include "common/store/PlayAddress.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/media/PXDVideoKMListRequest.h"
#include "newgen/requests/media/PXDVideoOLPlayPortRequest.h"
#include "newgen/store/PXDData.h"

PlayAddress::Session PXDData::currentPlaySession() {
  auto manager = PXDRequestManager::sharedManager();
  return {manager->useHttps(), manager->ipAddress().value_or(""), manager->sPortVLSPFORMAT(),
          manager->userID().value_or(""), manager->tokenID().value_or("")};
}

std::string PXDData::getPlayUrlWithDocid_withObjectStorgeUseHttps(const std::string& docid,
                                                                  bool objectStorageUseHttps) const {
  return PlayAddress::currentForm(currentPlaySession(), docid, objectStorageUseHttps);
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
  PlayAddress::Session session = currentPlaySession();
  const std::string port =
      PlayAddress::playPortFromAnswer(host, session.useHttps, PlayAddress::defaultPlayPort(isCloudEdition()));
  return ns::URL::URLWithString(
      PlayAddress::addressForConfiguration(session, getServerConfig(), port, playedId.string()));
}
