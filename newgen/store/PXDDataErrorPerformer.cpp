/*
 * Binds the shared error handling to the new data store and plugs it into the request layer. The
 * constructor gives the base class a set of callbacks, so the store, the change-password screen
 * and the notice box are looked up when a callback runs, not when the performer is built. Once
 * installRequestErrorMapping has run, the hook picks a table by checker, gathers the request's
 * outcome into an ErrorAnswer, lets ErrorChecker decide with the shared performer, and writes the
 * decision back to the request.
 */
#include "newgen/store/PXDDataErrorPerformer.h"

#include <map>

#include "common/views/MyDefineView.h"
#include "common/errors/ErrorTables.h"
#include "common/router/ModuleRouter.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/ViewController.h"

namespace {

DataErrorPerformer::Generation newGeneration() {
  DataErrorPerformer::Generation g;
  g.store = [] { return PXDData::sharedInstance(); };
  g.changePasswordScreen = [] {
    return ModuleRouter::sharedInstance().PXDChangePassword_Init().objectAs<ui::ViewController>();
  };
  g.storeSignOut = DataErrorPerformer::signOutsOf<PXDData>();
  g.noticeBox = [] { return std::make_shared<PXDMyDefineView>(); };
  return g;
}

}  // namespace

PXDDataErrorPerformer::PXDDataErrorPerformer() : DataErrorPerformer(newGeneration()) {}

std::shared_ptr<PXDDataErrorPerformer> PXDDataErrorPerformer::sharedPerformer() {
  static ns::SharedInstance<PXDDataErrorPerformer> instance;
  return instance.get([] { return std::make_shared<PXDDataErrorPerformer>(); });
}

void PXDDataErrorPerformer::presentChangePasswordOverCodeScreen() {
  presentChangePasswordFromRoot(!PXDData::sharedInstance()->isLoginPage());
}

void PXDDataErrorPerformer::installRequestErrorMapping() {
  PXDBaseRequest::setErrorMappingHook([](PXDBaseRequest& request, PXDBaseRequest::Checker checker,
                                         const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                         const ns::ErrorPtr& error) {
    std::shared_ptr<const ErrorTable> table;
    switch (checker) {
      case PXDBaseRequest::Checker::BaseCheck: table = ErrorTables::baseCheck(); break;
      case PXDBaseRequest::Checker::BaseMapping: table = ErrorTables::base(); break;
      case PXDBaseRequest::Checker::Probe: table = ErrorTables::probe(); break;
    }
    ErrorAnswer answer;
    answer.data = data;
    answer.statusCode = PXDRequestOutcome{data, response, error}.statusCode();
    answer.error = error;
    // A body the class reads as it comes (a probe's) is no unreadable answer.
    answer.answerForm = request.answerForm();
    answer.requestKinds = {request.className()};
    // A subclass is listed under its own name first and the base name second; the test keeps a
    // plain PXDBaseRequest from being listed twice.
    if (request.className() != "PXDBaseRequest") answer.requestKinds.push_back("PXDBaseRequest");
    answer.requestFlag = request.requestFlag();
    answer.strDeviceMsg = request.strDeviceMsg();
    const ErrorDecision decision = ErrorChecker(table, sharedPerformer()).check(std::move(answer));
    // Both writes are conditional, so a decision that carries neither value leaves the request's
    // message and device text as they were.
    if (decision.setsErrorMessage) request.setErrorMessage(decision.errorMessage);
    if (decision.strDeviceMsg) request.setStrDeviceMsg(decision.strDeviceMsg);
  });
}
