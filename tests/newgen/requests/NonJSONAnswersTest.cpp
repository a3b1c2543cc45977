// The new generation's requests whose 200 may be no JSON (its table of
// them): such an answer reaches the caller as an answer, and the request's
// check tells nothing of it; a request the table does not list takes the
// same page for the server's failure.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/requests/account/PXDCheckVersionUpdateRequest.h"
#include "newgen/requests/account/PXDGetExtAppInfoRequest.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDAgreeUserAgreementRequest.h"
#include "newgen/requests/account/PXDDeviceOperationRequest.h"
#include "newgen/requests/account/PXDGetUserOpRequest.h"
#include "newgen/requests/account/PXDUnitCertifyRequest.h"
#include "newgen/requests/account/PXDSecondSecurityDeviceCertifyRequest.h"
#include "newgen/requests/account/PXDLogoutThirdpartyReuqest.h"
#include "newgen/requests/account/PXDGetDownloadUrlRequest.h"
#include "newgen/requests/account/PXDGetOAuthRequest.h"
#include "newgen/requests/account/PXDGetVcodeRequest.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/request/PXDNonJSONAnswers.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/requests/metadata/PXDAddDocumentTagsRequest.h"
#include "newgen/requests/metadata/PXDCheckWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDDeleteDocumentTagRequest.h"
#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"
#include "newgen/requests/metadata/PXDGetWaterMarkRequest.h"
#include "newgen/requests/metadata/PXDLockInfoRequest.h"
#include "newgen/requests/metadata/PXDLockRequest.h"
#include "newgen/requests/recycle/PXDRecycleGetRetentiondaysRequest.h"
#include "newgen/requests/sharing/PXDOwnerInfoRequset.h"
#include "newgen/requests/sharing/PXDSetSharedLinkPropertyRequest.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDRenameRequest.h"
#include "newgen/requests/sharing/PXDGetDepartmentInfoRequest.h"
#include "newgen/requests/entry/PXDConvertPathRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/recycle/PXDFavoriteCheckRequest.h"
#include "newgen/requests/entry/PXDGetDocTypeRequest.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "newgen/store/PXDData.h"
#include "tests/newgen/requests/EntryRequestFixture.h"
#include "tests/support/NonJSONAnswerChecks.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// A maker for every row of the table: a new row needs one here.
const std::map<std::string, std::function<std::shared_ptr<PXDBaseRequest>()>>& makers() {
  // Built on the first call and kept until the program ends, so handing out a reference is fine.
  // The keys are the class names letter for letter, including spellings such as Reuqest and
  // Requset; a corrected spelling would no longer match. Each call of a maker gives a new request,
  // so no state passes from one use to the next.
  static const std::map<std::string, std::function<std::shared_ptr<PXDBaseRequest>()>> all = {
      {"PXDGetDepartmentInfoRequest", [] { return PXDGetDepartmentInfoRequest::initWithGNS_AndMethod("", "getroots"); }},
      {"PXDRefreshTokenRequest", [] { return std::make_shared<PXDRefreshTokenRequest>(); }},
      {"PXDCheckVersionUpdateRequest", [] { return PXDCheckVersionUpdateRequest::initWithVersion("6.0.0"); }},
      {"PXDGetExtAppInfoRequest", [] { return std::make_shared<PXDGetExtAppInfoRequest>(); }},
      {"PXDGetServerConfigRequest", [] { return PXDGetServerConfigRequest::initWithPort(9998); }},
      {"PXDUnitCertifyRequest", [] { return std::make_shared<PXDUnitCertifyRequest>(); }},
      {"PXDLoginRequest", [] { return PXDLoginRequest::initWithTicket(ns::Dictionary{{"ticket", "T-1"}}); }},
      {"PXDSecondSecurityDeviceCertifyRequest", [] { return std::make_shared<PXDSecondSecurityDeviceCertifyRequest>(); }},
      {"PXDLogoutThirdpartyReuqest", [] { return PXDLogoutThirdpartyReuqest::initWithUrl("https://127.0.0.1/out"); }},
      {"PXDGetUserOpRequest", [] { return std::make_shared<PXDGetUserOpRequest>(); }},
      {"PXDDeviceOperationRequest", [] { return std::make_shared<PXDDeviceOperationRequest>(); }},
      {"PXDAgreeUserAgreementRequest", [] { return std::make_shared<PXDAgreeUserAgreementRequest>(); }},
      {"PXDGetDownloadUrlRequest", [] { return std::make_shared<PXDGetDownloadUrlRequest>(); }},
      {"PXDGetOAuthRequest", [] { return std::make_shared<PXDGetOAuthRequest>(); }},
      {"PXDGetVcodeRequest", [] { return PXDGetVcodeRequest::initWithUUID("uuid-1"); }},
      {"PXDOwnerInfoRequset", [] { return PXDOwnerInfoRequset::initWithGNS_AndMethod("gns://A/B", "check"); }},
      {"PXDDeleteDocumentTagRequest",
       [] {
         // The ids and names are made-up values: the request is answered by the portal's page and
         // never has to find this document.
         return PXDDeleteDocumentTagRequest::initWithDeleteTag_WithDocid_updateToDocName_source_name(
             "q", "gns://A/B", "b.txt", "/file", "文件");
       }},
      {"PXDAddDocumentTagsRequest",
       [] {
         // The relation may be null here, since the tag request is only made to receive a page and
         // not to act on a document.
         return PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
             std::vector<std::string>{"q"}, nullptr, true, "/file", "文件");
       }},
      {"PXDCheckWaterMarkRequest",
       [] {
         return PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew("gns://A/B", "checkWaterMark",
                                                                                     nullptr, false);
       }},
      {"PXDRecycleGetRetentiondaysRequest", [] { return PXDRecycleGetRetentiondaysRequest::initWithGNS("gns://A"); }},
      {"PXDLockRequest", [] { return PXDLockRequest::initWithGNS_force("gns://A/B", false); }},
      {"PXDLockInfoRequest", [] { return PXDLockInfoRequest::initWithGNS("gns://A/B"); }},
      {"PXDGetFileLockerRequest", [] { return PXDGetFileLockerRequest::initWithGNS("gns://A/B"); }},
      {"PXDGetWaterMarkRequest", [] { return PXDGetWaterMarkRequest::initWithGNS_isFolder("gns://A/B", false); }},
      {"PXDGetEnableWaterMarkRequest", [] { return PXDGetEnableWaterMarkRequest::init(); }},
      // ---- the shared lookups
      {"PXDGetInfoByPathRequest", [] { return PXDGetInfoByPathRequest::initWithNamePath("Alice/a.txt"); }},
      {"PXDConvertPathRequest", [] { return PXDConvertPathRequest::initWithGNS("gns://A/B"); }},
      // ---- the shared screens' reads
      {"PXDFavoriteCheckRequest", [] { return PXDFavoriteCheckRequest::initWithCheckArray(ns::Array{ns::Value("gns://A/B")}); }},
      // ---- the sharing screen's document type
      {"PXDGetDocTypeRequest", [] { return PXDGetDocTypeRequest::initWithGNS("gns://A/B"); }},
      // ---- the probes
      {"PXDPingRequest", [] { return PXDPingRequest::initWithPort_withType(9999, "vlspformat"); }},
      // ---- the external-link template
      {"PXDGetShareLinkTemplateRequest", [] { return PXDGetShareLinkTemplateRequest::init(); }},
      // ---- the external link's settings: a close, whose page stays the
      // server's failure (the set's page is its screen's to read), and the
      // link host's ask.
      {"PXDSetSharedLinkPropertyRequest",
       [] {
         // The false asks for a closed link, and the optional settings stay empty, as a close
         // needs none of them here.
         auto request = PXDSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
             "gns://A/B", false, std::nullopt, std::nullopt, std::nullopt, ns::Dictionary{}, std::nullopt);
         // The closing request has to be built before the object is handed over, because this
         // class has more than one thing to ask for and the page's reading depends on which.
         // EXPECT is used because ASSERT cannot return from a lambda that gives back a value.
         EXPECT_TRUE(request->sendRequestNativeSync_closeSharedLink());
         return request;
       }},
      {"PXDCreateSharedLinkRequest", [] { return PXDCreateSharedLinkRequest::initWithGNS("gns://A/B"); }},
  };
  // One shared map for all callers; it is const, so no test can change the makers another one
  // sees.
  return all;
}

