// Every entry request as the file service receives it: resource, method,
// query, body, and the time-out of the request the class hands back.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDConvertPathRequest.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

struct WireCase {
  const char* name;
  // Sends the request; answers the time-out of the request the class handed
  // back (nothing for a class that sends it itself).
  std::function<std::optional<double>(EntryRequestFixture&)> send;
  const char* resource;
  const char* method;
  // The body, in the written order of its keys.
  std::vector<std::pair<std::string, ns::Value>> body;
  std::optional<double> timeout;
};

class WireFormat : public EntryRequestFixture {
 protected:
  static std::optional<double> sendBuilt(const std::shared_ptr<PXDBaseRequest>& request, ns::URLRequest built) {
    EXPECT_EQ(built.HTTPMethod(), "POST");
    EXPECT_TRUE(built.allHTTPHeaderFields().empty());
    EXPECT_TRUE(isLive(request.get()));
    request->sendRequestAndWait(built);
    return built.timeoutInterval();
  }
  std::string alice() { return docid("Alice"); }
};

TEST_F(WireFormat, EachClassSendsItsCallAsTheFileServiceExpects) {
  const std::string lib = alice();
  const std::string notes = docid("Alice/notes.txt");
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
  };
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    vlsp().clearRequests();
    std::optional<double> timeout = c.send(*this);
    EXPECT_EQ(timeout, c.timeout);
    auto received = vlsp().requestsFor(c.resource, c.method);
    ASSERT_EQ(received.size(), 1u);
    const corvane::test::ServerRequest& in = received[0];
    EXPECT_EQ(in.httpMethod, "POST");
    EXPECT_EQ(in.path, std::string("/v1") + c.resource);
    // A 6.0.7 or later server gets no "userid".
    EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", c.method}, {"tokenid", token}}));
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

}  // namespace
