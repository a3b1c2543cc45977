// The old link settings and their save against the local server: the
// sections by protocol, the template's locks, the date picker's limits, and
// the close, set and open roads with the server's answers.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/uikit/Switch.h"
#include "tests/oldgen/sharing/OldExternalLinkFixture.h"
#include "tests/support/LinkSaveAnswers.h"
#include "tests/support/LogLines.h"

namespace {

// Opens the old link settings from the share screen, changes a control, saves, and compares three
// sides: the link calls the server received, the state of the settings screen, and the link info
// the share screen holds. Server faults are put in place before the save they are meant to meet.
// Tests that loop over cases share one server, store and navigation stack between passes, so they
// clear the recorded calls they count and pop back to the root. Where nothing is expected to
// happen, the test first waits for a request, a log line or some simulated time.
class OldExternalLinkSave : public OldExternalLinkFixture {
 protected:
  // Asks the screen's own data source method, so the count does not depend on the table having
  // reloaded.
  std::int64_t sections(const Settings& s) { return s->numberOfSectionsInTableView(*s->tableView()); }
  static std::string errorBody(long errcode) {
    return R"({"errcode":)" + std::to_string(errcode) + R"(,"errmsg":"服务器的原话"})";
  }
  // What the request performer recorded as told to the user. The shared alert is separate and is
  // read through alertMessage().
  std::vector<std::string> shown() { return performer().recorded(); }
};

// ---------------------------------------------------------------- the settings table

TEST_F(OldExternalLinkSave, ALinkSwitchedOnShowsItsSettingsByTheProtocol) {
  for (const bool newer : {true, false}) {
    SCOPED_TRACE(newer);
    // Set before the screens are opened, so both work under the protocol of this pass.
    store().setIsNewOpenProtocol(newer);
    auto share = open(recordOf(folder), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
    auto settings = openSettings(share);
    EXPECT_FALSE(settings->externalLinkSharedSwitch()->isOn());
    EXPECT_EQ(sections(settings), 1);
    A::toggle(settings->externalLinkSharedSwitch());
    // Under the older protocol a new link still shows the single section, although Save is enabled
    // and the link can be opened.
    EXPECT_EQ(sections(settings), newer ? 4 : 1);
    EXPECT_TRUE(settings->saveBtn()->isEnabled());
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
  // An existing link shows its settings under either protocol.
  auto share = open(recordOf(folder), openOnServer(folder), LinkTemplateAnswers::externalFallback());
  // The loop ended on the older protocol, so the four sections here come from the link already
  // existing.
  EXPECT_EQ(sections(openSettings(share)), 4);
}

TEST_F(OldExternalLinkSave, AFileTheTemplateLeavesNothingCannotBeSwitchedOn) {
  // Permission value 4 is all this template allows. A folder can be given it and a file cannot, so
  // one template leads to opposite results.
  const ns::Dictionary uploadOnly = fallbackWith({{"defaultperm", 4}, {"allowperm", 4}});
  for (const bool isFile : {true, false}) {
    SCOPED_TRACE(isFile);
    auto share = open(recordOf(isFile ? file : folder), ns::Dictionary{}, uploadOnly);
    auto settings = openSettings(share);
    A::toggle(settings->externalLinkSharedSwitch());
    settle();
    EXPECT_EQ(settings->externalLinkSharedSwitch()->isOn(), !isFile);
    EXPECT_EQ(settings->saveBtn()->isEnabled(), !isFile);
    EXPECT_EQ(alertMessage(), isFile ? text("您没有可配置的文件权限，请联系管理员") : "<none>");
    answerAlert();
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(OldExternalLinkSave, TheTemplateLocksAPasswordAndACountOnceTheyAreOn) {
  const ns::Dictionary strict =
      fallbackWith({{"accesspassword", true}, {"limitaccesstimes", true}, {"allowaccesstimes", 10}});
  // The link starts without a password and with limittimes -1, so neither of the template's
  // demands is met yet.
  auto share = open(recordOf(folder), openOnServer(folder), strict);
  auto settings = openSettings(share);
  EXPECT_FALSE(settings->visitPasswordSwitch()->isOn());
  EXPECT_TRUE(settings->visitPasswordSwitch()->isEnabled());
  A::toggle(settings->visitPasswordSwitch());
  // Switching on puts placeholder dots into the edited info; the real password comes from the
  // server with the save.
  EXPECT_EQ(settings->linkInfo()["password"].string(), "●●●●");
  // The lock arrives with the switch being on. While it was off it stayed enabled, so that the
  // demand could be met.
  EXPECT_FALSE(settings->visitPasswordSwitch()->isEnabled());
  auto shownPassword =
      settings->tableView_cellForRowAtIndexPath(*settings->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 2));
  EXPECT_EQ(shownPassword->detailTextLabel()->text(), "●●●●");

  EXPECT_FALSE(settings->openTimesSwitch()->isOn());
  A::toggle(settings->openTimesSwitch());
  EXPECT_TRUE(settings->openTimesSwitch()->isOn());
  EXPECT_FALSE(settings->openTimesSwitch()->isEnabled());
  // The count starts from the template's allowaccesstimes, 10, in place of the link's -1.
  EXPECT_EQ(settings->linkInfo()["limittimes"].integerValue(), 10);
  auto count =
      settings->tableView_cellForRowAtIndexPath(*settings->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 3));
  // The localized text holds "%@" where the number goes; those two characters are replaced by 10
  // to get the expected text.
  std::string times = text("%@次");
  EXPECT_EQ(count->detailTextLabel()->text(), times.replace(times.find("%@"), 2, "10"));

  // Free to switch off without the template's demand.
  stack->popToRootViewControllerAnimated(false);
  settle();
  // This link already has a password and a count of 5, so both switches start on, and the fallback
  // template locks neither.
  auto free = openSettings(open(recordOf(folder), openOnServer(folder, 5, true), LinkTemplateAnswers::externalFallback()));
  EXPECT_TRUE(free->visitPasswordSwitch()->isEnabled());
  A::toggle(free->visitPasswordSwitch());
  // Switching off removes the key itself instead of leaving an empty password behind.
  EXPECT_FALSE(free->linkInfo().contains("password"));
  A::toggle(free->openTimesSwitch());
  // -1 stands for no limit on the count; the row that held the number goes with it, leaving one
  // row in section 3.
  EXPECT_EQ(free->linkInfo()["limittimes"].integerValue(), -1);
  EXPECT_EQ(free->tableView_numberOfRowsInSection(*free->tableView(), 3), 1);
}

TEST_F(OldExternalLinkSave, TheDatePickerStaysBetweenNowAndTheTemplatesLastDay) {
  const ns::Dictionary limited = fallbackWith({{"limitexpiredays", true}, {"allowexpiredays", 30}});
  // The template allows 30 days, so 40 lies past the limit and 10 within it.
  for (const std::int64_t days : {40, 10}) {
    SCOPED_TRACE(days);
    ns::Dictionary info = openOnServer(folder);
    // Cut to whole seconds, because the expected start and endtime below are compared exactly.
    const auto now = static_cast<std::int64_t>(std::trunc(ns::Date::date().timeIntervalSince1970()));
    // An endtime is kept in microseconds, hence the factor of a million.
    info.set("endtime", (now + days * 86400) * kMicro);
    auto settings = openSettings(open(recordOf(folder), info, limited));
    // Cancel takes the picker away and changes nothing.
    L::selectRow(settings->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 1));
    settle();
    ASSERT_TRUE(settings->cancelButton());
    A::tap(settings->cancelButton());
    settle();
    EXPECT_FALSE(settings->isDatePickerAppeared());
    EXPECT_FALSE(settings->datePicker());
    // Opening the picker and cancelling must not count as a change.
    EXPECT_FALSE(settings->saveBtn()->isEnabled());
    EXPECT_EQ(settings->linkInfo()["endtime"], info["endtime"]);
    // The picker reads the clock somewhere between the two readings, so its limits are checked as
    // a range and not as one value.
    const double before = ns::Date::date().timeIntervalSince1970();
    L::selectRow(settings->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 1));
    settle();
    const double after = ns::Date::date().timeIntervalSince1970();
    ASSERT_TRUE(settings->isDatePickerAppeared());
    auto picker = settings->datePicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(picker->minimumDate());
    EXPECT_GE(picker->minimumDate()->timeIntervalSince1970(), before);
    EXPECT_LE(picker->minimumDate()->timeIntervalSince1970(), after);
    ASSERT_TRUE(picker->maximumDate());
    const double last = picker->maximumDate()->timeIntervalSince1970();
    EXPECT_EQ(last, std::trunc(last)) << "whole seconds";
    EXPECT_GE(last, std::trunc(before + 30 * 86400));
    EXPECT_LE(last, std::trunc(after + 30 * 86400));
    // An endtime past the limit is pulled back to the last allowed day: 40 days opens the picker
    // at the 30-day maximum. The 10-day one opens at its own date.
    const double start = days > 30 ? last : static_cast<double>(now + days * 86400);
    EXPECT_EQ(picker->date().timeIntervalSince1970(), start);
    // OK without a change still asks to be saved; the endtime follows the picker.
    A::tap(settings->okButton());
    settle();
    EXPECT_FALSE(settings->isDatePickerAppeared());
    EXPECT_FALSE(settings->datePicker());
    EXPECT_TRUE(settings->saveBtn()->isEnabled());
    EXPECT_EQ(settings->linkInfo()["endtime"].integerValue(), static_cast<std::int64_t>(start) * kMicro);
    stack->popToRootViewControllerAnimated(false);
    settle();
    // Closed on the server as well, so that the next pass opens a fresh link for the same folder.
    org().closeLink(folder.docid);
  }
}

// ---------------------------------------------------------------- close

TEST_F(OldExternalLinkSave, ClosingEmptiesTheShareScreensLinkAlsoWhenTheServerHasNone) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone);
    vlsp().clearRequests();
    // Taken while the link exists. Closing it on the server afterwards leaves the screens holding
    // a link that is already gone.
    const ns::Dictionary info = openOnServer(folder);
    if (gone) org().closeLink(folder.docid);
    auto share = open(recordOf(folder), info, LinkTemplateAnswers::externalFallback());
    auto settings = openSettings(share);
    A::toggle(settings->externalLinkSharedSwitch());
    // One call is enough in both passes: a missing link is accepted as the outcome the close
    // wanted, and the settings leave the stack.
    save(settings, 1);
    EXPECT_EQ(linkMethods(), (std::vector<std::string>{"close"}));
    // A close names the document and sends none of the link's other values.
    EXPECT_EQ(vlsp().requestsFor("/link")[0].json, (ns::Value(ns::Dictionary{{"docid", folder.docid}})));
    EXPECT_FALSE(onStack(settings));
    EXPECT_TRUE(share->linkInfo().empty());
    EXPECT_FALSE(org().link(folder.docid));
    EXPECT_TRUE(shown().empty()) << "the request shows nothing for a link already gone";
    EXPECT_EQ(share->numberOfSectionsInTableView(*share->tableView()), 1) << "reloaded on appearing";
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

