// The old generation's requests whose 200 may be no JSON (its table of
// them): such an answer reaches the caller as an answer, and the request's
// check tells nothing of it; a request the table does not list takes the
// same page for the server's failure. The old rename takes it for done.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "oldgen/requests/sharing/KMOwnerInfoRequset.h"
#include "oldgen/request/KMNonJSONAnswers.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/requests/metadata/KMCheckWaterMarkRequest.h"
#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/account/KMAgreeUserAgreementRequest.h"
#include "oldgen/requests/account/KMDeviceOperationRequest.h"
#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"
#include "oldgen/requests/account/KMGetOAuthRequest.h"
#include "oldgen/requests/account/KMGetUserOpRequest.h"
#include "oldgen/requests/account/KMGetVcodeRequest.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/requests/account/KMLogoutThirdpartyReuqest.h"
#include "oldgen/requests/account/KMSecondSecurityDeviceCertifyRequest.h"
#include "oldgen/requests/account/KMUnitCertifyRequest.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/entries/KMRenameRequest.h"
#include "oldgen/requests/sharing/KMCreateSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMDepartmentSearchRequest.h"
#include "oldgen/requests/sharing/KMGetDepartmentInfoRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMSetSharedLinkPropertyRequest.h"
#include "oldgen/requests/entries/KMConvertPathRequest.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/store/KMData.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"
#include "tests/support/NonJSONAnswerChecks.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// A maker for every row of the table: a new row needs one here.
const std::map<std::string, std::function<std::shared_ptr<KMBaseRequest>()>>& makers() {
  static const std::map<std::string, std::function<std::shared_ptr<KMBaseRequest>()>> all = {
      {"KMGetServerConfigRequest", [] { return KMGetServerConfigRequest::init(); }},
      {"KMLoginRequest", [] { return KMLoginRequest::initWithTicket(ns::Dictionary{{"ticket", "T-1"}}); }},
      {"KMLogoutThirdpartyReuqest", [] { return KMLogoutThirdpartyReuqest::initWithUrl("https://127.0.0.1/out"); }},
      {"KMGetUserOpRequest", [] { return KMGetUserOpRequest::init(); }},
      {"KMGetUserAccountMessageRequest", [] { return KMGetUserAccountMessageRequest::init(); }},
      {"KMUnitCertifyRequest", [] { return std::make_shared<KMUnitCertifyRequest>(); }},
      {"KMGetVcodeRequest", [] { return KMGetVcodeRequest::initWithUUID("uuid-1"); }},
      {"KMSecondSecurityDeviceCertifyRequest", [] { return std::make_shared<KMSecondSecurityDeviceCertifyRequest>(); }},
      {"KMGetExtAppInfoRequest", [] { return KMGetExtAppInfoRequest::init(); }},
      {"KMGetOAuthRequest", [] { return KMGetOAuthRequest::init(); }},
      {"KMAgreeUserAgreementRequest", [] { return std::make_shared<KMAgreeUserAgreementRequest>(); }},
      {"KMDeviceOperationRequest", [] { return KMDeviceOperationRequest::init(); }},
      {"KMDepartmentSearchRequest", [] { return KMDepartmentSearchRequest::initWithKey("ali"); }},
      {"KMGetDepartmentInfoRequest", [] { return KMGetDepartmentInfoRequest::initWithGNS_AndMethod("", "getroots"); }},
      {"KMGetShareLinkAuthorityRequest", [] { return std::make_shared<KMGetShareLinkAuthorityRequest>(); }},
      {"KMGetSharedLinkRequest", [] { return KMGetSharedLinkRequest::initWithGNS("gns://A/B"); }},
      {"KMGetShareLinkTemplateRequest", [] { return std::make_shared<KMGetShareLinkTemplateRequest>(); }},
      {"KMCreateSharedLinkRequest", [] { return KMCreateSharedLinkRequest::initWithGNS("gns://A/B"); }},
      {"KMOwnerInfoRequset", [] { return KMOwnerInfoRequset::initWithGNS_AndMethod("gns://A/B", "check"); }},
      {"KMGetFileLockerRequest", [] { return KMGetFileLockerRequest::initWithGNS("gns://A/B"); }},
      {"KMCheckWaterMarkRequest",
       [] { return KMCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation("gns://A/B", "checkWaterMark", nullptr); }},
      // ---- the shared lookups
      {"KMGetInfoByPathRequest", [] { return KMGetInfoByPathRequest::initWithNamePath("Alice/a.txt"); }},
      {"KMConvertPathRequest", [] { return KMConvertPathRequest::initWithGNS("gns://A/B"); }},
      // ---- the probes
      {"KMPingRequest", [] { return KMPingRequest::initWithPort_withType(9999, "vlspformat"); }},
      // ---- the external link's settings: a close, whose page stays the
      // server's failure (the set's page is its screen's to read).
      {"KMSetSharedLinkPropertyRequest",
       [] {
         auto request = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
             "gns://A/B", false, std::nullopt, std::nullopt, std::nullopt, ns::Dictionary{});
         EXPECT_TRUE(request->sendRequestNativeSync_closeSharedLink());
         return request;
       }},
  };
  return all;
}

