// The sharing requests against the local Corvane's own rules, end to end:
// a link opened and read back, the administrator's template refusing with
// the texts the check makes from it, permission entries written and read in
// both forms, owners handed over, changes waiting for review, the link host.
#include <gtest/gtest.h>

#include "newgen/requests/media/PXDVideoOLPlayPortRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/sharing/SharingSubjects.h"

namespace {

// Runs sharing requests against the local server and compares the raw answer, the organisation's
// stored state and the texts a check shows. A test builds a request, sends the built form with
// sendRequestAndWait and, where the wording of a refusal matters, passes the outcome's data,
// response and error to checkDataException by hand. The session lives in the shared request
// manager, so signInAs has to come before the requests meant for the new user are built. Server
// settings such as templates, versions and the review switch likewise come before the calls they
// affect.
class SharingRoad : public SharingFixture {
 protected:
  // An outcome without data gives an empty optional instead of a parse. Callers dereference the
  // result at once, so they must expect a JSON body at that point.
  static std::optional<ns::Value> json(const PXDRequestOutcome& outcome) {
    if (!outcome.data) return std::nullopt;
    return ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data);
  }
  // Perm, end time and limit are plain integers here, so none can be missing and the builder has a
  // request to hand back for a non-empty document id. The watermark is left out.
  std::shared_ptr<PXDCreateSharedLinkRequest> opening(const std::string& doc, bool open, std::int64_t perm,
                                                      std::int64_t endTime, std::int64_t limit,
                                                      const ns::Dictionary& linkTemplate) {
    return PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
        doc, open, perm, endTime, limit, linkTemplate, std::nullopt);
  }
  // The session of another user of the organisation.
  void signInAs(const std::string& account) {
    // User id and token are replaced together, so that the session names one user. The account
    // must exist in the organisation, because the lookup's result is dereferenced unchecked.
    auto manager = PXDRequestManager::sharedManager();
    manager->setUserID(org().userByAccount(account)->id);
    manager->setTokenID(server().signIn(account));
  }
  // Microseconds since 1970: 4102444800 seconds is 2100-01-01 00:00 UTC, times 1000000.
  static constexpr std::int64_t kYear2100 = 4102444800000000;
};

// An entry holds one link. The second opening is refused, and the check turns that refusal into a
// flag on the request instead of an alert.
TEST_F(SharingRoad, ALinkOpenedIsReadBackAndASecondOpeningOnlySetsTheFlag) {
  const std::string plan = docid("Alice/Documents/plan.docx");
  auto detail = PXDGetSharedLinkRequest::initWithGNS(plan);
  PXDRequestOutcome before = detail->sendRequestAndWait(*detail->sendRequestNativeSync());
  ASSERT_TRUE(before.isSuccess());
  // An entry without a link is a successful answer lacking "link", not an error status.
  EXPECT_FALSE((*json(before))["link"]) << "no link yet";

  const ns::Dictionary watermark{{"enable", true}};
  // Permission 3, limit 5 and the end time differ from each other, so a value read back under the
  // wrong key would show up below.
  auto open = PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
      plan, true, 3, kYear2100, 5, ns::Dictionary{}, watermark);
  PXDRequestOutcome opened = open->sendRequestAndWait(*open->sendRequestNativeSync());
  ASSERT_TRUE(opened.isSuccess()) << text(opened.data);
  const ns::Value answer = *json(opened);
  // Result 0 means the change was made at once; a change waiting for review answers 1.
  EXPECT_EQ(answer["result"], ns::Value(0));
  ASSERT_TRUE(answer["link"].isString());
  EXPECT_FALSE(answer["link"].string().empty());
  EXPECT_EQ(answer["watermarkconfig"], ns::Value(watermark));

  detail = PXDGetSharedLinkRequest::initWithGNS(plan);
  PXDRequestOutcome after = detail->sendRequestAndWait(*detail->sendRequestNativeSync());
  const ns::Value read = *json(after);
  EXPECT_EQ(read["link"], answer["link"]);
  EXPECT_EQ(read["perm"], ns::Value(3));
  EXPECT_EQ(read["limittimes"], ns::Value(5));
  EXPECT_EQ(read["endtime"], ns::Value(kYear2100));
  EXPECT_EQ(read["open"], ns::Value(true));
  // The opening sends no password of its own, just "open" as true, so the text read back comes
  // from the server.
  EXPECT_FALSE(read["password"].stringValue().empty());

  // These settings differ from the first opening's, yet they are not applied: the request ends in
  // 403.
  auto again = opening(plan, false, 1, kYear2100, -1, ns::Dictionary{});
  again->setSharedDocRelation(record(Record::File, "Alice/Documents/plan.docx"));
  PXDRequestOutcome refused = again->sendRequestAndWait(*again->sendRequestNativeSync());
  EXPECT_EQ(refused.statusCode(), 403);
  // Sending by itself shows nothing and sets no flags; the check does both, so the flags are read
  // after it.
  again->checkDataException_withResponse_withError(refused.data, refused.response, refused.error);
  EXPECT_TRUE(again->isExternalSharedExist());
  EXPECT_FALSE(again->isExternalSharedNotExist());
  EXPECT_TRUE(seen().empty());
  EXPECT_EQ(org().link(plan)->link, answer["link"].string()) << "the first link stays";
}