// ---------------------------------------------------------------- set and open

TEST_F(OldExternalLinkSave, ASetTheServerHasNoLinkForBecomesAnOpenWithTheSameValues) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older);
    store().setIsNewOpenProtocol(!older);
    vlsp().clearRequests();
    OldRequestFixture::notices();
    // The info outlives the link closed on the next line, so the screen believes it is changing an
    // existing link.
    const ns::Dictionary info = openOnServer(folder);
    org().closeLink(folder.docid);
    auto share = open(recordOf(folder), info, LinkTemplateAnswers::externalFallback());
    auto settings = openSettings(share);
    // Gives the save something to change; the password flag also shows whether the open repeats
    // the set's values.
    A::toggle(settings->visitPasswordSwitch());
    // Two calls are waited for: the set, which finds no link, and the open that follows it.
    save(settings, 2);
    const auto calls = vlsp().requestsFor("/link");
    ASSERT_EQ(linkMethods(), (std::vector<std::string>{"set", "open"}));
    EXPECT_EQ(calls[0].json, calls[1].json);
    // In these calls "open" is the password flag, so it is true because the password was switched
    // on above.
    EXPECT_EQ(calls[1].json["open"], ns::Value(true));
    EXPECT_EQ(calls[1].json["endtime"].integerValue(), info["endtime"].integerValue());
    auto opened = org().link(folder.docid);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(onStack(settings));
    // The share screen must take over the link and password the server made, not the old link or
    // the placeholder dots.
    EXPECT_EQ(share->linkInfo()["link"].string(), opened->link);
    EXPECT_EQ(share->linkInfo()["password"].string(), opened->password);
    EXPECT_EQ(share->urlLink(), "http://127.0.0.1:8080/#/link/" + opened->link);
    EXPECT_TRUE(shown().empty());
    const std::vector<std::string> toasts = notices();
    // Under the older protocol a toast says the link was opened with default settings. Under the
    // newer one the change from set to open passes without a notice.
    EXPECT_EQ(toasts.empty(), !older);
    if (older) {
      EXPECT_EQ(toasts.back(), text("外链已开启，已使用默认配置") + "|哭脸");
    }
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(folder.docid);
  }
}

