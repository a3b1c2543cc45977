// The server's configuration, once per signed-in session, and the switches
// the store copies from it.
#include "common/model/UniversalMessageEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDServerConfigRecord.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace {

// The once-per-session mark in requestTypeDic.
constexpr const char* kConfigMark = "dirozorododu";

// The answer becomes the server record's when it differs from what the
// record holds; saved only then.
void keepInServerRecord(const std::optional<std::string>& ip, const ns::Dictionary& answer) {
  if (!ip) return;
  auto records = PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
      "FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", *ip}});
  if (records.empty()) return;
  auto server = std::dynamic_pointer_cast<ServerMessage>(records.front());
  if (!server || server->serverConfig() == ns::Value(answer)) return;
  auto context = PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
  context->performBlockAndWait([&] {
    server->setServerConfig(ns::Value(answer));
    ns::ErrorPtr error;
    if (!context->save(&error)) ns::Log("the server store could not keep the configuration");
  });
}

}  // namespace

void PXDData::checkChaoGiBiaoGe(std::function<void(bool)> completion) {
  checkChaoGiBiaoGeOnServer(std::nullopt, std::move(completion));
}

void PXDData::checkChaoGiBiaoGeOnServer(const std::optional<ServerAddress>& server,
                                        std::function<void(bool)> completion) {
  if (requestTypeDic().get(kConfigMark).boolValue()) {
    if (completion) completion(true);
    return;
  }
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  if (server) request->setServer(server->ip, server->korpPort, server->useHttps);
  auto built = request->sendRequestNativeSync();
  if (!built) {
    if (completion) completion(false);
    return;
  }
  const std::optional<std::string> recordIP = server ? std::optional<std::string>(server->ip) : sIpAddress();
  auto self = sharedInstance();
  request->useDefineDataTaskWithRequest_isCheck_handleType_preventViewType_completionHandler(
      *built, true, std::nullopt, std::nullopt,
      [self, request, recordIP, completion = std::move(completion)](
          bool success, std::optional<ns::Value> json, std::optional<ns::Data> data, ns::URLResponsePtr response,
          ns::ErrorPtr error) {
        if (!success) {
          if (completion) completion(false);
          return;
        }
        if (PXDRequestTableCheck::errcodeOf(data)) {
          // An answer that names an error is a failure even with status 200:
          // the user is told and nothing is kept or reset.
          request->checkDataException_withResponse_withError(data, response, error);
          if (completion) completion(false);
          return;
        }
        self->setSIsAvailableNetwork(true);
        std::optional<ns::Dictionary> answer;
        if (json && json->isDictionary()) answer = json->dictionary();
        if (answer) {
          self->setServerConfigDic(*answer);
          ns::DispatchQueue::main()->async([recordIP, answer] { keepInServerRecord(recordIP, *answer); });
        }
        namespace record = PXDServerConfigRecord;
        self->setEnable_dirozorododuFlag(record::spreadsheetApp(answer));
        if (auto secret = record::secretMode(answer)) self->setIsSecretMode(*secret);
        if (auto comment = record::docComment(answer)) self->setEnable_comment(*comment);
        const std::optional<std::string> version = record::serverVersion(answer);
        self->setServerVersion(version);
        self->setIsNewOpenProtocol(record::speaksNewOpenProtocol(version));
        ns::Dictionary marks = self->requestTypeDic();
        marks.set(kConfigMark, true);
        self->setRequestTypeDic(std::move(marks));
        if (completion) completion(true);
      });
}
