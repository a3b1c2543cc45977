#include "newgen/store/PXDDataErrorPerformer.h"

#include <map>

#include "common/MyDefineView.h"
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

namespace {

struct BatchProperty {
  std::function<std::int64_t(const PXDData&)> get;
  std::function<void(PXDData&, std::int64_t)> set;
};

BatchProperty flag(bool (PXDData::*get)() const, void (PXDData::*set)(bool)) {
  return {[get](const PXDData& d) -> std::int64_t { return (d.*get)() ? 1 : 0; },
          [set](PXDData& d, std::int64_t v) { (d.*set)(v != 0); }};
}

BatchProperty number(std::int64_t (PXDData::*get)() const, void (PXDData::*set)(std::int64_t)) {
  return {[get](const PXDData& d) { return (d.*get)(); }, [set](PXDData& d, std::int64_t v) { (d.*set)(v); }};
}

const std::map<std::string, BatchProperty, std::less<>>& batchProperties() {
  static const std::map<std::string, BatchProperty, std::less<>> properties = {
      {"isAlertAppeared", flag(&PXDData::isAlertAppeared, &PXDData::setIsAlertAppeared)},
      {"isIPDisabled", flag(&PXDData::isIPDisabled, &PXDData::setIsIPDisabled)},
      {"isNotFileType", flag(&PXDData::isNotFileType, &PXDData::setIsNotFileType)},
      {"doingReplaceOrMerge", flag(&PXDData::doingReplaceOrMerge, &PXDData::setDoingReplaceOrMerge)},
      {"appearSameFileNoChangeException", flag(&PXDData::appearSameFileNoChangeException, &PXDData::setAppearSameFileNoChangeException)},
      {"appearDifferentTypeSameNameException", flag(&PXDData::appearDifferentTypeSameNameException, &PXDData::setAppearDifferentTypeSameNameException)},
      {"noEnoughSecurityForFile", flag(&PXDData::noEnoughSecurityForFile, &PXDData::setNoEnoughSecurityForFile)},
      {"noEnoughSecurityForFolder", flag(&PXDData::noEnoughSecurityForFolder, &PXDData::setNoEnoughSecurityForFolder)},
      {"notWarnFileNotExist", flag(&PXDData::notWarnFileNotExist, &PXDData::setNotWarnFileNotExist)},
      {"notWarnFolderNotExist", flag(&PXDData::notWarnFolderNotExist, &PXDData::setNotWarnFolderNotExist)},
      {"notWarnNoRightMove", flag(&PXDData::notWarnNoRightMove, &PXDData::setNotWarnNoRightMove)},
      {"notWarnFolderNoRightMove", flag(&PXDData::notWarnFolderNoRightMove, &PXDData::setNotWarnFolderNoRightMove)},
      {"notWarnPathNotExist", flag(&PXDData::notWarnPathNotExist, &PXDData::setNotWarnPathNotExist)},
      {"notWarnPathForFolderNotExist", flag(&PXDData::notWarnPathForFolderNotExist, &PXDData::setNotWarnPathForFolderNotExist)},
      {"notWarnNotCreateAuthorization", flag(&PXDData::notWarnNotCreateAuthorization, &PXDData::setNotWarnNotCreateAuthorization)},
      {"notWarnNoSpaceWhenReplace", flag(&PXDData::notWarnNoSpaceWhenReplace, &PXDData::setNotWarnNoSpaceWhenReplace)},
      {"notWarnNoSpaceWhenMerge", flag(&PXDData::notWarnNoSpaceWhenMerge, &PXDData::setNotWarnNoSpaceWhenMerge)},
      {"notWarnNoSpace", flag(&PXDData::notWarnNoSpace, &PXDData::setNotWarnNoSpace)},
      {"notWarnDestinationFileLocked", flag(&PXDData::notWarnDestinationFileLocked, &PXDData::setNotWarnDestinationFileLocked)},
      {"notWarnSourceFileLocked", flag(&PXDData::notWarnSourceFileLocked, &PXDData::setNotWarnSourceFileLocked)},
      {"notWarnIsLocked", flag(&PXDData::notWarnIsLocked, &PXDData::setNotWarnIsLocked)},
      {"notWarnSameNameNoChangeAuthorization", flag(&PXDData::notWarnSameNameNoChangeAuthorization, &PXDData::setNotWarnSameNameNoChangeAuthorization)},
      {"notWarnSameNameNoChangeAuthorizationForFolder", flag(&PXDData::notWarnSameNameNoChangeAuthorizationForFolder, &PXDData::setNotWarnSameNameNoChangeAuthorizationForFolder)},
      {"notWarnDifferentTypeSameNameAuthorization", flag(&PXDData::notWarnDifferentTypeSameNameAuthorization, &PXDData::setNotWarnDifferentTypeSameNameAuthorization)},
      {"notWarnFolderWithDifferentTypeSameNameAuthorization", flag(&PXDData::notWarnFolderWithDifferentTypeSameNameAuthorization, &PXDData::setNotWarnFolderWithDifferentTypeSameNameAuthorization)},
      {"isSelectRemember", flag(&PXDData::isSelectRemember, &PXDData::setIsSelectRemember)},
      {"isSelectRememberForFolder", flag(&PXDData::isSelectRememberForFolder, &PXDData::setIsSelectRememberForFolder)},
      {"chooseAlertStatus", number(&PXDData::chooseAlertStatus, &PXDData::setChooseAlertStatus)},
      {"chooseAlertStatusForFolder", number(&PXDData::chooseAlertStatusForFolder, &PXDData::setChooseAlertStatusForFolder)},
      {"isAuthorityNotice", flag(&PXDData::isAuthorityNotice, &PXDData::setIsAuthorityNotice)},
      {"isAuthorityClicked", flag(&PXDData::isAuthorityClicked, &PXDData::setIsAuthorityClicked)},
      {"isDeleteFileLockedNotice", flag(&PXDData::isDeleteFileLockedNotice, &PXDData::setIsDeleteFileLockedNotice)},
  };
  return properties;
}

}  // namespace

std::optional<std::int64_t> PXDDataErrorPerformer::batchValue(std::string_view name) {
  auto it = batchProperties().find(name);
  if (it == batchProperties().end()) return std::nullopt;
  return it->second.get(*PXDData::sharedInstance());
}

void PXDDataErrorPerformer::setBatchValue(std::string_view name, std::int64_t value) {
  auto it = batchProperties().find(name);
  if (it == batchProperties().end()) {
    ns::Log("no batch value " + std::string(name));
    return;
  }
  it->second.set(*PXDData::sharedInstance(), value);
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
    answer.requestKinds = {request.className()};
    if (request.className() != "PXDBaseRequest") answer.requestKinds.push_back("PXDBaseRequest");
    answer.requestFlag = request.requestFlag();
    answer.strDeviceMsg = request.strDeviceMsg();
    const ErrorDecision decision = ErrorChecker(table, sharedPerformer()).check(std::move(answer));
    if (decision.setsErrorMessage) request.setErrorMessage(decision.errorMessage);
    if (decision.strDeviceMsg) request.setStrDeviceMsg(decision.strDeviceMsg);
  });
}
