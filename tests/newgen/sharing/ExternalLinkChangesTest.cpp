// The external-link change request, the external-link policy template and
// the sharing-kind switches: their calls as the services receive them, what
// the callers read back, one table of error answers with a column per
// class, and transport failures.
#include <gtest/gtest.h>

#include <functional>

#include "common/sharing/LinkTemplateAnswers.h"
#include "newgen/requests/sharing/PXDGetShareLinkAuthorityRequest.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "newgen/requests/sharing/PXDSetSharedLinkPropertyRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "tests/newgen/sharing/SharingFixture.h"

namespace {

// Microseconds since the Unix epoch: divided by 1,000,000 it gives 4102444800 seconds, the start
// of the year in the name. It lies far enough ahead that a link ending then is still valid while
// the tests run.
constexpr std::int64_t kYear2100 = 4102444800000000;

// Gives the tests a short way to build a change request, to put a link on the server and to read
// the template out of a finished run. Errors are left to the performer of the base fixture, whose
// calls seen() returns.
class ExternalLinkChanges : public SharingFixture {
 protected:
  void SetUp() override {
    SharingFixture::SetUp();
    server().addPermissionAndMessageResources();
  }
  // An empty optional means that the value was not given, which is different from a value such as
  // -1 for the limit. The watermark comes before the template here, while the factory below takes
  // them the other way round.
  std::shared_ptr<PXDSetSharedLinkPropertyRequest> change(const std::string& doc, std::optional<std::int64_t> perm,
                                                          std::optional<std::int64_t> end,
                                                          std::optional<std::int64_t> limit,
                                                          std::optional<ns::Dictionary> watermark = std::nullopt,
                                                          ns::Dictionary linkTemplate = {}, bool open = false) {
    return PXDSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
        doc, open, perm, end, limit, std::move(linkTemplate), std::move(watermark));
  }
  // Opens a link on the entry as its owner would.
  void openLink(const std::string& doc) {
    corvane::test::OrgLink link;
    link.docid = doc;
    // Starts at permission 1, so that a change to 3 can be told from the link as it was opened.
    link.perm = 1;
    link.endtime = kYear2100;
    org().openLink(link);
  }
  // The template the browsers take from a run, nothing told.
  static std::optional<ns::Dictionary> templateOf(const PXDRequestOutcome& outcome) {
    // Takes the template alone and shows nothing, so a test can run through error answers here
    // without adding to seen().
    return LinkTemplateAnswers::externalTemplateOf(PXDTransferAnswers::table().row(TransferAnswers::kLinkTemplate),
                                                   outcome, nullptr)
        .linkTemplate;
  }
};