TEST_F(OldExternalLinkSave, ALinkOpenedWithoutTheHostsAnswerAsksForItAgain) {
  // Makes the share screen's first request for the link host fail, so it has no address to build a
  // URL from.
  korp().failWith("/redirect", "gethostinfo", 500);
  // Built and pushed by hand because open() waits for the title, while this test waits for the
  // failure to be recorded.
  auto share = yvShareViewController::initWithDocRelation_linkInfo_sendImage(recordOf(file), ns::Dictionary{}, nullptr);
  share->setSharelinkTemplateDic(LinkTemplateAnswers::externalFallback());
  stack->pushViewController_animated(share, true);
  settle();
  ns::RunLoop::main().runUntil([&] { return !performer().recorded().empty(); });
  ASSERT_FALSE(share->dicPort());
  // Lifted before the save, so that the second request for the host can succeed.
  korp().clearFaults();
  auto settings = openSettings(share);
  A::toggle(settings->externalLinkSharedSwitch());
  save(settings, 2);
  // save() waits for the link calls, whereas the URL also needs the host's answer, which is a
  // request of its own.
  ns::RunLoop::main().runUntil([&] { return share->urlLink().has_value(); });
  auto opened = org().link(file.docid);
  ASSERT_TRUE(opened);
  EXPECT_EQ(share->urlLink(), "http://127.0.0.1:8080/#/link/" + opened->link);
  // One request failed when the screen opened and one followed the new link.
  EXPECT_EQ(korp().requestsFor("/redirect").size(), 2u);
}