class OldNonJSONAnswersTest : public ListingFixture {
 protected:
  // The page as the request's answer, and what its check told of it
  // (notices and alerts).
  corvane::test::PageAnswer answerWithPage(const std::shared_ptr<KMBaseRequest>& request) {
    const std::size_t shown = notices().size();
    const std::size_t checked = performer().recorded().size();
    RequestOutcome outcome = request->sendRequestAndWait(portal_.request());
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    const auto now = notices();
    std::vector<std::string> told(now.begin() + static_cast<long>(shown), now.end());
    const auto calls = performer().recorded();
    for (std::size_t i = checked; i < calls.size(); ++i)
      if (calls[i].rfind("network:", 0) != 0) told.push_back(calls[i]);
    return {outcome, told};
  }
  std::function<corvane::test::PageAnswer(const std::shared_ptr<KMBaseRequest>&)> answering() {
    return [this](const std::shared_ptr<KMBaseRequest>& request) { return answerWithPage(request); };
  }

  corvane::test::PortalPage portal_;
};

TEST_F(OldNonJSONAnswersTest, AListedRequestTakesAPageForAnAnswerAndTellsNothing) {
  corvane::test::expectListedRequestsReadAPageAndTellNothing(KMNonJSONAnswers::table(), makers(), answering());
}

TEST_F(OldNonJSONAnswersTest, AnUnlistedRequestTakesThePageForTheServersFailureAndTellsIt) {
  corvane::test::expectUnlistedRequestTellsThePage<KMBaseRequest>(
      KMNonJSONAnswers::table(), KMCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "new"), answering(),
      KMData::sharedInstance()->answeredFailureText());
}

// A page is no rename: the server's failure, told once in the old words.
TEST_F(OldNonJSONAnswersTest, TheRenameAnsweredWithAPageIsTheServersFailure) {
  auto request = KMRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "memo.txt", "1");
  request->setOldName("notes.txt");
  const std::size_t shown = notices().size();
  const std::size_t checked = performer().recorded().size();
  EXPECT_FALSE(corvane::test::renameTakesThePageForDone(KMNonJSONAnswers::table(), request, portal_));
  ns::RunLoop::main().drain();
  const auto now = notices();
  std::vector<std::string> told(now.begin() + static_cast<long>(shown), now.end());
  const auto calls = performer().recorded();
  for (std::size_t i = checked; i < calls.size(); ++i)
    if (calls[i].rfind("network:", 0) != 0) told.push_back(calls[i]);
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  EXPECT_NE(told.front().find(KMData::sharedInstance()->answeredFailureText()), std::string::npos) << told.front();
}

}  // namespace