// Joins the page and the request under test. The shared checks in NonJSONAnswerChecks.h receive
// answering() as a callback, which sends the request, runs its check and reports both the outcome
// and the texts the user saw.
class NonJSONAnswersTest : public EntryRequestFixture {
 protected:
  // What the person was told since `since` (notices and alerts).
  std::vector<std::string> toldSince(std::size_t notices, std::size_t checked) {
    // Notices may still be waiting on the main queue; without the drain they would be missed here
    // and turn up in the next request's count.
    ns::RunLoop::main().drain();
    std::vector<std::string> told;
    // Held in a local, so that both iterators below come from the same list.
    const auto shown = storeNotices();
    // Skips what was there before: with 2 notices at the start and 5 now, the last 3 are added.
    // This relies on the list only growing in between, as a smaller one would put the start past
    // the end.
    told.insert(told.end(), shown.begin() + static_cast<long>(notices), shown.end());
    // Performer calls starting with "network:" are left out, as they are not messages to the user;
    // rfind with position 0 tests for just that prefix. The result holds the notices first and
    // then the calls, so its order is not the order in time.
    for (std::size_t i = checked; i < performer_->calls.size(); ++i)
      if (performer_->calls[i].rfind("network:", 0) != 0) told.push_back(performer_->calls[i]);
    return told;
  }
  // The page as the request's answer, and what its check told of it.
  corvane::test::PageAnswer answerWithPage(const std::shared_ptr<PXDBaseRequest>& request) {
    // Both counts are taken before the send, so a message shown during the transfer is counted as
    // well as one from the check.
    const std::size_t notices = storeNotices().size();
    const std::size_t checked = performer_->calls.size();
    // The request object sends the portal's request and not one it built itself, so the differing
    // addresses of the classes play no part. What differs between them is how each takes the page.
    RequestOutcome outcome = request->sendRequestAndWait(portal_.request());
    // Called whatever the outcome was. For a listed request the page is an answer, and even then
    // the check must add no message.
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return {outcome, toldSince(notices, checked)};
  }
  // The callback holds a plain pointer to the fixture, so it may be used only while the test runs.
  std::function<corvane::test::PageAnswer(const std::shared_ptr<PXDBaseRequest>&)> answering() {
    return [this](const std::shared_ptr<PXDBaseRequest>& request) { return answerWithPage(request); };
  }