// One fully filled request is enough for all operations: each sends just the fields it needs. The
// rows for permission, end and switching off hold a watermark that must not turn up in their
// bodies; it goes out with "all settings" alone. A limit of -1 is sent as it stands.
TEST_F(ExternalLinkChanges, EachOperationSendsItsCallAsTheServicesExpect) {
  const std::string doc = docid("Alice/notes.txt");
  const ns::Dictionary watermark{{"enable", true}};
  using Build = std::function<std::optional<ns::URLRequest>(PXDSetSharedLinkPropertyRequest&)>;
  struct Case {
    const char* name;
    std::optional<ns::Dictionary> watermark;
    Build build;
    const char* method;
    ns::Dictionary body;
  };
  const Case cases[] = {
      {"all settings", std::nullopt, [](auto& r) { return r.sendRequestNativeSync_setSharedLinkAll(); }, "set",
       {{"docid", doc}, {"open", true}, {"endtime", kYear2100}, {"perm", 3}, {"limittimes", -1}}},
      {"all settings with a watermark", watermark, [](auto& r) { return r.sendRequestNativeSync_setSharedLinkAll(); },
       "set",
       {{"docid", doc}, {"open", true}, {"endtime", kYear2100}, {"perm", 3}, {"limittimes", -1},
        {"watermarkconfig", watermark}}},
      {"the frame's own request is all settings", std::nullopt, [](auto& r) { return r.sendRequestNativeSync(); },
       "set", {{"docid", doc}, {"open", true}, {"endtime", kYear2100}, {"perm", 3}, {"limittimes", -1}}},
      {"permission", watermark, [](auto& r) { return r.sendRequestNativeSync_setPerm(); }, "setperm",
       {{"docid", doc}, {"perm", 3}}},
      {"end", watermark, [](auto& r) { return r.sendRequestNativeSync_setEndTime(); }, "settime",
       {{"docid", doc}, {"endtime", kYear2100}}},
      {"switched off", watermark, [](auto& r) { return r.sendRequestNativeSync_closeSharedLink(); }, "close",
       {{"docid", doc}}},
  };
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlsp().clearRequests();
    // Opened anew for each row, since every operation here works on an existing link and the last
    // one removes it.
    openLink(doc);
    auto request = change(doc, 3, kYear2100, -1, c.watermark, {}, true);
    auto built = c.build(*request);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    // Link changes and the template allow 3 seconds, while the sharing-kind request allows 15.
    EXPECT_EQ(built->timeoutInterval(), 3);
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    EXPECT_EQ(timesLive(request.get()), 1u);
    PXDRequestOutcome outcome = runToTheEnd(request, *built);
    EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);
    // Link calls belong to the other service; nothing may reach /link on this one.
    EXPECT_TRUE(korp().requestsFor("/link").empty());
    auto received = vlsp().requestsFor("/link", c.method);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/v1/link");
    EXPECT_EQ(received[0].query, (corvane::test::QueryList{{"method", c.method}, {"tokenid", token}}));
    EXPECT_EQ(received[0].json, ns::Value(c.body)) << received[0].body;
    // Checks the type as well as the value: the switch has to go out as a JSON boolean and not as
    // the number 1. The other operations have no such field.
    if (std::string(c.method) == "set") {
      EXPECT_TRUE(received[0].json["open"].isBool());
    }
  }
  EXPECT_TRUE(seen().empty());
}

// The count of live entries grows with each build and not with each request: four builders called
// on one request leave it listed four times. The two parts each builder returns hold the body as
// the second one, which for switching off contains the document id alone.
TEST_F(ExternalLinkChanges, EveryBuilderListsTheRequestOnceMore) {
  auto request = change(docid("Alice/notes.txt"), 3, kYear2100, -1);
  EXPECT_EQ(request->beforeSend_setPerm().size(), 2u);
  EXPECT_EQ(request->beforeSend_setEndTime().size(), 2u);
  EXPECT_EQ(request->beforeSend_closeSharedLink().at(1).dictionary().keys(), std::vector<std::string>{"docid"});
  EXPECT_EQ(request->beforeSend_setSharedLinkAll().size(), 2u);
  EXPECT_EQ(timesLive(request.get()), 4u);
}

// A missing value blocks just the operations that send it. Without a limit, for example,
// permission, end and switching off can still be built, but "all settings" cannot, as it needs
// every value. Switching off needs the document id alone, and an empty id counts as missing and
// blocks everything.
TEST_F(ExternalLinkChanges, AnOperationWithoutAValueItSendsBuildsNothing) {
  const std::string doc = docid("Alice/notes.txt");
  struct Case {
    const char* name;
    std::shared_ptr<PXDSetSharedLinkPropertyRequest> request;
    bool setPerm, setEndTime, close, setAll;
  };
  const Case cases[] = {
      {"no document id", change("", 3, kYear2100, -1), false, false, false, false},
      {"no permission", change(doc, std::nullopt, kYear2100, -1), false, true, true, false},
      {"no end", change(doc, 3, std::nullopt, -1), true, false, true, false},
      {"no open-count limit", change(doc, 3, kYear2100, std::nullopt), true, true, true, false},
      {"only the id", change(doc, std::nullopt, std::nullopt, std::nullopt), false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.request->sendRequestNativeSync_setPerm().has_value(), c.setPerm);
    EXPECT_EQ(c.request->sendRequestNativeSync_setEndTime().has_value(), c.setEndTime);
    EXPECT_EQ(c.request->sendRequestNativeSync_closeSharedLink().has_value(), c.close);
    EXPECT_EQ(c.request->sendRequestNativeSync_setSharedLinkAll().has_value(), c.setAll);
    // The general entry point follows "all settings" in each row, refusals included.
    EXPECT_EQ(c.request->sendRequestNativeSync().has_value(), c.setAll);
  }
}

