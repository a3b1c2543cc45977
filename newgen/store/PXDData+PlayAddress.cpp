// Online play addresses: the current form from the session, and the choice
// among the three forms after asking the server.
#include "common/helpers/PackageConfig.h"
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
  PlayAddress::VideoAsks asks{
      [&] { return PXDVideoKMListRequest::initWithGNS_isODL(docid, od)->sendRequestNativeSyncIsOD(od); },
      [&] { return PXDVideoOLPlayPortRequest::initWithGNS(docid)->sendRequestNativeSyncWithCompletionss(); },
      [this] { return getServerConfig(); }};
  auto address = PlayAddress::videoOnlineAddress(asks, &PXDData::currentPlaySession, isCloudEdition());
  if (!address) return std::nullopt;
  return ns::URL::URLWithString(*address);
}