  // GoogleTest creates a new fixture for each test, so every test has a portal of its own.
  corvane::test::PortalPage portal_;
};

// Goes through the table and not through the makers, so a row added to the table is tested as soon
// as it exists and needs its maker then.
TEST_F(NonJSONAnswersTest, AListedRequestTakesAPageForAnAnswerAndTellsNothing) {
  corvane::test::expectListedRequestsReadAPageAndTellNothing(PXDNonJSONAnswers::table(), makers(), answering());
}

TEST_F(NonJSONAnswersTest, AnUnlistedRequestTakesThePageForTheServersFailureAndTellsIt) {
  // The creation of a folder serves as the request outside the table. The type is named outright
  // because the argument is a pointer to the derived class. The expected text is read from the
  // store and not written out, so a change of wording does not break the test.
  corvane::test::expectUnlistedRequestTellsThePage<PXDBaseRequest>(
      PXDNonJSONAnswers::table(), PXDCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "new"), answering(),
      PXDData::sharedInstance()->answeredFailureText());
}

// A page is no rename: the server's failure, told once in the new words.
TEST_F(NonJSONAnswersTest, TheRenameAnsweredWithAPageIsTheServersFailure) {
  // A rename has its own test because taking the page for a success would show the user a new name
  // that the server never set.
  auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "memo.txt", "1");
  request->setOldName("notes.txt");
  // Taken before the page is sent, for the same reason as in answerWithPage: the count has to
  // cover the whole run.
  const std::size_t notices = storeNotices().size();
  const std::size_t checked = performer_->calls.size();
  // False means that the page was not taken for a finished rename.
  EXPECT_FALSE(corvane::test::renameTakesThePageForDone(PXDNonJSONAnswers::table(), request, portal_));
  const auto told = toldSince(notices, checked);
  // Exactly one message: none would hide the failure, and two would tell it twice. Being an
  // ASSERT, it also guards the front() below against an empty list.
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  // Looks for the text inside the message, as the recorded entry may carry more than the bare
  // words.
  EXPECT_NE(told.front().find(PXDData::sharedInstance()->answeredFailureText()), std::string::npos) << told.front();
}

}  // namespace
