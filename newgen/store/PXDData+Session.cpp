// A successful sign-in becomes the session.
#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/ServerAccountRecords.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

// The upload in flight is looked at again this long after the main screen.
constexpr double kUploadRestartDelay = 1.5;
constexpr const char* kSessionConfigMark = "dirozorododu";
// Upload states the restart leaves a record in when it cannot go on.
constexpr std::int64_t kUploadWaitingForWiFi = 10;
constexpr std::int64_t kUploadWaitingForNetwork = 11;

std::optional<std::string> dictionaryText(const ns::Dictionary& dic, std::string_view key) {
  const ns::Value* value = dic.find(key);
  if (!value || value->isNilOrNull()) return std::nullopt;
  return value->stringValue();
}

// The server a hand-over names with all three of its keys.
std::optional<PXDData::ServerAddress> handOverServer(const ns::Dictionary& dic, bool useHttps) {
  const ns::Value* ip = dic.find("ip");
  const ns::Value* korp = dic.find("korpport");
  const ns::Value* vlsp = dic.find("vlspport");
  if (!ip || !korp || !vlsp || ip->isNilOrNull() || korp->isNilOrNull() || vlsp->isNilOrNull()) return std::nullopt;
  return PXDData::ServerAddress{ip->stringValue(), korp->integerValue(), useHttps};
}

std::int64_t wholeSecondsSince1970() { return static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970()); }

void recordServerAndAccount(PXDData& store, const std::optional<std::string>& serverIP) {
  if (!serverIP) {
    ns::Log("a sign-in without a server address is not recorded");
    return;
  }
  auto op = store.universalCoreDataOperator();
  ServerAccountRecords::recordSignIn(
      op->universalManagedObjectContext(),
      [&op](std::string_view name, const ns::Dictionary& variables) {
        return PXDFetchTemplateRunner::getUnivsersalFetchResultWithFetchName_withFetchVariables(*op, name, variables);
      },
      *serverIP, store.sAccount(), wholeSecondsSince1970());
}

bool userChanged(const ns::Dictionary& dic) {
  auto file = ns::dictionaryWithContentsOfFile(PXDUserPathManager::getUserInfoURL().path());
  const std::optional<std::string> stored = file ? dictionaryText(*file, "userid") : std::nullopt;
  return !stored || stored != dictionaryText(dic, "userid");
}

void presentMainScreen(const std::function<void(bool)>& completion) {
  if (auto services = AppServices::current()) services->newVersionPresentMainViewController();
  auto& router = ModuleRouter::sharedInstance();
  router.PXDDownload_RefreshDataView();
  if (PXDData::sharedInstance()->sFlagIsLogin()) {
    ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
    auto screen = router.PXDTransfer_SharedManager().objectAs<PXDTransferScreen>();
    if (screen && screen->uploadArrCount() > 0)
      ns::dispatchAfter(kUploadRestartDelay, ns::DispatchQueue::main(), [] { PXDData::resumeUploadInFlight(); });
  }
  if (completion) completion(true);
}

}  // namespace

void PXDData::loginSuccessAndInitDataConfigDictionary_useHttps_isCertifyLogin(const ns::Dictionary& dic, bool useHttps,
                                                                              bool isCertifyLogin,
                                                                              std::function<void(bool)> completion) {
  auto self = sharedInstance();
  ns::Dictionary marks = self->requestTypeDic();
  marks.set(kSessionConfigMark, false);
  self->setRequestTypeDic(std::move(marks));

  // A hand-over's server serves the whole attempt; the session takes it over
  // only once its configuration check succeeded.
  const std::optional<ServerAddress> handOver = handOverServer(dic, useHttps);
  self->checkChaoGiBiaoGeOnServer(handOver, [self, dic, useHttps, isCertifyLogin, handOver,
                                             completion = std::move(completion)](bool configured) {
    ns::DispatchQueue::main()->async([self, dic, useHttps, isCertifyLogin, handOver, configured, completion] {
      if (!configured) {
        if (completion) completion(false);
        return;
      }
      recordServerAndAccount(*self, handOver ? std::optional<std::string>(handOver->ip) : self->sIpAddress());
      self->setIsIPDisabled(false);
      if (handOver) {
        self->setSIpAddress(handOver->ip);
        self->setSPortKORP(handOver->korpPort);
        self->setSPortVLSPFORMAT(dic.get("vlspport").integerValue());
      }
      self->setSUseHttps(useHttps);

      if (userChanged(dic)) {
        PXDGXLockPassword::saveLockPassword(std::nullopt);
        self->clearAllInfo();
        self->setSWifiOnly(true);
        ModuleRouter::sharedInstance().PXDTransfer_DestorySingleton();
      }
      self->setSUserId(dictionaryText(dic, "userid"));
      self->setSTokenId(dictionaryText(dic, "tokenid"));
      if (auto back = dictionaryText(dic, "authorizedBackURL"); back && !back->empty()) self->setAuthorizedBackURL(back);

      std::make_shared<PXDRefreshTokenRequest>()->sendRequestNativeSync();

      self->saveDataToFile();
      self->setSFlagIsLogin(true);
      self->setIsCertify(isCertifyLogin);
      self->saveDataToFile();
      if (const std::string user = self->currentUser(); self->lastUser() != user) {
        self->setSPassCode(std::nullopt);
        self->setLastUser(user);
      }
      self->checkChaoGiBiaoGe([completion](bool) {
        ns::DispatchQueue::main()->async([completion] { presentMainScreen(completion); });
      });
    });
  });
}

void PXDData::resumeUploadInFlight() {
  auto& router = ModuleRouter::sharedInstance();
  auto upload = std::dynamic_pointer_cast<DocUpload>(router.PXDUpload_GetIsUploading());
  if (!upload) return;
  auto store = PXDData::sharedInstance();
  auto markWaiting = [&](std::int64_t status) {
    auto context = store->coreDataOperator()->managedObjectContext();
    context->performBlockAndWait([&] {
      upload->setStatus(status);
      context->save();
    });
    ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
  };
  switch (store->currentNetState()) {
    case TransferNetStateNone: markWaiting(kUploadWaitingForNetwork); break;
    case TransferNetStateCellularLimited: markWaiting(kUploadWaitingForWiFi); break;
    case TransferNetStateAllowed: router.PXDUpload_StartUploadWithDocUpload(upload); break;
    default: break;
  }
}
