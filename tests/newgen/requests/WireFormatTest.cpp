// Every entry request as the file service receives it: resource, method,
// query, body, and the time-out of the request the class hands back.
#include <gtest/gtest.h>

#include <algorithm>

#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/entry/PXDConvertPathRequest.h"
#include "newgen/requests/entry/PXDCopyToRequest.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDDeleteRequest.h"
#include "newgen/requests/entry/PXDEntryGetViewsRequest.h"
#include "newgen/requests/entry/PXDGetCategoryAttributeRequest.h"
#include "newgen/requests/entry/PXDGetDocTypeRequest.h"
#include "newgen/requests/entry/PXDGetEntryTypeDataRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDMoveToRequest.h"
#include "newgen/requests/entry/PXDRenameRequest.h"
#include "newgen/requests/entry/PXDSearchRequest.h"
#include "newgen/requests/entry/PXDSizeDocumentRequest.h"
#include "newgen/requests/entry/PXDThumbnailRequest.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

struct WireCase {
  const char* name;
  // Sends the request; answers the time-out of the request the class handed
  // back (nothing for a class that sends it itself).
  std::function<std::optional<double>(EntryRequestFixture&)> send;
  const char* resource;
  const char* method;
  // The body, in the written order of its keys; none: no body at all.
  std::vector<std::pair<std::string, ns::Value>> body;
  std::optional<double> timeout;
  // The access-control service instead of the file service.
  bool onKorp = false;
  // "userid" goes also to a server of 6.0.7 or later.
  bool userIdAlways = false;
};

class WireFormat : public EntryRequestFixture {
 protected:
  // Sends what the class built; `live`: whether building listed the request.
  static std::optional<double> sendBuilt(const std::shared_ptr<PXDBaseRequest>& request, ns::URLRequest built,
                                         bool live = true) {
    EXPECT_EQ(built.HTTPMethod(), "POST");
    EXPECT_TRUE(built.allHTTPHeaderFields().empty());
    EXPECT_EQ(isLive(request.get()), live);
    request->sendRequestAndWait(built);
    return built.timeoutInterval();
  }
  std::string alice() { return docid("Alice"); }
  static corvane::test::QueryList sorted(corvane::test::QueryList query) {
    std::sort(query.begin(), query.end());
    return query;
  }
};

ns::Array texts(std::initializer_list<const char*> items) {
  ns::Array out;
  for (const char* t : items) out.push_back(ns::Value(t));
  return out;
}