// Follows one link through its life: all settings at once, then permission and end by themselves,
// then switching off, then switching off once more. The state is read from the organisation after
// each stage, so the test covers what the server stored and not just what it answered.
TEST_F(ExternalLinkChanges, TheServerKeepsWhatTheChangesSay) {
  const std::string doc = docid("Alice/notes.txt");
  openLink(doc);
  // Kept from before the change, to compare with the address in the answer.
  const std::string identifier = org().link(doc)->link;
  auto all = change(doc, 3, kYear2100, 5, ns::Dictionary{{"enable", true}}, {}, true);
  PXDRequestOutcome outcome = runToTheEnd(all, *all->sendRequestNativeSync_setSharedLinkAll());
  ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
  auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  EXPECT_EQ((*answer)["result"], ns::Value(0));
  EXPECT_EQ((*answer)["link"], ns::Value(identifier)) << "the link keeps its address";
  auto link = org().link(doc);
  EXPECT_EQ(link->perm, 3);
  EXPECT_EQ(link->limittimes, 5);
  EXPECT_TRUE(link->open);
  EXPECT_FALSE(link->password.empty());

  // This request holds just the document and the permission, and the next one just the document
  // and the end, so neither can touch a setting it was not given.
  auto perm = change(doc, 1, std::nullopt, std::nullopt);
  EXPECT_TRUE(runToTheEnd(perm, *perm->sendRequestNativeSync_setPerm()).isSuccess());
  auto time = change(doc, std::nullopt, 1893456000000000, std::nullopt);
  EXPECT_TRUE(runToTheEnd(time, *time->sendRequestNativeSync_setEndTime()).isSuccess());
  // Fetched again, because the earlier reading was taken before these two changes.
  link = org().link(doc);
  EXPECT_EQ(link->perm, 1);
  EXPECT_EQ(link->endtime, 1893456000000000);
  // Still the 5 from the first change: setting permission and end separately leaves the limit
  // alone.
  EXPECT_EQ(link->limittimes, 5);

  auto close = change(doc, std::nullopt, std::nullopt, std::nullopt);
  outcome = runToTheEnd(close, *close->sendRequestNativeSync_closeSharedLink());
  EXPECT_TRUE(outcome.isSuccess());
  EXPECT_TRUE(!outcome.data || outcome.data->empty()) << "the switch-off answers an empty body";
  EXPECT_FALSE(org().link(doc));

  // Gone now: the change only sets the flag.
  auto again = change(doc, std::nullopt, std::nullopt, std::nullopt);
  // Unlike runToTheEnd above, this also passes the outcome to the request's own check, which is
  // where the two flags are set.
  sendAndCheck(again, *again->sendRequestNativeSync_closeSharedLink());
  EXPECT_TRUE(again->isExternalSharedNotExist());
  EXPECT_FALSE(again->isExternalSharedExist());
  EXPECT_TRUE(seen().empty());
}

