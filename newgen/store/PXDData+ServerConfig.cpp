// The server's configuration, once per signed-in session, and the switches
// the store copies from it.
#include "common/store/ServerSwitches.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"

namespace {

// The once-per-session mark in requestTypeDic.
constexpr const char* kConfigMark = "dirozorododu";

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
      [self, request, recordIP, completion = std::move(completion)](bool success, std::optional<ns::Value> json,
                                                                   std::optional<ns::Data>, ns::URLResponsePtr,
                                                                   ns::ErrorPtr) {
        // The run told a failure (the server's error object under 200 too);
        // nothing is kept or reset.
        if (!success) {
          if (completion) completion(false);
          return;
        }
        std::optional<ns::Dictionary> answer;
        if (json && json->isDictionary()) answer = json->dictionary();
        ServerSwitches::keepConfigAnswer(*self, self->universalCoreDataOperator(), recordIP, answer,
                                         [&self](bool on) { self->setEnable_dirozorododuFlag(on); });
        ns::Dictionary marks = self->requestTypeDic();
        marks.set(kConfigMark, true);
        self->setRequestTypeDic(std::move(marks));
        if (completion) completion(true);
      });
}