TEST_F(OldExternalLinkSave, AnAnswerWithoutWhatItShouldHoldLeavesSaveDisabled) {
  struct Case {
    const char* name;
    bool close;
    ns::Value body;
  };
  // The set's answer lacks the link it should name, and the close's answer has a body where none
  // belongs. Both come under status 200.
  for (const Case& c : {Case{"set without link", false, ns::Value(ns::Dictionary{{"result", 0}})},
                        Case{"close with a body", true, ns::Value(ns::Dictionary{{"result", 0}})}}) {
    SCOPED_TRACE(c.name);
    vlsp().clearRequests();
    vlsp().failWith("/link", c.close ? "close" : "set", 200, c.body);
    auto share = open(recordOf(folder), openOnServer(folder), LinkTemplateAnswers::externalFallback());
    const ns::Dictionary before = share->linkInfo();
    auto settings = openSettings(share);
    A::toggle(c.close ? settings->externalLinkSharedSwitch() : settings->visitPasswordSwitch());
    // Tapped directly, because save() waits for the screen to leave, Save to be enabled again or
    // an alert to show, and none of these is expected.
    A::tap(settings->saveBtn());
    ns::RunLoop::main().runUntil([&] { return !vlsp().requestsFor("/link").empty(); });
    // Five steps of 0.5 s give a late reaction 2.5 simulated seconds to show itself before its
    // absence is checked.
    for (int i = 0; i < 5; ++i) {
      ns::Clock::advance(0.5);
      settle();
    }
    EXPECT_EQ(linkMethods(), (std::vector<std::string>{c.close ? "close" : "set"}));
    EXPECT_TRUE(onStack(settings));
    EXPECT_FALSE(settings->saveBtn()->isEnabled());
    // The toggle changed the settings screen's own copy; the share screen's info must be as it was
    // before.
    EXPECT_EQ(share->linkInfo(), before);
    EXPECT_EQ(alertMessage(), "<none>");
    vlsp().clearFaults();
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(folder.docid);
  }
}

