// The document-type, entry-views and thumbnail calls on the local Corvane:
// what each answers, and that failures are left to their callers.
#include <gtest/gtest.h>

#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/entry/PXDEntryGetViewsRequest.h"
#include "newgen/requests/entry/PXDGetDocTypeRequest.h"
#include "newgen/requests/entry/PXDThumbnailRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

class EntryKindRequests : public EntryRequestFixture {
 protected:
  std::optional<ns::Value> answerOf(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built) {
    PXDRequestOutcome outcome = request->sendRequestAndWait(built);
    if (!outcome.isSuccess()) return std::nullopt;
    return ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  }
  std::string alice() { return org().userByAccount("alice")->id; }
};

TEST_F(EntryKindRequests, TheDocumentTypeNamesTheLibraryThatHoldsTheDocument) {
  auto archive = org().addLibrary("Records", corvane::test::LibraryType::Archive, alice());
  const std::string filed = org().addFile(archive.docid, "2019.txt", "filed").docid;
  const struct {
    std::string docid;
    const char* doctype;
  } cases[] = {{docid("Alice/notes.txt"), "userdoc"}, {docid("Alice/Documents"), "userdoc"}, {filed, "archivedoc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doctype);
    auto request = PXDGetDocTypeRequest::initWithGNS(c.docid);
    auto answer = answerOf(request, *request->sendRequestNativeSync());
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["doctype"].stringValue(), c.doctype);
  }

  // A failure is the caller's: the class has no check of its own.
  auto gone = PXDGetDocTypeRequest::initWithGNS(docid("Alice") + "/0000");
  PXDRequestOutcome outcome = gone->sendRequestAndWait(*gone->sendRequestNativeSync());
  EXPECT_EQ(outcome.statusCode(), 404);
  gone->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(EntryKindRequests, TheViewsAreOnePerKindOfLibrary) {
  auto views = [this] {
    auto request = std::make_shared<PXDEntryGetViewsRequest>();
    auto answer = answerOf(request, *request->sendRequestNativeSync());
    std::vector<std::string> kinds;
    if (answer)
      for (const ns::Value& v : (*answer)["views"].array()) kinds.push_back(v["view_doctypename"].stringValue());
    return kinds;
  };
  EXPECT_EQ(views(), std::vector<std::string>{"userdoc"});
  org().addLibrary("Team", corvane::test::LibraryType::Group, alice());
  org().addLibrary("Team 2", corvane::test::LibraryType::Group, alice());
  EXPECT_EQ(views(), (std::vector<std::string>{"userdoc", "groupdoc"}));
}

TEST_F(EntryKindRequests, AThumbnailIsAPictureAndAfterSendLeavesTheListOnce) {
  const std::string team = docid("Alice/Photos/team.jpg");
  auto request = PXDThumbnailRequest::initWithGNS(team);
  EXPECT_EQ(request->gns(), team);
  ns::Array built = request->beforeSend();
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built.at(1), ns::Value(ns::Dictionary{{"docid", team}, {"height", 60}, {"width", 60}}));
  PXDRequestOutcome outcome =
      request->sendRequestAndWait(PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary()));
  ASSERT_TRUE(outcome.isSuccess());
  EXPECT_EQ(text(outcome.data), org().entry(team)->content);
  EXPECT_EQ(vlsp().lastRequest()->json["width"], ns::Value(60));

  // Built again and still listed; afterSend with nothing answers nothing.
  auto other = PXDThumbnailRequest::initWithGNS(team);
  other->beforeSend();
  request->beforeSend();
  ASSERT_TRUE(isLive(request.get()));
  EXPECT_TRUE(request->afterSend(ns::Value()).isNil());
  EXPECT_FALSE(isLive(request.get()));
  EXPECT_EQ(request->afterSend(ns::Value("kept")), ns::Value("kept"));
  EXPECT_TRUE(isLive(other.get()));

  // A file that is no picture has none.
  auto notes = PXDThumbnailRequest::initWithGNS(docid("Alice/notes.txt"));
  ns::Array notesBuilt = notes->beforeSend();
  EXPECT_EQ(notes->sendRequestAndWait(PXDFileServiceCall::post(notesBuilt.at(0).stringValue(),
                                                               notesBuilt.at(1).dictionary()))
                .statusCode(),
            404);
}

TEST_F(EntryKindRequests, OfflineTheDocumentTypeGetsTheRunnersNoticeAndTheMadeUpAnswer) {
  store().setSIsAvailableNetwork(false);
  auto request = PXDGetDocTypeRequest::initWithGNS(docid("Alice/notes.txt"));
  int completions = 0;
  long status = 0;
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *request->sendRequestNativeSync(), std::nullopt, std::nullopt,
      [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
        ++completions;
        status = PXDRequestOutcome{d, r, e}.statusCode();
        EXPECT_FALSE(e);
      });
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(status, 301);
  EXPECT_EQ(storeNotices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_TRUE(server().korp().requestsFor("/entrydoc", "getdoctype").empty());
}

}  // namespace