// Two templates take part in a case. The server's decides that the opening is refused, while the
// one held by the request supplies the limits named in the text.
TEST_F(SharingRoad, TheTemplatesRefusalsAreWordedFromTheTemplateTheScreenHolds) {
  struct Case {
    const char* name;
    corvane::test::OrgLinkTemplate serverTemplate;
    ns::Dictionary screenTemplate;
    Record record;
    bool open;
    std::int64_t perm, endTime, limit;
    std::string shown;
  };
  // The templates start from the defaults and change one rule apiece, which ties the refusal to
  // that rule. With allowperm 1, for example, the requested permission 3 goes too far.
  corvane::test::OrgLinkTemplate previewOnly;
  previewOnly.allowperm = 1;
  corvane::test::OrgLinkTemplate thirtyDays;
  thirtyDays.limitexpiredays = true;
  corvane::test::OrgLinkTemplate countRequired;
  countRequired.limitaccesstimes = true;
  corvane::test::OrgLinkTemplate passwordRequired;
  passwordRequired.accesspassword = true;
  // The fourth case keeps the server's default template, which already turns down 11 openings; the
  // 10 in its text comes from the request's template.
  const Case cases[] = {
      {"a folder beyond preview", previewOnly, {{"allowperm", 1}}, Record::Folder, false, 3, kYear2100, -1,
       "管理员已限制您可设定的访问权限为\"预览\""},
      {"no end within thirty days", thirtyDays, {{"allowexpiredays", 30}, {"limitexpiredays", true}}, Record::File,
       false, 1, -1, -1, "管理员已限制您设定的HTTPLink有效期，不允许超过30天"},
      {"no open-count limit", countRequired, {{"limitaccesstimes", true}, {"allowaccesstimes", 10}}, Record::File,
       false, 1, kYear2100, -1, "管理员已设置您必须限制HTTPLink打开次数"},
      {"more openings than allowed", {}, {{"limitaccesstimes", false}, {"allowaccesstimes", 10}}, Record::File, false,
       1, kYear2100, 11, "管理员已限制您设置的HTTPLink打开次数，不允许超过10次"},
      {"no password", passwordRequired, {{"accesspassword", true}}, Record::File, false, 1, kYear2100, -1,
       "管理员已设置您必须使用访问密码"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The performer records across the whole test, and the comparison below takes the full list,
    // so the texts of the previous case have to go first.
    performer().calls.clear();
    org().setLinkTemplate(c.serverTemplate);
    // Four cases share notes.txt. That works because a refused opening stores no link; a stored
    // one would make the next case fail for having a link already.
    const std::string path = c.record == Record::Folder ? "Alice/Photos" : "Alice/notes.txt";
    auto request = opening(docid(path), c.open, c.perm, c.endTime, c.limit, c.screenTemplate);
    request->setSharedDocRelation(record(c.record, path));
    PXDRequestOutcome outcome = request->sendRequestAndWait(*request->sendRequestNativeSync());
    EXPECT_EQ(outcome.statusCode(), 403);
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    EXPECT_EQ(seen(), Lines{alert(c.shown)});
    // Here the request's message is the worded text itself, unlike the refused permission read,
    // which keeps the server's text.
    EXPECT_EQ(request->errorMessage(), c.shown);
    EXPECT_FALSE(org().link(docid(path)));
  }
}

// Three refusals for a user who does not own the folder: reading the link, writing permission
// entries, and reading them once the right to see is withheld.
TEST_F(SharingRoad, OnlyAnOwnerSharesAndOnlyAVisitorWhoMaySeeReads) {
  const std::string docs = docid("Alice/Documents");
  const std::string bob = org().userByAccount("bob")->id;
  // Comes before any request is built, so that the calls below go out in bob's session.
  signInAs("bob");
  auto detail = PXDGetSharedLinkRequest::initWithGNS(docs);
  detail->setSharedDocRelation(record(Record::Folder));
  PXDRequestOutcome outcome = detail->sendRequestAndWait(*detail->sendRequestNativeSync());
  detail->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(seen(), Lines{alert("无法开启HTTP共享，您没有该文件夹的所有者权限")});

  performer().calls.clear();
  // The empty list is valid when an owner sends it, which leaves the missing ownership as the
  // reason for the refusal.
  auto write = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(ns::Array{}, docs, true);
  outcome = write->sendRequestAndWait(*write->sendRequestNativeSync());
  // The finished run takes the request off the live list. Putting it back lets the count of 0
  // below show that the check itself removes it.
  listAgain(write);
  write->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(seen(), Lines{alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")});
  EXPECT_EQ(timesLive(write.get()), 0u);

  performer().calls.clear();
  org().withholdPermission(bob, docs, 1);
  auto read = PXDGetAuthorityRequest::initWithGNS(docs);
  outcome = read->sendRequestAndWait(*read->sendRequestNativeSync());
  read->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(seen(), Lines{alert("加载失败，您的访问权限不足")});
  // The alert and the kept message differ: the user sees the client's wording, while errorMessage
  // holds what the server answered.
  EXPECT_EQ(read->errorMessage(), "no permission") << "the server's text is kept";
}

TEST_F(SharingRoad, PermissionEntriesWrittenInOneFormAreReadInBoth) {
  const std::string docs = docid("Alice/Documents");
  const std::string bob = org().userByAccount("bob")->id;
  const std::string sales = org().departments().at(2).id;
  // The older form: bob's allowed and denied values are one entry to the service.
  server().setServerVersion("6.0.4");
  // The store's version decides which resource and body form the request uses, so it has to move
  // together with the version the server claims.
  store().setServerVersion(std::string("6.0.4"));
  // Bob needs two entries, 7 allowed and 32 denied, because an entry of this form carries one
  // value and a flag.
  const ns::Array oldForm{
      ns::Value(ns::Dictionary{{"accessorid", bob}, {"accessortype", "user"}, {"isallowed", true},
                               {"permvalue", 7}, {"endtime", -1}, {"inheritpath", ""}}),
      ns::Value(ns::Dictionary{{"accessorid", bob}, {"accessortype", "user"}, {"isallowed", false},
                               {"permvalue", 32}, {"endtime", -1}, {"inheritpath", ""}}),
      ns::Value(ns::Dictionary{{"accessorid", sales}, {"accessortype", "department"}, {"isallowed", true},
                               {"permvalue", 1}, {"endtime", kYear2100}, {"inheritpath", ""}}),
  };
  auto write = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(oldForm, docs, false);
  PXDRequestOutcome outcome = write->sendRequestAndWait(*write->sendRequestNativeSync());
  ASSERT_TRUE(outcome.isSuccess()) << text(outcome.data);
  EXPECT_EQ((*json(outcome))["result"], ns::Value(0));
  EXPECT_TRUE(org().inheritsPermissions(docs)) << "the older form sends no inheritance";

  auto read = PXDGetAuthorityRequest::initWithGNS(docs);
  outcome = read->sendRequestAndWait(*read->sendRequestNativeSync());
  ns::Value answer = *json(outcome);
  EXPECT_TRUE(answer["inherit"].isNil());
  ASSERT_EQ(answer["perminfos"].array().size(), 3u);
  // The name was not in the written entry; the server adds it to the answer from the accessor's
  // id.
  EXPECT_EQ(answer["perminfos"][0]["accessorname"], ns::Value("Bob"));
  // Written as a boolean, the flag is read back as a number.
  EXPECT_EQ(answer["perminfos"][1]["isallowed"], ns::Value(0));
  EXPECT_EQ(answer["perminfos"][1]["permvalue"], ns::Value(32));
  EXPECT_EQ(answer["perminfos"][2]["accessorname"], ns::Value("Sales"));

  // The newer server reads the same entries one per visitor, with the switch.
  server().setServerVersion("6.0.10");
  store().setServerVersion(std::string("6.0.10"));
  read = PXDGetAuthorityRequest::initWithGNS(docs);
  // Nothing was written in between. The three entries now come back as two, bob's pair joined into
  // allowvalue 7 and denyvalue 32.
  outcome = read->sendRequestAndWait(*read->sendRequestNativeSync());
  answer = *json(outcome);
  EXPECT_EQ(answer["inherit"], ns::Value(true));
  ASSERT_EQ(answer["perminfos"].array().size(), 2u);
  EXPECT_EQ(answer["perminfos"][0]["allowvalue"], ns::Value(7));
  EXPECT_EQ(answer["perminfos"][0]["denyvalue"], ns::Value(32));

  // Written back in the newer form, without inheritance.
  ns::Array newForm{answer["perminfos"][0]};
  auto rewrite = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(newForm, docs, false);
  outcome = rewrite->sendRequestAndWait(*rewrite->sendRequestNativeSync());
  EXPECT_EQ(outcome.statusCode(), 400) << "the read's \"accessorname\" is not an entry key";
  // The server keeps a record of malformed calls. This one was provoked on purpose, so its record
  // is taken away.
  korp().takeViolations();
  newForm = ns::Array{ns::Value(ns::Dictionary{{"accessorid", bob}, {"accessortype", "user"}, {"allowvalue", 3},
                                               {"denyvalue", 0}, {"endtime", -1}, {"inheritpath", ""}})};
  rewrite = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(newForm, docs, false);
  ASSERT_TRUE(rewrite->sendRequestAndWait(*rewrite->sendRequestNativeSync()).isSuccess());
  EXPECT_FALSE(org().inheritsPermissions(docs));
  // A write replaces the whole list: the department's entry is gone and bob's 7 has become 3.
  ASSERT_EQ(org().permissions(docs).size(), 1u);
  EXPECT_EQ(org().permissions(docs)[0].allowvalue, 3);
}

TEST_F(SharingRoad, OwnersHandedOverLeaveThePreviousOwnerWithoutTheRight) {
  const std::string docs = docid("Alice/Documents");
  const std::string alice = org().userByAccount("alice")->id;
  const std::string bob = org().userByAccount("bob")->id;
  // At first alice owns the folder through the library above it, which is why the inherit path
  // names the library.
  EXPECT_EQ(org().owners(docs).at(0).inheritpath, org().libraries().at(0).docid) << "the library's owner";
  auto owners = PXDSetOwnerRequest::initWithArray_AndGns(
      ns::Array{ns::Value(ns::Dictionary{{"userid", bob}, {"inheritpath", ""}})}, docs);
  ASSERT_TRUE(owners->sendRequestAndWait(*owners->sendRequestNativeSync()).isSuccess());
  EXPECT_TRUE(org().isOwner(bob, docs));
  // The written list replaces the owners in force, including the right alice had from the library.
  EXPECT_FALSE(org().isOwner(alice, docs));
  EXPECT_TRUE(org().isOwner(bob, docid("Alice/Documents/readme.txt"))) << "the folder's entries inherit";

  owners = PXDSetOwnerRequest::initWithArray_AndGns(
      ns::Array{ns::Value(ns::Dictionary{{"userid", alice}, {"inheritpath", ""}})}, docs);
  // Still alice's session: having given the folder away, she cannot take it back.
  PXDRequestOutcome outcome = owners->sendRequestAndWait(*owners->sendRequestNativeSync());
  owners->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(seen(), Lines{alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")});
  EXPECT_TRUE(org().isOwner(bob, docs));
}

TEST_F(SharingRoad, ChangesWaitingForReviewAreAnsweredWithResultOneAndNotMade) {
  // Switched on before any call is sent. The three changes are otherwise acceptable, so the review
  // alone holds them back.
  org().setSharingNeedsReview(true);
  const std::string docs = docid("Alice/Documents");
  const std::string bob = org().userByAccount("bob")->id;
  auto open = opening(docs, false, 1, kYear2100, -1, ns::Dictionary{});
  auto write = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(
      ns::Array{ns::Value(ns::Dictionary{{"accessorid", bob}, {"accessortype", "user"}, {"allowvalue", 1},
                                         {"denyvalue", 0}, {"endtime", -1}, {"inheritpath", ""}})},
      docs, true);
  auto owners = PXDSetOwnerRequest::initWithArray_AndGns(
      ns::Array{ns::Value(ns::Dictionary{{"userid", bob}, {"inheritpath", ""}})}, docs);
  for (const std::shared_ptr<PXDSharingRequest>& r : std::vector<std::shared_ptr<PXDSharingRequest>>{open, write, owners}) {
    SCOPED_TRACE(r->className());
    PXDRequestOutcome outcome = r->sendRequestAndWait(*r->sendRequestNativeSync());
    // The HTTP status does not tell a waiting change from a finished one; "result" does.
    ASSERT_TRUE(outcome.isSuccess());
    EXPECT_EQ((*json(outcome))["result"], ns::Value(1));
  }
  EXPECT_FALSE(org().link(docs));
  EXPECT_TRUE(org().permissions(docs).empty());
  EXPECT_FALSE(org().isOwner(bob, docs));
}

TEST_F(SharingRoad, TheLinkHostNamesTheHostAndBothPortsAndThePlayedFilesPortsStay) {
  // The streaming ports differ from the link host's 8080 and 8443, so an answer built from the
  // wrong pair is noticed.
  server().addMediaResources(9080, 9443);
  server().setLinkHost("share.corvane.test", 8080, 8443);
  auto host = PXDCreateSharedLinkRequest::initWithGNS(docid("Alice/notes.txt"));
  PXDRequestOutcome outcome = host->sendRequestAndWait(host->sendPortRequestNativeSync());
  ASSERT_TRUE(outcome.isSuccess());
  EXPECT_EQ(*json(outcome),
            ns::Value(ns::Dictionary{{"host", "share.corvane.test"}, {"https_port", 8443}, {"port", 8080}}));
  // The link host call names no document, although the request was made with one.
  EXPECT_TRUE(korp().requestsFor("/redirect", "gethostinfo").at(0).body.empty());
  // The same call with a played file still answers the streaming ports.
  auto ports = PXDVideoOLPlayPortRequest::initWithGNS(docid("Alice/notes.txt"))
                   ->sendRequestNativeSyncWithCompletionss([](ns::Value) {});
  ASSERT_TRUE(ports && ports->isDictionary());
  EXPECT_EQ((*ports)["port"], ns::Value(9080));
  EXPECT_EQ((*ports)["https_port"], ns::Value(9443));
  EXPECT_FALSE((*ports)["host"]);
}

}  // namespace