// A 200 that names an error is the server refusing the change: told by the
// request, and the link stays as the server holds it.
TEST_F(OldExternalLinkSave, ASetOrCloseRefusedUnder200IsToldAndTheLinkStays) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "set");
    vlsp().clearRequests();
    // Cleared in each pass, or the refusal told in the first would satisfy the check in the
    // second.
    performer().calls.clear();
    vlsp().failWith("/link", close ? "close" : "set", 200,
                    ns::Value(ns::Dictionary{{"errcode", 403148}, {"errmsg", "超出"}}));
    auto share = open(recordOf(folder), openOnServer(folder), LinkTemplateAnswers::externalFallback());
    const ns::Dictionary before = share->linkInfo();
    auto settings = openSettings(share);
    A::toggle(close ? settings->externalLinkSharedSwitch() : settings->visitPasswordSwitch());
    save(settings, 1);
    EXPECT_EQ(linkMethods(), (std::vector<std::string>{close ? "close" : "set"}));
    EXPECT_FALSE(shown().empty()) << "the refusal is the request's to tell";
    EXPECT_TRUE(onStack(settings));
    // Unlike a 200 that merely lacks its content, a named error gives Save back, so the user can
    // try again.
    EXPECT_TRUE(settings->saveBtn()->isEnabled());
    EXPECT_EQ(share->linkInfo(), before);
    EXPECT_TRUE(org().link(folder.docid));
    vlsp().clearFaults();
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(folder.docid);
  }
}

// Only a 200 saves, opens or closes the link: an answer under 201 goes to
// the request's check, told, and the settings stay for another save. A save
// or an opening answered 200 with a page names no link and is only logged,
// as any 200 without one, the save left off; a close answered so is told,
// never taken for the link closed.
TEST_F(OldExternalLinkSave, OnlyA200SavesOrClosesTheLinkAndAPageInPlaceOfASaveIsOnlyLogged) {
  // The table supplies the method, the answer and whether the user is told; everything expected
  // below is derived from these.
  for (const corvane::test::LinkSaveAnswer& c : corvane::test::linkSaveAnswers()) {
    SCOPED_TRACE(c.name);
    const std::string method = c.method;
    vlsp().clearRequests();
    performer().calls.clear();
    // Created anew in each pass, so the exact counts below refer to this save alone.
    corvane::test::LogLines log;
    corvane::test::answerLinkCall(vlsp(), c);
    // Read before the link may be closed below, so the screens hold a link in every case.
    const ns::Dictionary info = openOnServer(folder);
    // The server has lost the link: the set becomes an opening.
    if (method == "open") org().closeLink(folder.docid);
    auto share = open(recordOf(folder), info, LinkTemplateAnswers::externalFallback());
    const ns::Dictionary before = share->linkInfo();
    auto settings = openSettings(share);
    A::toggle(method == "close" ? settings->externalLinkSharedSwitch() : settings->visitPasswordSwitch());
    A::tap(settings->saveBtn());
    const char* logged = corvane::test::loggedForLinkCall(method);
    // Ends on any of the three possible results, so a wrong one reaches the checks below instead
    // of holding up the wait.
    ns::RunLoop::main().runUntil([&] {
      return settings->saveBtn()->isEnabled() || !onStack(settings) || log.exactly(logged) > 0;
    });
    ns::RunLoop::main().drain();
    settle();
    EXPECT_EQ(linkMethods(), corvane::test::linkCallsFor(method));
    EXPECT_TRUE(onStack(settings));
    EXPECT_EQ(!shown().empty(), c.told);
    EXPECT_EQ(settings->saveBtn()->isEnabled(), c.told);
    // Telling and logging exclude each other: a told answer leaves no such line, an untold one
    // leaves exactly one.
    EXPECT_EQ(log.exactly(logged), c.told ? 0 : 1) << log.all();
    EXPECT_EQ(share->linkInfo(), before);
    vlsp().clearFaults();
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(folder.docid);
  }
}

