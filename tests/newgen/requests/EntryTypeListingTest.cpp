// The top-level entries of one kind on the local Corvane: building the
// request stops the running listings but not its own kind, and its two checks
// differ in the five points of their tables.
#include <gtest/gtest.h>

#include "newgen/requests/entry/PXDGetEntryTypeDataRequest.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

using EntryTypeListing = EntryRequestFixture;

std::size_t timesListed(const PXDBaseRequest* request) {
  std::size_t n = 0;
  for (const auto& r : PXDRequestManager::sharedManager()->requests())
    if (r.get() == request) ++n;
  return n;
}

TEST_F(EntryTypeListing, AnswersTheLibrariesOfTheKindAsked) {
  org().addLibrary("Reports", corvane::test::LibraryType::Archive, org().userByAccount("alice")->id);
  for (auto [kind, expected] : {std::pair{5, "Reports"}, std::pair{1, "Alice"}}) {
    auto request = PXDGetEntryTypeDataRequest::initWithDocType(kind);
    PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
    ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
    auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
    ASSERT_EQ((*answer)["docinfos"].array().size(), 1u);
    EXPECT_EQ((*answer)["docinfos"][0]["docname"].stringValue(), expected);
    // Once its run is over the request leaves the live list.
    waitFor([&] { return !isLive(request.get()); });
  }
  // The request does not judge the kind; the server refuses a kind it has not.
  auto odd = PXDGetEntryTypeDataRequest::initWithDocType(-3);
  PXDRequestOutcome refused = odd->sendRequestAndWait(*odd->sendRequestNativeSync());
  EXPECT_EQ(refused.statusCode(), 400);
  EXPECT_EQ(server().korp().requestsFor("/entrydoc", "getbytype").back().json["doctype"], ns::Value(-3));
}

TEST_F(EntryTypeListing, BuildingItCancelsTheRunningListingsButNotItsOwnKind) {
  auto listHold = vlsp().hold("/dir", "list");
  auto rootHold = server().korp().hold("/entrydoc", "get");
  auto typeHold = server().korp().hold("/entrydoc", "getbytype");

  RunEnd folder, root, firstType, secondType;
  auto [folderListing, rootListing] = startListings(folder, root);
  ASSERT_TRUE(listHold.waitUntilHeld(1));
  ASSERT_TRUE(rootHold.waitUntilHeld(1));

  auto first = PXDGetEntryTypeDataRequest::initWithDocType(1);
  auto firstBuilt = first->sendRequestNativeSync();
  waitFor([&] { return folder.calls.load() > 0 && root.calls.load() > 0; });
  EXPECT_EQ(folder.errorCode.load(), ns::NSURLErrorCancelled);
  EXPECT_EQ(root.errorCode.load(), ns::NSURLErrorCancelled);
  EXPECT_FALSE(isLive(folderListing.get()));
  EXPECT_FALSE(isLive(rootListing.get()));
  first->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(*firstBuilt, std::nullopt,
                                                                                  std::nullopt, firstType.completion());
  ASSERT_TRUE(typeHold.waitUntilHeld(1));

  // A second one leaves the first running; built twice, it is listed twice.
  auto second = PXDGetEntryTypeDataRequest::initWithDocType(1);
  second->sendRequestNativeSync();
  auto secondBuilt = second->sendRequestNativeSync();
  EXPECT_EQ(timesListed(second.get()), 2u);
  EXPECT_EQ(timesListed(first.get()), 1u);
  second->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(*secondBuilt, std::nullopt,
                                                                                   std::nullopt, secondType.completion());
  ASSERT_TRUE(typeHold.waitUntilHeld(2));
  EXPECT_EQ(firstType.calls.load(), 0);

  typeHold.release();
  waitFor([&] { return firstType.calls.load() > 0 && secondType.calls.load() > 0; });
  EXPECT_EQ(firstType.status.load(), 200);
  EXPECT_EQ(secondType.status.load(), 200);
  EXPECT_EQ(folder.calls.load(), 1);
  waitFor([&] { return timesListed(first.get()) == 0 && timesListed(second.get()) == 0; });
}

// ---- the two checks

using CheckLines = std::vector<std::string>;

const std::string kEntryTypeBoundDevice = "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好";
const std::string kEntryTypeIPRange = "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好";
const std::string kEntryTypeFrozen = "alert:提示|无法执行上传操作，您的账号已被冻结|好";

struct EntryTypeCase {
  long errcode;
  CheckLines plain;
  CheckLines refresh;
  bool plainSetsIPFlag = false;
};

class EntryTypeChecks : public EntryRequestFixture, public testing::WithParamInterface<EntryTypeCase> {};

TEST_P(EntryTypeChecks, EachVariantShowsWhatItsTableSays) {
  const EntryTypeCase& c = GetParam();
  auto request = PXDGetEntryTypeDataRequest::initWithDocType(1);
  // Neither check reads the purpose.
  request->setRequestFlag(std::string("open"));
  PXDRequestOutcome outcome = failWithErrcode(server().korp(), request, *request->sendRequestNativeSync(), "/entrydoc",
                                              "getbytype", c.errcode);
  for (bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "refresh" : "plain");
    performer_->calls.clear();
    store().setIsIPDisabled(false);
    if (refresh) {
      request->refreshCheckDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    } else {
      request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    }
    EXPECT_EQ(performer_->calls, refresh ? c.refresh : c.plain);
    EXPECT_EQ(store().isIPDisabled(), !refresh && c.plainSetsIPFlag);
    // Neither check touches the live list.
    EXPECT_TRUE(isLive(request.get()));
  }
}

