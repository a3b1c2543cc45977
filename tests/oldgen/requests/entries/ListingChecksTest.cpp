// The old listings' checks, each with the rows it maps: the folder listing's
// plain and re-listing checks, the top-level listing's and the kind
// listing's plain and refresh checks, on answers the old local Corvane
// gives, carried out through the recorded performer; and the password offer
// carried out by the old store's own performer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "oldgen/store/KMData.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/requests/entries/KMGetEntryTypeDataRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequest.h"
#include "oldgen/requests/entries/KMListRequest.h"
#include "oldgen/screens/login/KMChangePasswordViewController.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/requests/entries/ListingFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

enum class Check { ListPlain, ListRefresh, RootPlain, RootRefresh, TypePlain, TypeRefresh };

// What the server does with the call.
struct Answer {
  enum Kind { Errcode, ErrcodeWithoutMessage, PageWithoutErrcode, JSONArray, TimeOut, TimeOutOffline } kind;
  long errcode = 0;
};
Answer errcode(long code) { return {Answer::Errcode, code}; }
const Answer kTimeOut{Answer::TimeOut};
const Answer kTimeOutOffline{Answer::TimeOutOffline};
const Answer kPage404{Answer::PageWithoutErrcode};
const Answer kNoMessage{Answer::ErrcodeWithoutMessage, 999999};