// First a policy is read back from the server, then four error answers are tried. 501002 and
// 400003 count as a server without the template and yield the fallback. 403171 and 500001 yield no
// template, so a frozen account or a failing server is not mistaken for an older one.
TEST_F(ExternalLinkChanges, ThePolicyTemplateIsFetchedAndItsFallbackStandsInForAnOlderServer) {
  corvane::test::OrgLinkTemplate policy;
  // Differs from the fallback in permission (3 against 7), in limiting the openings and in their
  // number (20 against 10), so the two templates cannot be confused.
  policy.allowperm = 3;
  policy.limitaccesstimes = true;
  policy.allowaccesstimes = 20;
  org().setLinkTemplate(policy);
  const std::string token = *PXDRequestManager::sharedManager()->tokenID();
  auto request = PXDGetShareLinkTemplateRequest::init();
  // One part only, as this call has no body. The builder has already listed the request once, and
  // building the URL request lists it again, hence the 2 below.
  EXPECT_EQ(request->beforeSend_setExternalSharedLinkTemplate().size(), 1u);
  ns::URLRequest built = request->sendRequestNativeSync_setExternalSharedLinkTemplate();
  EXPECT_EQ(built.timeoutInterval(), 3);
  EXPECT_FALSE(built.HTTPBody());
  EXPECT_EQ(timesLive(request.get()), 2u);
  PXDRequestOutcome outcome = runToTheEnd(request, built);
  auto received = korp().requestsFor("/perm1", "getexternallinktemplate");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].query, (corvane::test::QueryList{{"method", "getexternallinktemplate"}, {"tokenid", token}}));
  // Fields the policy leaves unset arrive with the organisation's own defaults, such as 30 days.
  EXPECT_EQ(templateOf(outcome),
            (ns::Dictionary{{"allowperm", 3}, {"defaultperm", 3}, {"limitexpiredays", false}, {"allowexpiredays", 30},
                            {"limitaccesstimes", true}, {"allowaccesstimes", 20}, {"accesspassword", false}}));

  const ns::Dictionary fallback{{"limitexpiredays", false}, {"allowexpiredays", 30},     {"allowperm", 7},
                                {"defaultperm", 3},         {"limitaccesstimes", false}, {"allowaccesstimes", 10},
                                {"accesspassword", false}};
  EXPECT_EQ(PXDGetShareLinkTemplateRequest::fallbackTemplate(), fallback);
  struct Case {
    long errcode;
    int status;
    std::optional<ns::Dictionary> chosen;
  };
  const Case cases[] = {{501002, 501, fallback}, {400003, 400, fallback}, {403171, 403, std::nullopt},
                        {500001, 500, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errcode);
    korp().answerError("/perm1", "getexternallinktemplate", c.status, c.errcode, kServerText);
    // A new request for each code, so nothing from an earlier answer carries over.
    auto r = PXDGetShareLinkTemplateRequest::init();
    EXPECT_EQ(templateOf(runToTheEnd(r, r->sendRequestNativeSync_setExternalSharedLinkTemplate())),
              c.chosen);
  }
  EXPECT_TRUE(seen().empty());
}

// This call has neither a body nor a second part. It is run here without its check; the answers to
// its errors are covered by the table further down.
TEST_F(ExternalLinkChanges, TheSharingKindRequestIsBuiltForTheRunners) {
  auto request = PXDGetShareLinkAuthorityRequest::init();
  auto built = request->sendRequestNativeSync();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->timeoutInterval(), 15);
  EXPECT_FALSE(built->HTTPBody());
  EXPECT_EQ(request->beforeSend().size(), 1u);
  PXDRequestOutcome outcome = runToTheEnd(request, *built);
  EXPECT_TRUE(outcome.isSuccess());
  auto received = korp().requestsFor("/perm1", "getsharedocconfig");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0].body.empty());
}

// ---- the error answers, one column per class

enum class LinkClass { Property, Template, Kind };

// One server error and what each of the three classes does with it. The fields after the columns
// have defaults and are mostly set through the small helper functions, so that a row does not have
// to spell out all those in between.
struct AnswerCase {
  const char* name;
  long errcode;
  // In the order property, template, sharing kind. An empty list means that the class shows
  // nothing, not that it was left untested.
  Lines property, linkTemplate, kind;
  // The property request's flags afterwards: exists, gone.
  bool exists = false, gone = false;
  // The kind of record the property request is given; some of its texts differ between a file and
  // a folder.
  Record record = Record::File;
  // The template the settings screen holds; the property request takes the numbers in its texts
  // from it, such as the 30 days or the 20 openings.
  ns::Dictionary screenTemplate = {};
  // The limit the user asked for. With -1 no limit is set, which decides between two texts for
  // 403150.
  std::int64_t limit = -1;
  bool signedIn = true;
};