TEST_F(WireFormat, EachClassSendsItsCallAsTheFileServiceExpects) {
  const std::string lib = alice();
  const std::string notes = docid("Alice/notes.txt");
  const std::string photos = docid("Alice/Photos");
  const std::string readme = docid("Alice/Documents/readme.txt");
  const std::string plan = docid("Alice/Documents/plan.docx");
  const std::string team = docid("Alice/Photos/team.jpg");
  const WireCase cases[] = {
      {"create folder",
       [lib](EntryRequestFixture&) {
         auto r = PXDCreateFolderRequest::initWithGNS_folderName(lib, "新 建");
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/dir", "create", {{"docid", lib}, {"name", "新 建"}, {"ondup", "2"}}, 3},
      {"folder listing",
       [lib](EntryRequestFixture&) {
         auto r = PXDListRequest::initWithGNS(lib);
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/dir", "list", {{"attr", true}, {"docid", lib}}, 15},
      {"file metadata",
       [notes](EntryRequestFixture&) {
         auto r = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(notes, "open", "notes.txt");
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/file", "metadata", {{"docid", notes}}, 15},
      {"path lookup, built only",
       [](EntryRequestFixture&) {
         auto r = PXDGetInfoByPathRequest::initWithNamePath("Alice/Documents");
         return sendBuilt(r, r->sendRequestNativeAsync());
       },
       "/file", "getinfobypath", {{"namepath", "Alice/Documents"}}, 15},
      {"path lookup, waited for",
       [](EntryRequestFixture&) -> std::optional<double> {
         PXDGetInfoByPathRequest::initWithNamePath("Alice/Photos")->sendRequestNativeSyncResult();
         return std::nullopt;
       },
       "/file", "getinfobypath", {{"namepath", "Alice/Photos"}}, std::nullopt},
      {"path conversion",
       [lib](EntryRequestFixture&) -> std::optional<double> {
         PXDConvertPathRequest::initWithGNS(lib)->sendRequestNativeSyncResult();
         return std::nullopt;
       },
       "/file", "convertpath", {{"docid", lib}}, std::nullopt},
      {"entry-type listing",
       [](EntryRequestFixture&) {
         auto r = PXDGetEntryTypeDataRequest::initWithDocType(2);
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/entrydoc", "getbytype", {{"doctype", 2}}, 3, true},
      {"entry-type listing without a kind",
       [](EntryRequestFixture&) {
         auto r = std::make_shared<PXDGetEntryTypeDataRequest>();
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/entrydoc", "getbytype", {{"doctype", 0}}, 3, true},
      {"document type",
       [notes](EntryRequestFixture&) {
         auto r = PXDGetDocTypeRequest::initWithGNS(notes);
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/entrydoc", "getdoctype", {{"docid", notes}}, 15, true},
      {"entry views",
       [](EntryRequestFixture&) {
         auto r = std::make_shared<PXDEntryGetViewsRequest>();
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/entrydoc", "getviews", {}, 3, true},
      {"size of a document",
       [lib](EntryRequestFixture&) {
         auto r = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(lib, std::string("document"), nullptr);
         return sendBuilt(r, *r->getURLRequest(), false);
       },
       "/dir", "size", {{"docid", lib}, {"onlyrecycle", 0}}, 15},
      {"size in the recycle bin, without an id",
       [](EntryRequestFixture&) {
         auto r = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(std::nullopt, std::string("recycle"), nullptr);
         return sendBuilt(r, *r->getURLRequest(), false);
       },
       "/dir", "size", {{"docid", PXDListRequest::kPlaceholderDocid}, {"onlyrecycle", 1}}, 15},
      {"size, waited for",
       [lib](EntryRequestFixture&) -> std::optional<double> {
         auto r = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(lib, std::nullopt, nullptr);
         EXPECT_TRUE(r->sendRequestNativeSyncResult());
         EXPECT_FALSE(isLive(r.get()));
         return std::nullopt;
       },
       "/dir", "size", {{"docid", lib}, {"onlyrecycle", 0}}, std::nullopt},
      {"thumbnail, built by its sender",
       [team](EntryRequestFixture&) -> std::optional<double> {
         auto r = PXDThumbnailRequest::initWithGNS(team);
         ns::Array built = r->beforeSend();
         EXPECT_TRUE(isLive(r.get()));
         r->sendRequestAndWait(PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary()));
         r->afterSend(ns::Value());
         EXPECT_FALSE(isLive(r.get()));
         return std::nullopt;
       },
       "/file", "thumbnail", {{"docid", team}, {"height", 60}, {"width", 60}}, std::nullopt},
      {"attributes of a file",
       [this, notes](EntryRequestFixture&) {
         auto r = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(notes, "notes.txt", 6));
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/file", "attribute", {{"docid", notes}}, 3},
      {"attributes of a folder",
       [this, lib](EntryRequestFixture&) {
         auto r = PXDGetCategoryAttributeRequest::initWithDocRelation(relation(lib, "Alice", -1));
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/dir", "attribute", {{"docid", lib}}, 3},
      {"search",
       [](EntryRequestFixture&) {
         auto r = PXDSearchRequest::initWithSearchKey_labelArray_startPosition_arrarRange_indexCategory(
             std::string("plan"), std::nullopt, 0, {}, 0);
         return sendBuilt(r, *r->sendRequestNativeSync());
       },
       "/search", "search",
       {{"doctype", 3}, {"ext", ns::Array{}}, {"hlpost", "</em>"}, {"hlpre", "<em>"}, {"keys", "plan"},
        {"keysfields", texts({"basename", "content"})}, {"range", ns::Array{}}, {"rows", 20}, {"start", 0},
        {"style", 0}, {"tags", ns::Array{}}},
       15, false, true},
      // "ondup" as text; the entry and the destination only in the body.
      {"move",
       [notes, photos](EntryRequestFixture&) {
         auto r = PXDMoveToRequest::initWithGNS_destparent(notes, photos);
         return sendBuilt(r, r->sendRequestNativeSyncWithOndup("1"));
       },
       "/dir", "move", {{"destparent", photos}, {"docid", notes}, {"ondup", "1"}}, 60},
      {"move keeping both",
       [readme, photos](EntryRequestFixture&) {
         auto r = PXDMoveToRequest::initWithGNS_destparent(readme, photos);
         return sendBuilt(r, r->sendRequestNativeSyncWithOndup("2"));
       },
       "/dir", "move", {{"destparent", photos}, {"docid", readme}, {"ondup", "2"}}, 60},
      // A replace or merge takes the URL session's own time-out.
      {"move replacing",
       [plan, photos](EntryRequestFixture&) {
         auto r = PXDMoveToRequest::initWithGNS_destparent(plan, photos);
         return sendBuilt(r, r->sendRequestNativeSyncWithOndup("3"));
       },
       "/dir", "move", {{"destparent", photos}, {"docid", plan}, {"ondup", "3"}}, 0},
      {"copy",
       [team, lib](EntryRequestFixture&) {
         auto r = PXDCopyToRequest::initWithGNS_destparent(team, lib);
         return sendBuilt(r, r->sendRequestNativeSyncWithOndup("2"));
       },
       "/dir", "copy", {{"destparent", lib}, {"docid", team}, {"ondup", "2"}}, 300},
      {"rename",
       [team](EntryRequestFixture&) {
         auto r = PXDRenameRequest::initWithGNS_changeToName_ondup(team, "团队 照片.jpg", "1");
         return sendBuilt(r, *r->getURLRequest());
       },
       "/file", "rename", {{"docid", team}, {"name", "团队 照片.jpg"}, {"ondup", "1"}}, 3},
      {"delete",
       [team](EntryRequestFixture&) {
         auto r = PXDDeleteRequest::initWithGNS(team);
         return sendBuilt(r, *r->getURLRequest());
       },
       "/file", "delete", {{"docid", team}}, 15},
  };
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  const std::string user = *PXDRequestManager::sharedManager()->userID();
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    corvane::test::TestServer& service = c.onKorp ? server().korp() : vlsp();
    service.clearRequests();
    std::optional<double> timeout = c.send(*this);
    EXPECT_EQ(timeout, c.timeout);
    auto received = service.requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    const corvane::test::ServerRequest& in = received[0];
    EXPECT_EQ(in.httpMethod, "POST");
    EXPECT_EQ(in.path, std::string("/v1") + c.resource);
    // A 6.0.7 or later server gets no "userid", unless the class always sends it.
    corvane::test::QueryList query{{"method", c.method}, {"tokenid", token}};
    if (c.userIdAlways) query.push_back({"userid", user});
    EXPECT_EQ(sorted(in.query), sorted(query));
    if (c.body.empty()) {
      EXPECT_TRUE(in.body.empty());
      continue;
    }
    ASSERT_TRUE(in.json.isDictionary());
    EXPECT_EQ(in.json.dictionary().size(), c.body.size());
    std::size_t at = 0;
    for (const auto& [key, value] : c.body) {
      EXPECT_EQ(in.json[key], value) << key;
      // Keys are written in sorted order.
      std::size_t found = in.body.find("\"" + key + "\"");
      EXPECT_NE(found, std::string::npos) << key;
      EXPECT_GE(found, at) << key;
      at = found;
    }
  }
}

TEST_F(WireFormat, AnOlderServerGetsTheUserIdToo) {
  server().setServerVersion("6.0.6");
  store().setServerVersion(std::string("6.0.6"));
  auto r = PXDCreateFolderRequest::initWithGNS_folderName(alice(), "Old");
  r->sendRequestAndWait(*r->sendRequestNativeSync());
  auto received = vlsp().requestsFor("/dir", "create");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].queryValue("userid"), *PXDRequestManager::sharedManager()->userID());
  EXPECT_TRUE(org().childNamed(alice(), "Old"));
}

TEST_F(WireFormat, EachBuildOfAnEntryChangeListsTheRequestOnceMoreAndItsEndTakesEveryOneOff) {
  auto manager = PXDRequestManager::sharedManager();
  auto count = [&](const PXDBaseRequest* r) {
    std::size_t n = 0;
    for (const auto& live : manager->requests()) n += live.get() == r;
    return n;
  };
  auto move = PXDMoveToRequest::initWithGNS_destparent(docid("Alice/notes.txt"), alice());
  move->sendRequestNativeSyncWithOndup("1");
  move->sendRequestNativeSyncWithOndup("3");
  EXPECT_EQ(count(move.get()), 2u);
  EXPECT_EQ(move->afterSend(ns::Value(7)), ns::Value(7));
  EXPECT_EQ(count(move.get()), 0u);

  auto copy = PXDCopyToRequest::initWithGNS_destparent(docid("Alice/notes.txt"), alice());
  copy->beforeSendWithOndup("1");
  copy->beforeSendWithOndup("1");
  EXPECT_EQ(count(copy.get()), 2u);
  copy->afterSend(ns::Value());
  EXPECT_EQ(count(copy.get()), 0u);

  auto rename = PXDRenameRequest::initWithGNS_changeToName_ondup(docid("Alice/notes.txt"), "n.txt", "1");
  rename->getURLRequest();
  rename->getURLRequest();
  EXPECT_EQ(count(rename.get()), 2u);
  // The examination of an answer that is no refusal still ends the listing.
  auto ok = std::make_shared<ns::HTTPURLResponse>("", 200, "", ns::HTTPHeaderFields());
  const std::string renamed = R"({"docid":"gns://A/B","name":"n.txt"})";
  rename->sendSynchronousRequest_rename_data_error_response_relation(
      *rename->getURLRequest(), ns::Data(renamed.begin(), renamed.end()), nullptr, ok, nullptr);
  EXPECT_EQ(count(rename.get()), 0u);

  auto del = PXDDeleteRequest::initWithGNS(docid("Alice/notes.txt"));
  del->getURLRequest();
  del->getURLRequest();
  del->sendSynchronousRequest_data_error_response_relation(*del->getURLRequest(), std::nullopt, nullptr, ok, nullptr);
  EXPECT_EQ(count(del.get()), 0u);
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(vlsp().requestsFor("/file").empty());
}

}  // namespace