TEST_F(OldExternalLinkSave, AServerWithoutTheSetOpensANewLinkSilently) {
  // The 501 answers the set alone; the open that follows reaches the server and makes a real link.
  vlsp().failWith("/link", "set", 501, ns::Value(ns::Dictionary{{"errcode", 501002}, {"errmsg", "不支持"}}));
  // The file has no link yet, and still the save tries a set first, which is why two calls are
  // expected.
  auto share = open(recordOf(file), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
  auto settings = openSettings(share);
  A::toggle(settings->externalLinkSharedSwitch());
  save(settings, 2);
  EXPECT_EQ(linkMethods(), (std::vector<std::string>{"set", "open"}));
  // The refused set is a step on the way to the open, so the user must hear nothing of it.
  EXPECT_TRUE(shown().empty());
  EXPECT_FALSE(onStack(settings));
  ASSERT_TRUE(org().link(file.docid));
  EXPECT_EQ(share->linkInfo()["link"].string(), org().link(file.docid)->link);
}

TEST_F(OldExternalLinkSave, ASaveUnderReviewShowsTheNoticeAndKeepsTheShareScreensLink) {
  org().setSharingNeedsReview(true);
  auto share = open(recordOf(folder), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
  auto settings = openSettings(share);
  A::toggle(settings->externalLinkSharedSwitch());
  // Both the set and the open are sent; the review holds the link back at the open.
  save(settings, 2);
  EXPECT_EQ(alertMessage(), text("您的共享已提交审核，请登录Web客户端\"共享申请\"中查看"));
  EXPECT_TRUE(settings->saveBtn()->isEnabled());
  // No link exists until the review is done, so the share screen must not be given one.
  EXPECT_FALSE(share->linkInfo().contains("link"));
  EXPECT_TRUE(onStack(settings));
  auto alert = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), text("好"));
  // The settings stay on the stack under the alert and leave once it has been answered.
  alert->tapButtonAtIndex(0);
  settle();
  EXPECT_FALSE(onStack(settings));
}

TEST_F(OldExternalLinkSave, ATemplateTheServerDoesNotOfferGivesWayToTheFallback) {
  // Both requests are refused: the template with 501, the set with 403. The settings have to end
  // with a usable template all the same.
  korp().failWith("/perm1", "getexternallinktemplate", 501,
                  ns::Value(ns::Dictionary{{"errcode", 501002}, {"errmsg", "不支持"}}));
  vlsp().failWith("/link", "set", 403, ns::Value(ns::Dictionary{{"errcode", 403148}, {"errmsg", "超出"}}));
  const ns::Dictionary strict = fallbackWith({{"accesspassword", true}, {"allowperm", 1}});
  auto share = open(recordOf(folder), openOnServer(folder), strict);
  auto settings = openSettings(share);
  A::toggle(settings->visitPasswordSwitch());
  save(settings, 1);
  // The strict template the screen was opened with is replaced by the built-in one in the
  // settings, while the share screen keeps its own.
  EXPECT_EQ(settings->linkTemplateDic(), LinkTemplateAnswers::externalFallback());
  EXPECT_EQ(share->sharelinkTemplateDic(), strict) << "only a served template reaches the share screen";
  EXPECT_EQ(linkMethods(), (std::vector<std::string>{"set"}));
  EXPECT_FALSE(shown().empty()) << "the set's refusal is the request's to tell";
  EXPECT_TRUE(settings->saveBtn()->isEnabled());
}