class LinkAnswers : public ExternalLinkChanges, public testing::WithParamInterface<AnswerCase> {
 protected:
  // Cans the error on the service and method that the class calls, builds the request, sends it
  // and lets it judge the outcome. Earlier calls are cleared at the start, so seen() afterwards
  // belongs to this run alone.
  std::shared_ptr<PXDSharingRequest> run(LinkClass kind, const AnswerCase& c) {
    performer().calls.clear();
    performer().signedIn = c.signedIn;
    std::shared_ptr<PXDSharingRequest> request;
    std::optional<ns::URLRequest> built;
    if (kind == LinkClass::Property) {
      vlsp().answerError("/link", "set", statusOf(c.errcode), c.errcode, kServerText);
      auto r = change(docid("Alice/notes.txt"), 3, kYear2100, c.limit, std::nullopt, c.screenTemplate);
      // Given before sending, as the check reads the record when the answer arrives.
      r->setSharedDocRelation(record(c.record, "Alice/notes.txt"));
      built = r->sendRequestNativeSync_setSharedLinkAll();
      request = r;
    } else if (kind == LinkClass::Template) {
      korp().answerError("/perm1", "getexternallinktemplate", statusOf(c.errcode), c.errcode, kServerText);
      request = PXDGetShareLinkTemplateRequest::init();
      built = request->sendRequestNativeSync();
    } else {
      korp().answerError("/perm1", "getsharedocconfig", statusOf(c.errcode), c.errcode, kServerText);
      request = PXDGetShareLinkAuthorityRequest::init();
      built = request->sendRequestNativeSync();
    }
    PXDRequestOutcome outcome = sendAndCheck(request, *built);
    EXPECT_EQ(outcome.statusCode(), statusOf(c.errcode));
    // Only the sharing-kind check takes its request off the live list.
    EXPECT_EQ(timesLive(request.get()), kind == LinkClass::Kind ? 0u : 1u);
    return request;
  }
};

// The comparisons have to follow their own run directly, because the next run clears the calls.
// The two flags exist on the property request alone, hence the cast.
TEST_P(LinkAnswers, EachClassShowsItsColumn) {
  const AnswerCase& c = GetParam();
  auto property = std::dynamic_pointer_cast<PXDSetSharedLinkPropertyRequest>(run(LinkClass::Property, c));
  EXPECT_EQ(seen(), c.property) << "the property request";
  EXPECT_EQ(property->isExternalSharedExist(), c.exists);
  EXPECT_EQ(property->isExternalSharedNotExist(), c.gone);
  run(LinkClass::Template, c);
  EXPECT_EQ(seen(), c.linkTemplate) << "the template request";
  run(LinkClass::Kind, c);
  EXPECT_EQ(seen(), c.kind) << "the sharing-kind request";
}

const std::string kNoFolderOwnerText = "无法开启HTTP共享，您没有该文件夹的所有者权限";
const std::string kNoFileOwnerText = "无法开启HTTP共享，您没有该文件的所有者权限";
const std::string kNoLinkRightText = "您没有HTTP共享权限，请联系管理员";
// The sharing-kind request words a frozen account or document this way, while the other two
// classes have a separate notice for each.
const std::string kKindFrozen = "无法执行上传操作，您的账号已被冻结";
// The server's own text in an alert, which is the result for codes that a class has no words for.
const Lines kServer = {kServerAlert};

// Works on a copy and returns it, so the helpers can be nested within a row: the folder case with
// an upload-only template uses two of them. If no limit is passed it is set back to -1.
AnswerCase withTemplate(AnswerCase c, ns::Dictionary t, std::int64_t limit = -1) {
  c.screenTemplate = std::move(t);
  c.limit = limit;
  return c;
}
AnswerCase onFolder(AnswerCase c) {
  c.record = Record::Folder;
  return c;
}
// Both flags are set together. No row sets both, as a link cannot be reported as present and gone
// at once.
AnswerCase flags(AnswerCase c, bool exists, bool gone) {
  c.exists = exists;
  c.gone = gone;
  return c;
}