struct CheckCase {
  std::string name;
  Check check;
  Answer answer;
  std::vector<std::string> seen;
  bool ipFlag = false;
  // The user had signed out before the answer came.
  bool signedOut = false;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const std::string kServer = "alert:提示|服务器的原话|好";
const std::string kEmpty = "alert:提示||好";
const std::string kIPRange = "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好";
const std::string kBound = "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好";
const std::string kFrozen = "alert:提示|无法执行上传操作，您的账号已被冻结|好";
const std::string kIDCard = "alert:提示|管理员已关闭身份证号登录，请重新登录|好";
const std::string kErase = "alert:提示|远程擦除数据成功，请重新登录|好";
const std::string kNetworkChanged = "alert:提示|您所在的网络环境已改变，请重新登录|好";
const std::string kWrongPassword = "alert:提示|用户名或密码不正确|好";
const std::string kExpiredOffer = "alert:登录失败|你的登录密码已失效，是否立即修改密码？|否|是";
const std::string kResourcesNotice = "notice:服务器资源不足，无法访问|哭脸";
const std::string kTimeOutNotice = "notice:您的请求已超时|哭脸";
const std::string kOfflineNotice = "notice:网络连接失败|哭脸";
const std::string kNoServerNotice = "notice:无法连接服务器|哭脸";
const std::string kErase0 = "InvalidDevice(erase)";
const std::string kKeepCache = "LogoutWithoutClearCache";
const std::string kExpired = "alert:提示|账户已失效或过期,请重新登录|好";
const std::string kClientBarred = "alert:提示|管理员已禁止此类客户端登录|好";

// The session codes count whether or not a user is still signed in when
// the answer comes: the sign-out runs and the alert shows.
void addSessionCases(std::vector<CheckCase>& cases, const std::string& prefix, Check check) {
  for (bool signedOut : {false, true}) {
    const std::string when = signedOut ? "SignedOut" : "";
    cases.push_back({prefix + "401001" + when, check, errcode(401001), {"IPDisabled", kExpired}, false, signedOut});
    cases.push_back({prefix + "401033" + when, check, errcode(401033), {kKeepCache, kClientBarred}, false, signedOut});
  }
}

class ListingChecks : public ListingFixture, public testing::WithParamInterface<CheckCase> {
 protected:
  struct Target {
    std::shared_ptr<KMTableCheckedRequest> request;
    corvane::test::TestServer* service;
    std::string resource, method;
  };
  Target target(Check check) {
    switch (check) {
      case Check::ListPlain:
      case Check::ListRefresh:
        return {KMListRequest::initWithGNS(docid("Alice")), &vlsp(), "/dir", "list"};
      case Check::RootPlain:
      case Check::RootRefresh:
        return {std::make_shared<KMListDocumentRootRequest>(), &korp(), "/entrydoc", "get"};
      case Check::TypePlain:
      case Check::TypeRefresh:
        return {KMGetEntryTypeDataRequest::initWithDocType(1), &korp(), "/entrydoc", "getbytype"};
    }
    return {};
  }
  void answer(const Target& t, const Answer& a) {
    switch (a.kind) {
      case Answer::Errcode: {
        const int status = static_cast<int>(a.errcode / 1000);
        t.service->on(t.resource, t.method, [a, status](const ServerRequest&, ServerResponse& out) {
          out.error(status >= 400 && status < 600 ? status : 400, a.errcode, "服务器的原话");
        });
        break;
      }
      case Answer::ErrcodeWithoutMessage:
        t.service->on(t.resource, t.method, [a](const ServerRequest&, ServerResponse& out) {
          out.jsonText("{\"errcode\":" + std::to_string(a.errcode) + "}", 400);
        });
        break;
      case Answer::PageWithoutErrcode:
        t.service->failWith(t.resource, t.method, 404, ns::Value("<html>gone</html>"));
        break;
      case Answer::JSONArray:
        t.service->on(t.resource, t.method,
                      [](const ServerRequest&, ServerResponse& out) { out.jsonText("[1,2]", 400); });
        break;
      case Answer::TimeOut:
      case Answer::TimeOutOffline:
        break;
    }
  }
  static void runCheck(Check check, KMTableCheckedRequest& request, const RequestOutcome& o) {
    switch (check) {
      case Check::ListRefresh:
        static_cast<KMListRequest&>(request).secRefreshCheckDataException_withResponse_withError(o.data, o.response,
                                                                                                 o.error);
        return;
      case Check::RootRefresh:
        static_cast<KMListDocumentRootRequest&>(request).refreshCheckDataException_withResponse_withError(
            o.data, o.response, o.error);
        return;
      case Check::TypeRefresh:
        static_cast<KMGetEntryTypeDataRequest&>(request).refreshCheckDataException_withResponse_withError(
            o.data, o.response, o.error);
        return;
      default:
        request.checkDataException_withResponse_withError(o.data, o.response, o.error);
    }
  }
};

TEST_P(ListingChecks, ShowAndDoWhatTheirPartsTablesSay) {
  const CheckCase& c = GetParam();
  Target t = target(c.check);
  answer(t, c.answer);
  auto built = t.request->sendRequestNativeSync();
  ASSERT_TRUE(built);
  const bool timesOut = c.answer.kind == Answer::TimeOut || c.answer.kind == Answer::TimeOutOffline;
  RequestOutcome outcome = run(t.request, *built, *t.service, t.resource, t.method, timesOut);
  ASSERT_FALSE(outcome.isSuccess());
  if (c.answer.kind == Answer::TimeOutOffline) kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const std::size_t before = performer().recorded().size();
  performer().signedIn = !c.signedOut;
  runCheck(c.check, *t.request, outcome);
  ns::RunLoop::main().drain();
  auto all = performer().recorded();
  // What the run itself recorded (the network flag) is not the check's.
  std::vector<std::string> seen(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  EXPECT_EQ(seen, c.seen);
  EXPECT_EQ(store().isIPDisabled(), c.ipFlag);
  if (c.check == Check::ListPlain || c.check == Check::ListRefresh) {
    EXPECT_FALSE(isLive(t.request.get()));
  }
}

// The folder listing (the two tables differ in transport failures, 401051,
// 403171, 403172 and 500001).
std::vector<CheckCase> folderListingCases() {
  std::vector<CheckCase> cases;
  for (bool refresh : {false, true}) {
    const Check check = refresh ? Check::ListRefresh : Check::ListPlain;
    const std::string p = refresh ? "ListRefresh_" : "ListPlain_";
    auto add = [&](std::string name, Answer a, std::vector<std::string> seen, bool ip = false) {
      cases.push_back({p + name, check, a, std::move(seen), ip});
    };
    add("TimeOut", kTimeOut, refresh ? std::vector<std::string>{kTimeOutNotice} : std::vector<std::string>{});
    add("TimeOutOffline", kTimeOutOffline,
        refresh ? std::vector<std::string>{kOfflineNotice} : std::vector<std::string>{});
    add("Page404", kPage404, refresh ? std::vector<std::string>{kNoServerNotice} : std::vector<std::string>{});
    add("401051", errcode(401051), refresh ? std::vector<std::string>{kServer} : std::vector<std::string>{"IPDisabled", kIDCard});
    add("500001", errcode(500001), {refresh ? kNoServerNotice : kServer});
    add("403171", errcode(403171), {refresh ? kFrozen : kServer});
    add("403172", errcode(403172), {refresh ? kFrozen : kServer});
    add("401003", errcode(401003), {kWrongPassword});
    add("401004", errcode(401004), {"alert:提示|账户已被禁用，请联系管理员|好"});
    add("401010", errcode(401010), {kErase0, kErase});
    add("401011", errcode(401011), {kKeepCache, kBound});
    add("401012", errcode(401012), {kExpiredOffer});
    add("401031", errcode(401031), {kKeepCache, kIPRange}, true);
    add("401036", errcode(401036), {kKeepCache, kNetworkChanged});
    add("404006", errcode(404006), {kServer});
    add("404027", errcode(404027), {kKeepCache, kResourcesNotice}, true);
    add("403047", errcode(403047), {kServer});
    add("400003", errcode(400003), {kServer});
    add("999999", errcode(999999), {kServer});
    add("WithoutMessage", kNoMessage, {kEmpty});
    addSessionCases(cases, p, check);
  }
  return cases;
}

// The top-level listing (the plain check has no 401051, the
// refresh check no 403171, 403172 and 500001; only the refresh check tells a
// transport failure; the password codes take the server's text).
std::vector<CheckCase> rootListingCases() {
  std::vector<CheckCase> cases;
  for (bool refresh : {false, true}) {
    const Check check = refresh ? Check::RootRefresh : Check::RootPlain;
    const std::string p = refresh ? "RootRefresh_" : "RootPlain_";
    auto add = [&](std::string name, Answer a, std::vector<std::string> seen, bool ip = false) {
      cases.push_back({p + name, check, a, std::move(seen), ip});
    };
    add("TimeOut", kTimeOut, refresh ? std::vector<std::string>{kTimeOutNotice} : std::vector<std::string>{});
    add("TimeOutOffline", kTimeOutOffline,
        refresh ? std::vector<std::string>{kOfflineNotice} : std::vector<std::string>{});
    add("Page404", kPage404, refresh ? std::vector<std::string>{kNoServerNotice} : std::vector<std::string>{});
    add("401051", errcode(401051), refresh ? std::vector<std::string>{"IPDisabled", kIDCard} : std::vector<std::string>{kServer});
    add("500001", errcode(500001), {refresh ? kServer : kNoServerNotice});
    add("403171", errcode(403171), {refresh ? kServer : kFrozen});
    add("401003", errcode(401003), {kServer});
    add("401012", errcode(401012), {kServer});
    add("401010", errcode(401010), {kErase0, kErase});
    add("401011", errcode(401011), {kKeepCache, kBound});
    add("401031", errcode(401031), {kKeepCache, kIPRange});
    add("401036", errcode(401036), {kKeepCache, kNetworkChanged});
    add("404027", errcode(404027), {kKeepCache, kResourcesNotice});
    add("400003", errcode(400003), {kServer});
    add("999999", errcode(999999), {kServer});
    add("WithoutMessage", kNoMessage, {kEmpty});
    addSessionCases(cases, p, check);
  }
  return cases;
}

// The kind listing (the refresh check maps 401036, 404027,
// 403171, 403172 and 500001 without sign-outs, the plain one 401051 and sets
// the IP flag for 401031 and 401011 first).
std::vector<CheckCase> kindListingCases() {
  std::vector<CheckCase> cases;
  for (bool refresh : {false, true}) {
    const Check check = refresh ? Check::TypeRefresh : Check::TypePlain;
    const std::string p = refresh ? "TypeRefresh_" : "TypePlain_";
    auto add = [&](std::string name, Answer a, std::vector<std::string> seen, bool ip = false) {
      cases.push_back({p + name, check, a, std::move(seen), ip});
    };
    add("TimeOut", kTimeOut, refresh ? std::vector<std::string>{kTimeOutNotice} : std::vector<std::string>{});
    add("Page404", kPage404, refresh ? std::vector<std::string>{kNoServerNotice} : std::vector<std::string>{});
    add("401036", errcode(401036), {refresh ? kNetworkChanged : kServer});
    add("404027", errcode(404027), {refresh ? "alert:提示|服务器资源不足，无法访问|好" : kServer});
    add("401051", errcode(401051), refresh ? std::vector<std::string>{kServer} : std::vector<std::string>{"IPDisabled", kIDCard});
    add("403171", errcode(403171), {refresh ? kFrozen : kServer});
    add("500001", errcode(500001), {refresh ? kNoServerNotice : kServer});
    add("401031", errcode(401031), {kKeepCache, kIPRange}, !refresh);
    add("401011", errcode(401011), {kKeepCache, kBound}, !refresh);
    add("401010", errcode(401010), {kErase0, kErase});
    add("401003", errcode(401003), {kServer});
    add("401012", errcode(401012), {kServer});
    add("999999", errcode(999999), {kServer});
    add("WithoutMessage", kNoMessage, {kEmpty});
    addSessionCases(cases, p, check);
  }
  return cases;
}

std::string caseName(const testing::TestParamInfo<CheckCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(FolderListing, ListingChecks, testing::ValuesIn(folderListingCases()), caseName);
INSTANTIATE_TEST_SUITE_P(RootListing, ListingChecks, testing::ValuesIn(rootListingCases()), caseName);
INSTANTIATE_TEST_SUITE_P(KindListing, ListingChecks, testing::ValuesIn(kindListingCases()), caseName);

// A JSON array is no answer object: both listing checks tell the reading's
// failure in the table's base text, never the platform's reason.
TEST_F(ListingFixture, AnArrayAnswerIsToldInTheBaseTextByBothFolderListingChecks) {
  vlsp().on("/dir", "list", [](const ServerRequest&, ServerResponse& out) { out.jsonText("[1,2]", 400); });
  for (bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "refresh" : "plain");
    auto request = KMListRequest::initWithGNS(docid("Alice"));
    RequestOutcome o = run(request, *request->sendRequestNativeSync(), vlsp(), "/dir", "list");
    const std::size_t before = performer().recorded().size();
    if (refresh) {
      request->secRefreshCheckDataException_withResponse_withError(o.data, o.response, o.error);
    } else {
      request->checkDataException_withResponse_withError(o.data, o.response, o.error);
    }
    auto all = performer().recorded();
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back(), "notice:" +
                              KMData::sharedInstance()->getLocalizableStringForKey_withTable(
                                  KMData::sharedInstance()->answeredFailureText()) +
                              "|哭脸");
    EXPECT_FALSE(isLive(request.get()));
  }
}

// The old store's performer: the prompt goes to SingleAlertView, "否" does
// nothing more and "是" presents the change-password screen.
class ListingPasswordOffer : public ListingFixture {
 protected:
  void SetUp() override {
    ListingFixture::SetUp();
    KMBaseRequest::setPerformer(nullptr);
    KMDataErrorPerformer::sharedPerformer()->clearRecordedSignOuts();
    window_ = ui::Window::create();
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    services_ = std::make_shared<viewtest::Services>();
    services_->window = window_;
    AppServices::registerServices(services_);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    if (window_) window_->setHidden(true);
    AppServices::registerServices(nullptr);
    ListingFixture::TearDown();
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<viewtest::Services> services_;
};

TEST_F(ListingPasswordOffer, YesPresentsTheChangePasswordScreenAndNoNothing) {
  vlsp().answerError("/dir", "list", 401, 401012, "服务器的原话");
  auto root = window_->rootViewController();
  for (const char* choice : {"否", "是"}) {
    SCOPED_TRACE(choice);
    auto request = KMListRequest::initWithGNS(docid("Alice"));
    RequestOutcome o = run(request, *request->sendRequestNativeSync(), vlsp(), "/dir", "list");
    request->checkDataException_withResponse_withError(o.data, o.response, o.error);
    ns::RunLoop::main().drain();
    auto alert = SingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "登录失败");
    EXPECT_EQ(alert->message(), "你的登录密码已失效，是否立即修改密码？");
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"否", "是"}));
    ui::ListAutomation::pickAlertButton(choice);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    if (std::string(choice) == "否") {
      EXPECT_FALSE(root->presentedViewController());
      continue;
    }
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<KMChangePasswordViewController>(presented->topViewController()));
    root->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
  }
  EXPECT_TRUE(KMDataErrorPerformer::sharedPerformer()->recordedSignOuts().empty());
}

}  // namespace