// The share screen's own refresh of the template takes a served one, and the
// built-in one after any failure: the server's error object under 200 is one.
TEST_F(OldExternalLinkSave, TheShareScreensTemplateRefreshTakesTheBuiltInOneOnAnyFailure) {
  // Has to differ from every template expected below, because the wait ends when the share
  // screen's template is no longer this one.
  const ns::Dictionary strict = fallbackWith({{"accesspassword", true}, {"allowperm", 1}});
  // Has just two keys and is compared as a whole, so a served template must be taken as it is and
  // not merged with the fallback.
  const ns::Dictionary served{{"allowperm", 3}, {"defaultperm", 1}};
  const ns::Value refusal(ns::Dictionary{{"errcode", 500001}, {"errmsg", "down"}});
  const struct {
    const char* name;
    int status;
    ns::Value body;
    ns::Dictionary taken;
  } cases[] = {
      {"the server's template", 200, ns::Value(served), served},
      {"the server's error object under 200", 200, refusal, LinkTemplateAnswers::externalFallback()},
      {"a refusal", 500, refusal, LinkTemplateAnswers::externalFallback()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korp().failWith("/perm1", "getexternallinktemplate", c.status, c.body);
    auto share = open(recordOf(folder), openOnServer(folder), strict);
    share->updateExternalLinkTemplate(false);
    // Watches the template itself, since the refresh has no other visible result.
    ns::RunLoop::main().runUntil([&] { return share->sharelinkTemplateDic() != strict; });
    EXPECT_EQ(share->sharelinkTemplateDic(), c.taken);
    EXPECT_TRUE(shown().empty()) << "the refresh tells nothing";
    korp().clearFaults();
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(OldExternalLinkSave, ARefusedSetLocksTheSwitchesTheFreshTemplateRequires) {
  // The server's template is strict from the start, but the screens are opened with the fallback,
  // so the switches begin unlocked.
  corvane::test::OrgLinkTemplate strict;
  strict.accesspassword = true;
  strict.limitaccesstimes = true;
  strict.allowaccesstimes = 10;
  org().setLinkTemplate(strict);
  vlsp().failWith("/link", "set", 403, ns::Value(ns::Dictionary{{"errcode", 403148}, {"errmsg", "超出"}}));
  auto settings =
      openSettings(open(recordOf(folder), openOnServer(folder, 5, true), LinkTemplateAnswers::externalFallback()));
  EXPECT_TRUE(settings->visitPasswordSwitch()->isEnabled());
  EXPECT_TRUE(settings->openTimesSwitch()->isEnabled());
  // Opening the picker and pressing OK makes Save available without touching the two switches
  // under test.
  L::selectRow(settings->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 1));
  settle();
  A::tap(settings->okButton());
  settle();
  save(settings, 1);
  EXPECT_TRUE(settings->linkTemplateDic()["accesspassword"].boolValue());
  // The link was opened with a password and a count of 5, so both switches are on already and the
  // new template locks them at once.
  EXPECT_FALSE(settings->visitPasswordSwitch()->isEnabled());
  EXPECT_FALSE(settings->openTimesSwitch()->isEnabled());
  EXPECT_TRUE(settings->saveBtn()->isEnabled());
  EXPECT_TRUE(onStack(settings));
  EXPECT_EQ(settings->linkInfo()["limittimes"].integerValue(), 5) << "the user's values stay";
}

TEST_F(OldExternalLinkSave, NoPermissionOnAFileIsRefusedBeforeSending) {
  for (const bool isFile : {true, false}) {
    SCOPED_TRACE(isFile);
    vlsp().clearRequests();
    const auto& entry = isFile ? file : folder;
    ns::Dictionary info = openOnServer(entry);
    // Changed in the info given to the screens alone; the link on the server keeps permission 1.
    info.set("perm", 0);
    auto settings = openSettings(open(recordOf(entry), info, LinkTemplateAnswers::externalFallback()));
    A::toggle(settings->visitPasswordSwitch());
    if (isFile) {
      // Zero calls are awaited, because the check stops the save on the device; the wait ends with
      // the alert or with Save enabled.
      save(settings, 0);
      EXPECT_EQ(alertMessage(), text("最少要选择一个可设定的访问权限"));
      EXPECT_TRUE(linkMethods().empty());
      EXPECT_TRUE(settings->saveBtn()->isEnabled());
    } else {
      // The same permission 0 on a folder passes the device's check and is sent as an ordinary
      // set.
      save(settings, 1);
      EXPECT_EQ(linkMethods(), (std::vector<std::string>{"set"}));
    }
    answerAlert();
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

}  // namespace