// For 403150 the template allows 20 openings: a request with limit -1 is told that a limit is
// required, one with 50 that 20 may not be exceeded. For 403148 with allowperm 4, a file has
// nothing to set while a folder is told of the restriction. 403013 and 404008 show nothing in the
// first two columns; the property request only records that the link exists or is gone. The frozen
// rows set the gone flag too, but do show a notice.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkAnswers,
    testing::Values(
        AnswerCase{"time_before_the_server", 400010,
                   {alert("您设置的时间已经早于服务器的当前时间，请重新设置或校对时间")}, kServer, kServer},
        AnswerCase{"wrong_password", 401003, kServer, kServer, {alert("用户名或密码不正确")}},
        onFolder(AnswerCase{"not_the_folders_owner", 403002, {alert(kNoFolderOwnerText)}, kServer,
                            {alert("加载失败，您的访问权限不足")}}),
        AnswerCase{"not_the_files_owner", 403002, {alert(kNoFileOwnerText)}, kServer,
                   {alert("加载失败，您的访问权限不足")}},
        flags(AnswerCase{"link_exists", 403013, {}, {}, kServer}, true, false),
        AnswerCase{"no_link_right", 403063, {alert(kNoLinkRightText)}, {alert(kNoLinkRightText)}, kServer},
        AnswerCase{"no_auditor", 403094, {alert("当前无匹配的审核员，本次操作无法生效，请联系管理员")}, kServer, kServer},
        AnswerCase{"auditor_classification", 403107, {alert("当前审核员密级不足，本次操作无法生效，请联系管理员")},
                   kServer, kServer},
        withTemplate(AnswerCase{"file_upload_only", 403148, {alert("您没有可配置的文件权限，请联系管理员")}, kServer,
                                kServer},
                     {{"allowperm", 4}}),
        onFolder(withTemplate(AnswerCase{"folder_upload_only", 403148,
                                         {alert("管理员已限制您可设定的访问权限为\"上传\"")}, kServer, kServer},
                              {{"allowperm", 4}})),
        withTemplate(AnswerCase{"validity", 403149, {alert("管理员已限制您设定的HTTPLink有效期，不允许超过30天")},
                                kServer, kServer},
                     {{"allowexpiredays", 30}}),
        withTemplate(AnswerCase{"count_required", 403150, {alert("管理员已设置您必须限制HTTPLink打开次数")}, kServer,
                                kServer},
                     {{"limitaccesstimes", true}, {"allowaccesstimes", 20}}),
        withTemplate(AnswerCase{"count_beyond", 403150, {alert("管理员已限制您设置的HTTPLink打开次数，不允许超过20次")},
                                kServer, kServer},
                     {{"limitaccesstimes", true}, {"allowaccesstimes", 20}}, 50),
        AnswerCase{"password", 403151, {alert("管理员已设置您必须使用访问密码")}, kServer, kServer},
        AnswerCase{"personal_sharing", 403164, {alert("您没有共享个人文档权限")}, kServer, kServer},
        AnswerCase{"group_sharing", 403165, {alert("您没有共享群组文档权限")}, kServer, kServer},
        AnswerCase{"no_link_settings", 501002, {alert("当前服务器不支持HTTPLink配置")}, kServer, kServer},
        AnswerCase{"comments", 403142, kServer, kServer, {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
        AnswerCase{"comments_on_delete", 403143, kServer, kServer,
                   {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
        flags(AnswerCase{"frozen_account", 403171, {notice("您的账号已被冻结")}, {notice("您的账号已被冻结")},
                         {alert(kKindFrozen)}},
              false, true),
        flags(AnswerCase{"frozen_document", 403172, {notice("该文档已被冻结")}, {notice("该文档已被冻结")},
                         {alert(kKindFrozen)}},
              false, true),
        AnswerCase{"gone", 404006, {alert("该文件或目录不存在")}, {alert("该文件或目录不存在")},
                   {alert("加载失败，该文件已不存在")}},
        flags(AnswerCase{"no_link", 404008, {}, {}, kServer}, false, true),
        AnswerCase{"expired_password", 401012, kServer, kServer, kServer},
        AnswerCase{"no_row", 403001, kServer, kServer, kServer},
        AnswerCase{"bound_device", 401011,
                   {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                   {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
                   {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
        AnswerCase{"internal", 500001, {notice("无法连接服务器")}, {notice("无法连接服务器")}, {notice("无法连接服务器")}},
        AnswerCase{"resources", 404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")},
                   {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")},
                   {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
        AnswerCase{"device", 401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
                   {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
                   {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
        AnswerCase{"expired_signed_out", 401001, {"IPDisabled"}, {"IPDisabled"}, {"IPDisabled"}, false, false,
                   Record::File, {}, -1, false}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

// Feeds made-up outcomes straight to the check, without a server. The same time-out reads
// differently with no network, on Wi-Fi and on a cellular connection. A cancelled run is silent,
// and so is an error with the time-out's code from another domain, which shows that the domain
// counts as well as the code.
TEST_F(ExternalLinkChanges, TransportFailuresAreToastsAndACancelledRunSaysNothing) {
  struct Case {
    ns::NetworkKind network;
    std::optional<std::string> body;
    // 0 stands for no response at all, as after a transport failure; with any other value a
    // response is made.
    int status;
    ns::ErrorPtr error;
    // Empty when nothing may be shown. A status of 500 without an error object still gives a
    // notice, while a 200 with the same body gives none.
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {ns::NetworkKind::None, std::nullopt, 0, urlError(ns::NSURLErrorTimedOut), "网络连接失败"},
      {ns::NetworkKind::WiFi, std::nullopt, 0, urlError(ns::NSURLErrorTimedOut), "无法连接服务器"},
      {ns::NetworkKind::Cellular, std::nullopt, 0, urlError(ns::NSURLErrorTimedOut), "您的请求已超时"},
      {ns::NetworkKind::WiFi, std::nullopt, 0, urlError(ns::NSURLErrorCancelled), std::nullopt},
      {ns::NetworkKind::WiFi, std::nullopt, 0,
       ns::Error::errorWithDomain_code_userInfo("SomeOtherDomain", ns::NSURLErrorTimedOut), std::nullopt},
      {ns::NetworkKind::WiFi, std::string("{}"), 500, nullptr, "无法连接服务器"},
      {ns::NetworkKind::WiFi, std::string("{}"), 200, nullptr, std::nullopt},
  };
  // Functions rather than finished requests, so that each combination of class and case gets a new
  // one.
  std::vector<std::function<std::shared_ptr<PXDSharingRequest>()>> makers = {
      [this] { return change(docid("Alice/notes.txt"), 3, kYear2100, -1); },
      [] { return PXDGetShareLinkTemplateRequest::init(); },
      [] { return PXDGetShareLinkAuthorityRequest::init(); },
  };
  for (const auto& make : makers) {
    for (const Case& c : cases) {
      auto request = make();
      SCOPED_TRACE(request->className() + " " + c.shown.value_or("nothing") + " " + std::to_string(c.status));
      performer().calls.clear();
      // Set before the check runs, because that is when the text for a time-out is chosen.
      kit::Reachability::setDeviceNetwork(c.network);
      std::optional<ns::Data> data;
      // A missing body stays an empty optional, which is not the same as data of length zero.
      if (c.body) data = ns::Data(c.body->begin(), c.body->end());
      ns::URLResponsePtr response;
      if (c.status) response = ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields("http://127.0.0.1/", c.status, "HTTP/1.1", ns::Dictionary{});
      request->checkDataException_withResponse_withError(data, response, c.error);
      EXPECT_EQ(seen(), c.shown ? Lines{notice(*c.shown)} : Lines{});
      PXDRequestManager::sharedManager()->removeRequest(request.get());
    }
  }
}

}  // namespace
