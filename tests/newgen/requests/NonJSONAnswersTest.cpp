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
#include "newgen/requests/account/PXDUnitCertifyRequest.h"
#include "newgen/requests/account/PXDSecondSecurityDeviceCertifyRequest.h"
#include "newgen/requests/account/PXDLogoutThirdpartyReuqest.h"
#include "newgen/requests/account/PXDGetDownloadUrlRequest.h"
#include "newgen/requests/account/PXDGetOAuthRequest.h"
#include "newgen/requests/account/PXDGetVcodeRequest.h"
#include "newgen/request/PXDNonJSONAnswers.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDRenameRequest.h"
#include "newgen/requests/sharing/PXDGetDepartmentInfoRequest.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// A maker for every row of the table: a new row needs one here.
const std::map<std::string, std::function<std::shared_ptr<PXDBaseRequest>()>>& makers() {
  static const std::map<std::string, std::function<std::shared_ptr<PXDBaseRequest>()>> all = {
      {"PXDGetDepartmentInfoRequest", [] { return PXDGetDepartmentInfoRequest::initWithGNS_AndMethod("", "getroots"); }},
      {"PXDRenameRequest", [] { return PXDRenameRequest::initWithGNS_changeToName_ondup("gns://A/B", "b.txt", "1"); }},
      {"PXDRefreshTokenRequest", [] { return std::make_shared<PXDRefreshTokenRequest>(); }},
      {"PXDCheckVersionUpdateRequest", [] { return PXDCheckVersionUpdateRequest::initWithVersion("6.0.0"); }},
      {"PXDGetExtAppInfoRequest", [] { return std::make_shared<PXDGetExtAppInfoRequest>(); }},
      {"PXDGetServerConfigRequest", [] { return PXDGetServerConfigRequest::initWithPort(9998); }},
      {"PXDUnitCertifyRequest", [] { return std::make_shared<PXDUnitCertifyRequest>(); }},
      {"PXDSecondSecurityDeviceCertifyRequest", [] { return std::make_shared<PXDSecondSecurityDeviceCertifyRequest>(); }},
      {"PXDLogoutThirdpartyReuqest", [] { return PXDLogoutThirdpartyReuqest::initWithUrl("https://127.0.0.1/out"); }},
      {"PXDGetDownloadUrlRequest", [] { return std::make_shared<PXDGetDownloadUrlRequest>(); }},
      {"PXDGetOAuthRequest", [] { return std::make_shared<PXDGetOAuthRequest>(); }},
      {"PXDGetVcodeRequest", [] { return PXDGetVcodeRequest::initWithUUID("uuid-1"); }},
  };
  return all;
}

class NonJSONAnswersTest : public EntryRequestFixture {
 protected:
  // What the person was told since `since` (notices and alerts).
  std::vector<std::string> toldSince(std::size_t notices, std::size_t checked) {
    ns::RunLoop::main().drain();
    std::vector<std::string> told;
    const auto shown = storeNotices();
    told.insert(told.end(), shown.begin() + static_cast<long>(notices), shown.end());
    for (std::size_t i = checked; i < performer_->calls.size(); ++i)
      if (performer_->calls[i].rfind("network:", 0) != 0) told.push_back(performer_->calls[i]);
    return told;
  }
  // The request's run answered 200 with a portal's page (by a server of
  // its own, which serves that page only), and its check run on what came
  // back.
  std::pair<RequestOutcome, std::vector<std::string>> answerWithPage(const std::shared_ptr<PXDBaseRequest>& request) {
    const std::size_t notices = storeNotices().size();
    const std::size_t checked = performer_->calls.size();
    RequestOutcome outcome = request->sendRequestAndWait(ns::URLRequest(portal_.url("/page")));
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return {outcome, toldSince(notices, checked)};
  }
  void SetUp() override {
    EntryRequestFixture::SetUp();
    portal_.on("/page", "", [](const ServerRequest&, ServerResponse& out) { out.portalPage(200); });
  }

  corvane::test::TestServer portal_{corvane::test::TestServerOptions{.name = "portal"}};
};

TEST_F(NonJSONAnswersTest, AListedRequestTakesAPageForAnAnswerAndTellsNothing) {
  ASSERT_FALSE(PXDNonJSONAnswers::table().empty());
  for (const NonJSONAnswers::Row& row : PXDNonJSONAnswers::table()) {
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
  EXPECT_EQ(makers().size(), PXDNonJSONAnswers::table().size());
}

TEST_F(NonJSONAnswersTest, AnUnlistedRequestTakesThePageForTheServersFailureAndTellsIt) {
  auto request = PXDCreateFolderRequest::initWithGNS_folderName(docid("Alice"), "new");
  ASSERT_FALSE(NonJSONAnswers::find(PXDNonJSONAnswers::table(), request->className()));
  auto [outcome, told] = answerWithPage(request);
  EXPECT_TRUE(RequestAnswer::isUnreadableAnswerError(outcome.error));
  EXPECT_EQ(told.size(), 1u);
}


TEST_F(NonJSONAnswersTest, TheRenameAnsweredWithAPageIsDone) {
  const NonJSONAnswers::Row* row = NonJSONAnswers::find(PXDNonJSONAnswers::table(), "PXDRenameRequest");
  ASSERT_TRUE(row);
  ASSERT_EQ(row->shows, NonJSONAnswers::Shows::Success);
  auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "memo.txt", "1");
  request->setOldName("notes.txt");
  const ns::URLRequest built(portal_.url("/page"));
  RequestOutcome outcome = request->sendRequestAndWait(built);
  auto result = request->sendSynchronousRequest_rename_data_error_response_relation(built, outcome.data, outcome.error,
                                                                                   outcome.response, nullptr);
  EXPECT_TRUE(result.renamed);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(storeNotices().empty());
}

}  // namespace