std::vector<EntryTypeCase> entryTypeCases() {
  const CheckLines server = {kServerAlert};
  return {
      // The five differences.
      {500001, server, {"notice:无法连接服务器|哭脸"}},
      {401036, server, {"alert:提示|您所在的网络环境已改变，请重新登录|好"}},
      {403171, server, {kEntryTypeFrozen}},
      {403172, server, {kEntryTypeFrozen}},
      {404027, server, {"alert:提示|服务器资源不足，无法访问|好"}},
      {401051, {"IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|好"}, server},
      {401011, {"LogoutWithoutClearCache", kEntryTypeBoundDevice}, {"LogoutWithoutClearCache", kEntryTypeBoundDevice}, true},
      {401031, {"LogoutWithoutClearCache", kEntryTypeIPRange}, {"LogoutWithoutClearCache", kEntryTypeIPRange}, true},
      // The rows both share.
      {401001, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}, {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {401004, {"InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"},
       {"InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"}},
      {401006, {"alert:提示|账号或密码不正确|好"}, {"alert:提示|账号或密码不正确|好"}},
      {401009, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"},
       {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {401010, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"},
       {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
      {401014, {"alert:提示|密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。|好"},
       {"alert:提示|密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。|好"}},
      {401020, {"alert:提示|账户已被锁定，锁定后的一小时内无法登录，请稍后重试|好"},
       {"alert:提示|账户已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {401033, {"LogoutWithoutClearCache", "alert:提示|管理员已禁止此类客户端登录|好"},
       {"LogoutWithoutClearCache", "alert:提示|管理员已禁止此类客户端登录|好"}},
      // The server's own text: a wrong password, the password notices without
      // an offer, a vanished entry whatever the purpose, and every other code.
      {401003, server, server},
      {401012, server, server},
      {401013, server, server},
      {401017, server, server},
      {404006, server, server},
      {400003, server, server},
      {403047, server, server},
      {123456, server, server},
  };
}

INSTANTIATE_TEST_SUITE_P(Table, EntryTypeChecks, testing::ValuesIn(entryTypeCases()),
                         [](const testing::TestParamInfo<EntryTypeCase>& info) {
                           return std::to_string(info.param.errcode);
                         });

TEST_F(EntryTypeListing, OnlyTheRefreshCheckTellsOfATransportFailure) {
  struct Case {
    const char* name;
    int status;  // 0: the server holds the answer past the time-out
    ns::NetworkKind network;
    CheckLines refreshSeen;
  } cases[] = {
      {"500 without errcode", 500, ns::NetworkKind::WiFi, {"notice:无法连接服务器|哭脸"}},
      {"time-out on Wi-Fi", 0, ns::NetworkKind::WiFi, {"notice:无法连接服务器|哭脸"}},
      {"time-out on mobile data", 0, ns::NetworkKind::Cellular, {"notice:您的请求已超时|哭脸"}},
      {"time-out without a network", 0, ns::NetworkKind::None, {"notice:网络连接失败|哭脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    auto request = PXDGetEntryTypeDataRequest::initWithDocType(1);
    auto built = request->sendRequestNativeSync();
    ASSERT_EQ(built->timeoutInterval(), 3);
    PXDRequestOutcome outcome = failInTransport(server().korp(), request, *built, "/entrydoc", "getbytype", c.status);
    kit::Reachability::setDeviceNetwork(c.network);
    performer_->calls.clear();
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    EXPECT_TRUE(performer_->calls.empty());
    request->refreshCheckDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    EXPECT_EQ(performer_->calls, c.refreshSeen);
  }
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

TEST_F(EntryTypeListing, WhatNeitherCheckTellsAbout) {
  auto request = PXDGetEntryTypeDataRequest::initWithDocType(1);
  const auto ok = std::make_shared<ns::HTTPURLResponse>("", 200, "", ns::HTTPHeaderFields());
  const std::string notJSON = "not json";
  const ns::Data plain(notJSON.begin(), notJSON.end());
  struct Case {
    const char* name;
    std::optional<ns::Data> data;
    ns::URLResponsePtr response;
    ns::ErrorPtr error;
  } cases[] = {
      {"no answer, no error", std::nullopt, nullptr, nullptr},
      {"no answer, an error of another domain", std::nullopt, nullptr,
       ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4)},
      {"a 200 without errcode that came with an error", plain, ok,
       ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut)},
      {"a cancelled run", std::nullopt, nullptr,
       ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorCancelled)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request->checkDataException_withResponse_withError(c.data, c.response, c.error);
    request->refreshCheckDataException_withResponse_withError(c.data, c.response, c.error);
    EXPECT_TRUE(performer_->calls.empty());
  }
  // Nobody signed in any more at 401001: the sign-out alone.
  performer_->signedIn = false;
  const std::string body = R"({"errcode":401001,"errmsg":"服务器的原话"})";
  request->refreshCheckDataException_withResponse_withError(ns::Data(body.begin(), body.end()), ok, nullptr);
  EXPECT_EQ(performer_->calls, CheckLines{"IPDisabled"});
}

}  // namespace
