#include "common/store/SignInSuccess.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

std::optional<std::string> dictionaryText(const ns::Dictionary& dic, std::string_view key) {
  const ns::Value* value = dic.find(key);
  if (!value || value->isNilOrNull()) return std::nullopt;
  return value->stringValue();
}

std::int64_t wholeSecondsSince1970() { return static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970()); }

}  // namespace

std::optional<SignInSuccess::HandOver> SignInSuccess::handOverServer(const ns::Dictionary& dic) {
  const ns::Value* ip = dic.find("ip");
  const ns::Value* korp = dic.find("korpport");
  const ns::Value* vlsp = dic.find("vlspport");
  if (!ip || !korp || !vlsp || ip->isNilOrNull() || korp->isNilOrNull() || vlsp->isNilOrNull()) return std::nullopt;
  return HandOver{ip->stringValue(), korp->integerValue(), vlsp->integerValue()};
}

bool SignInSuccess::userChanged(const ns::Dictionary& dic, const std::string& userInfoPath) {
  auto file = ns::dictionaryWithContentsOfOwnFile(userInfoPath);
  const std::optional<std::string> stored = file ? dictionaryText(*file, "userid") : std::nullopt;
  return !stored || stored != dictionaryText(dic, "userid");
}

bool SignInSuccess::apply(DataStoreCore& store, const ns::Dictionary& dic, bool useHttps, bool isCertifyLogin,
                          const Steps& steps) {
  // Without its stores the session would show an empty document tree as if
  // the account had no libraries.
  if (const auto unavailable = steps.storesUnavailable ? steps.storesUnavailable() : std::nullopt) {
    ns::Log("the sign-in is not taken over: " + *unavailable);
    store.createMyDefineViewWithTitle_image(*unavailable, "哭脸");
    return false;
  }
  const std::optional<HandOver> handOver = handOverServer(dic);
  // The history names the server the session goes on with, so that the
  // next launch offers the right one.
  const std::optional<std::string> serverIP = handOver ? std::optional<std::string>(handOver->ip) : store.sIpAddress();
  if (!serverIP) {
    ns::Log("a sign-in without a server address is not recorded");
  } else if (steps.universalContext) {
    ServerAccountRecords::recordSignIn(steps.universalContext, steps.fetch, *serverIP, store.sAccount(),
                                       wholeSecondsSince1970());
  }
  store.setIsIPDisabled(false);
  if (handOver) {
    store.setSIpAddress(handOver->ip);
    store.setSPortKORP(handOver->korpPort);
    store.setSPortVLSPFORMAT(handOver->vlspPort);
  }
  store.setSUseHttps(useHttps);

  if (userChanged(dic, steps.userInfoPath)) {
    if (steps.clearForNewUser) steps.clearForNewUser();
    store.setSWifiOnly(true);
  }
  store.setSUserId(dictionaryText(dic, "userid"));
  store.setSTokenId(dictionaryText(dic, "tokenid"));
  if (auto back = dictionaryText(dic, "authorizedBackURL"); back && !back->empty()) store.setAuthorizedBackURL(back);

  if (steps.refreshToken) steps.refreshToken();

  store.saveDataToFile();
  if (steps.presentMainScreen) steps.presentMainScreen();
  store.setSFlagIsLogin(true);
  store.setIsCertify(isCertifyLogin);
  store.saveDataToFile();
  if (const std::string user = store.currentUser(); store.lastUser() != user) {
    store.setSPassCode(std::nullopt);
    store.setLastUser(user);
  }
  return true;
}

void SignInSuccess::resumeUploadInFlight(const std::shared_ptr<DocUpload>& upload, std::int64_t netState,
                                         const std::shared_ptr<cd::ManagedObjectContext>& treeContext,
                                         const std::function<void()>& refreshUploads,
                                         const std::function<void(const std::shared_ptr<DocUpload>&)>& start) {
  if (!upload) return;
  auto markWaiting = [&](DocUploadStatus status) {
    if (treeContext) {
      treeContext->performBlockAndWait([&] {
        upload->setStatus(statusValue(status));
        treeContext->save();
      });
    } else {
      upload->setStatus(statusValue(status));
    }
    if (refreshUploads) refreshUploads();
  };
  switch (netState) {
    case 0: markWaiting(DocUploadStatus::WaitingForNetwork); break;
    case 1: markWaiting(DocUploadStatus::WaitingForWiFi); break;
    case 2:
      if (start) start(upload);
      break;
    default: break;
  }
}
