#include "newgen/requests/account/PXDUnwaitedSend.h"

#include "newgen/requests/account/PXDKorpCall.h"

#include "common/transfer/JudgedReading.h"
#include "newgen/request/PXDRequestManager.h"

void sendWithoutWaiting(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built,
                        const TransferAnswers::Row& row) {
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [request, judgeRow = &row](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        TransferAnswers::read(*judgeRow, PXDRequestOutcome{data, response, error},
                              [&request](const RequestOutcome& failed) {
                                request->checkDataException_withResponse_withError(failed.data, failed.response,
                                                                                   failed.error);
                              });
      });
}

ns::URLRequest korpJSONPost(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                            const ns::Dictionary& body, double timeout) {
  return PXDKorpCall::post(PXDKorpCall::urlString(request, resource, ns::Dictionary{{"method", std::string(method)}}),
                           body, std::nullopt, timeout);
}
