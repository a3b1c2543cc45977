// The old generation's requests whose 200 may be no JSON (its table of
// them): such an answer reaches the caller as an answer, and the request's
// check tells nothing of it; a request the table does not list takes the
// same page for the server's failure. The old rename takes it for done.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "oldgen/request/KMNonJSONAnswers.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/account/KMGetUserOpRequest.h"
#include "oldgen/requests/account/KMGetVcodeRequest.h"
#include "oldgen/requests/account/KMLogoutThirdpartyReuqest.h"
#include "oldgen/requests/account/KMSecondSecurityDeviceCertifyRequest.h"
#include "oldgen/requests/account/KMUnitCertifyRequest.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/entries/KMRenameRequest.h"
#include "oldgen/requests/sharing/KMDepartmentSearchRequest.h"
#include "oldgen/requests/sharing/KMGetDepartmentInfoRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetSharedLinkRequest.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// A maker for every row of the table: a new row needs one here.
const std::map<std::string, std::function<std::shared_ptr<KMBaseRequest>()>>& makers() {
  static const std::map<std::string, std::function<std::shared_ptr<KMBaseRequest>()>> all = {
      {"KMRenameRequest", [] { return KMRenameRequest::initWithGNS_changeToName_ondup("gns://A/B", "b.txt", "1"); }},
      {"KMGetServerConfigRequest", [] { return KMGetServerConfigRequest::init(); }},
      {"KMLogoutThirdpartyReuqest", [] { return KMLogoutThirdpartyReuqest::initWithUrl("https://127.0.0.1/out"); }},
      {"KMGetUserOpRequest", [] { return KMGetUserOpRequest::init(); }},
      {"KMGetUserAccountMessageRequest", [] { return KMGetUserAccountMessageRequest::init(); }},
      {"KMUnitCertifyRequest", [] { return std::make_shared<KMUnitCertifyRequest>(); }},
      {"KMGetVcodeRequest", [] { return KMGetVcodeRequest::initWithUUID("uuid-1"); }},
      {"KMSecondSecurityDeviceCertifyRequest", [] { return std::make_shared<KMSecondSecurityDeviceCertifyRequest>(); }},
      {"KMDepartmentSearchRequest", [] { return KMDepartmentSearchRequest::initWithKey("ali"); }},
      {"KMGetDepartmentInfoRequest", [] { return KMGetDepartmentInfoRequest::initWithGNS_AndMethod("", "getroots"); }},
      {"KMGetShareLinkAuthorityRequest", [] { return std::make_shared<KMGetShareLinkAuthorityRequest>(); }},
      {"KMGetSharedLinkRequest", [] { return KMGetSharedLinkRequest::initWithGNS("gns://A/B"); }},
      {"KMGetShareLinkTemplateRequest", [] { return std::make_shared<KMGetShareLinkTemplateRequest>(); }},
  };
  return all;
}

class OldNonJSONAnswersTest : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    portal_.on("/page", "", [](const ServerRequest&, ServerResponse& out) { out.portalPage(200); });
  }
  // The request's run answered 200 with a portal's page (by a server of
  // its own, which serves that page only), its check run on what came
  // back, and what the person was told (notices and alerts).
  std::pair<RequestOutcome, std::vector<std::string>> answerWithPage(const std::shared_ptr<KMBaseRequest>& request) {
    const std::size_t shown = notices().size();
    const std::size_t checked = performer().recorded().size();
    RequestOutcome outcome = request->sendRequestAndWait(ns::URLRequest(portal_.url("/page")));
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    const auto now = notices();
    std::vector<std::string> told(now.begin() + static_cast<long>(shown), now.end());
    const auto calls = performer().recorded();
    for (std::size_t i = checked; i < calls.size(); ++i)
      if (calls[i].rfind("network:", 0) != 0) told.push_back(calls[i]);
    return {outcome, told};
  }

  corvane::test::TestServer portal_{corvane::test::TestServerOptions{.name = "portal"}};
};

TEST_F(OldNonJSONAnswersTest, AListedRequestTakesAPageForAnAnswerAndTellsNothing) {
  ASSERT_FALSE(KMNonJSONAnswers::table().empty());
  for (const NonJSONAnswers::Row& row : KMNonJSONAnswers::table()) {
    SCOPED_TRACE(std::string(row.request));
    auto maker = makers().find(std::string(row.request));
    ASSERT_NE(maker, makers().end()) << "the table's row has no maker in this test";
    auto request = maker->second();
    ASSERT_EQ(request->className(), row.request);
    EXPECT_EQ(request->answerForm(), RequestAnswer::Form::ReadByCaller);
    auto [outcome, told] = answerWithPage(request);
    EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
    EXPECT_EQ(outcome.statusCode(), 200);
    EXPECT_FALSE(RequestAnswer::parse(outcome.data));
    EXPECT_TRUE(told.empty()) << told.front();
  }
  EXPECT_EQ(makers().size(), KMNonJSONAnswers::table().size());
}

TEST_F(OldNonJSONAnswersTest, AnUnlistedRequestTakesThePageForTheServersFailureAndTellsIt) {
  auto request = KMCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "new");
  ASSERT_FALSE(NonJSONAnswers::find(KMNonJSONAnswers::table(), request->className()));
  auto [outcome, told] = answerWithPage(request);
  EXPECT_TRUE(RequestAnswer::isUnreadableAnswerError(outcome.error));
  EXPECT_EQ(told.size(), 1u);
}

TEST_F(OldNonJSONAnswersTest, TheRenameAnsweredWithAPageIsDone) {
  const NonJSONAnswers::Row* row = NonJSONAnswers::find(KMNonJSONAnswers::table(), "KMRenameRequest");
  ASSERT_TRUE(row);
  ASSERT_EQ(row->shows, NonJSONAnswers::Shows::Success);
  auto request = KMRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "memo.txt", "1");
  request->setOldName("notes.txt");
  const ns::URLRequest built(portal_.url("/page"));
  RequestOutcome outcome = request->sendRequestAndWait(built);
  auto result = request->sendSynchronousRequest_rename_data_error_response_relation(built, outcome.data, outcome.error,
                                                                                   outcome.response, nullptr);
  EXPECT_TRUE(result.renamed);
  EXPECT_TRUE(notices().empty());
}

}  // namespace
