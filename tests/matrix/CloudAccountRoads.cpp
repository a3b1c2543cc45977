// The cloud edition's account roads for the fault matrix: a person
// registers a cloud account, or resets its password, on the old forms,
// asking for the code, reading it off the phone and sending the form.
#include <algorithm>
#include <set>

#include "oldgen/screens/cloudaccount/FindPWDViewController.h"
#include "oldgen/screens/cloudaccount/RegisterViewController.h"
#include "platform/foundation/URLSessionTask.h"
#include "tests/matrix/Roads.h"
#include "tests/oldgen/cloudaccount/CloudAccountFormFixture.h"

namespace corvane::test {

namespace {

// The cloud account forms' suites' world, the service answering from its
// own accounts.
class CloudAccountWorld : public CloudAccountFormFixture {
 public:
  CloudAccountWorld() {
    SetUp();
    service_.answerAsTheService();
  }
  ~CloudAccountWorld() override { TearDown(); }
  void TestBody() override {}
  using CloudAccountFormFixture::loc;
  using CloudAccountFormFixture::presented;
  using CloudAccountFormFixture::service_;
  using CloudAccountFormFixture::toasts;
  using CloudAccountFormFixture::type;
};

// The account's code asked for, then the form sent with it: done once the
// form has closed on its success text and the service holds the account
// with the password typed (a registration also signs the store in with the
// service's session).
template <class Form>
class CloudAccountForm : public MatrixRoad {
  static constexpr bool kRegisters = std::is_same_v<Form, RegisterViewController>;

 public:
  CloudAccountForm() {
    if (!kRegisters) w_.service_.addAccount(kMobile, "earlier1");
  }
  std::vector<MatrixService> services() override { return {{"cloud", &w_.service_.server()}}; }
  void start() override {
    form_ = w_.template open<Form>();
    CloudAccountWorld::type(form_->accountTextField(), kMobile);
    tap(form_->codeButton());
  }
  bool settled() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    look();
    if (!answered()) return false;
    if (!formSent_) {
      const auto code = w_.service_.codeSentTo(kMobile);
      // No code came to the phone: the person cannot go on.
      if (!code) return true;
      codeSent_ = true;
      CloudAccountWorld::type(form_->yanzhengmaTextField(), *code);
      CloudAccountWorld::type(form_->pwdTextField(), kPassword);
      formSent_ = true;
      tap(form_->formButton());
      return false;
    }
    // A success closes the form, a reset's after a while.
    return !seen(successText()) || !w_.presented();
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    look();
    RoadOutcome out;
    out.toldDone = seen(successText()) && !w_.presented();
    const auto account = w_.service_.account(kMobile);
    bool identical = account && account->password == kPassword;
    if (kRegisters) {
      auto store = KMData::sharedInstance();
      identical = identical && store->sTokenId() == account->token && store->sUserId() == account->uuid;
    }
    out.identical = identical;
    // The code's text tells of no failure once the code came.
    const std::string codeText = CloudAccountWorld::loc("获取验证码成功");
    for (const auto& t : toasts_)
      if (!(codeSent_ && t == codeText)) out.texts.push_back(t);
    out.state = std::string(codeSent_ ? "code came" : "no code") + (formSent_ ? ", form sent" : "") +
                (w_.presented() ? ", form shown" : ", form closed") + ", " + std::to_string(toasts_.size()) +
                " toasts";
    return out;
  }

 private:
  static constexpr const char* kMobile = "13800138000";
  static constexpr const char* kPassword = "secret12";
  static std::string successText() { return CloudAccountWorld::loc(kRegisters ? "注册成功" : "重置密码成功"); }
  // A tap as a person makes it, counted from what the service had.
  void tap(const std::shared_ptr<ui::Button>& button) {
    askedAtTap_ = w_.service_.server().requestCount();
    toastsAtTap_ = toasts_.size();
    ui::Automation::tap(button);
  }
  // The tap's request was asked and its answer handled: a toast came, or
  // nothing of it is in flight any more.
  bool answered() {
    if (w_.service_.server().requestCount() <= askedAtTap_) return false;
    return toasts_.size() > toastsAtTap_ || ns::ActivityToken::liveCount() == 0;
  }
  // Each toast as it shows: they go again after a while.
  void look() {
    for (const auto& t : w_.toasts())
      if (shown_.insert(t).second) toasts_.push_back(t);
  }
  bool seen(const std::string& text) const { return std::find(toasts_.begin(), toasts_.end(), text) != toasts_.end(); }

  CloudAccountWorld w_;
  std::shared_ptr<Form> form_;
  std::size_t askedAtTap_ = 0, toastsAtTap_ = 0;
  bool codeSent_ = false, formSent_ = false;
  std::set<std::string> shown_;
  std::vector<std::string> toasts_;
};

}  // namespace

std::vector<RoadKind> cloudAccountRoads() {
  return {
      {"old-cloud-register", [] { return std::make_unique<CloudAccountForm<RegisterViewController>>(); }},
      {"old-cloud-password-reset", [] { return std::make_unique<CloudAccountForm<FindPWDViewController>>(); }},
  };
}

}  // namespace corvane::test
