// The server settings for the fault matrix, both generations: the screen
// presented over a window, the local Corvane's address and
// ports typed as a person types them, then OK. The probe pings the
// access-control service, then the file service, then asks for the
// configuration; done once the screen has gone and the chosen generation's
// store holds the server.
#include <memory>
#include <mutex>

#include "PXDController/PXD_LoginModule/PXDServerSettingsViewController.h"
#include "common/store/DataStoreCore.h"
#include "newgen/request/PXDRequestManager.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/login/KMServerSettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Text.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/security/Certificate.h"
#include "platform/security/Trust.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/matrix/Roads.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace serverprobe {

// A window of its own with the test's services (the application is not
// launched: a process launches it once, and each cell makes its world
// anew), the local Corvane over HTTPS (its certificate authority an
// anchor), and a previous server in force in both stores.
class ProbeWorld : public viewtest::ScreenTest {
 public:
  ProbeWorld() {
    SetUp();
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    sec::TrustStore::shared().importAnchor(*ca_);
    TestCorvaneOptions options;
    options.https = true;
    server_ = std::make_unique<TestCorvane>(options);
    for (DataStoreCore* store : {&DataStoreCore::newGeneration(), &DataStoreCore::oldGeneration()}) {
      store->setSIpAddress(std::string("previous.localhost"));
      store->setSUseHttps(false);
      store->setSPortKORP(9998);
      store->setSPortVLSPFORMAT(9123);
      store->setSIsAvailableNetwork(true);
    }
    for (DataStoreCore* store : {&DataStoreCore::newGeneration(), &DataStoreCore::oldGeneration()})
      store->setNoticePresenter([this](const std::string& text, const std::string&) {
        std::lock_guard lock(m_);
        notices_.push_back(text);
      });
  }
  ~ProbeWorld() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    while (!ui::ListAutomation::alertButtonTitles().empty())
      ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
    ui::Automation::finishAnimations();
    for (DataStoreCore* store : {&DataStoreCore::newGeneration(), &DataStoreCore::oldGeneration()})
      store->setNoticePresenter(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    KMRequestManager::sharedManager()->cancelAllRequests();
    TearDown();
    server_.reset();
    sec::TrustStore::shared().removeAnchor(*ca_);
    ns::Bundle::setMainBundlePath("");
  }
  void TestBody() override {}
  TestServer& korp() { return server_->korp(); }
  TestServer& vlsp() { return server_->vlsp(); }

  // The generation's screen presented over the window's root, the local
  // Corvane typed in: its OK button.
  template <class Screen>
  std::shared_ptr<ui::Button> open() {
    auto screen = Screen::init();
    screen_ = screen;
    auto navigation = ui::NavigationController::initWithRootViewController(screen);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    window->rootViewController()->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
    retype(screen->ipAddress(), "127.0.0.1");
    retype(screen->korp(), std::to_string(korp().port()));
    retype(screen->vlspformat(), std::to_string(vlsp().port()));
    return screen->OkButton();
  }
  bool screenShown() const { return screen_ && screen_->isVisible(); }
  std::vector<std::string> told() {
    ns::RunLoop::main().drain();
    std::vector<std::string> out;
    {
      std::lock_guard lock(m_);
      for (const auto& n : notices_) out.push_back("notice:" + n);
    }
    for (const auto& t : ui::ListAutomation::alertButtonTitles()) out.push_back("alert:" + t);
    return out;
  }
  // The store the probe chose holds the local Corvane.
  bool holdsServer() {
    for (DataStoreCore* chosen : {&DataStoreCore::newGeneration(), &DataStoreCore::oldGeneration()})
      if (chosen->sIpAddress() == std::optional<std::string>("127.0.0.1") && chosen->sPortKORP() == korp().port() &&
          chosen->sPortVLSPFORMAT() == vlsp().port())
        return true;
    return false;
  }

 private:
  // A field's text replaced as a person does: all deleted, then typed.
  static void retype(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    ui::Automation::deleteBackward(field, ns::utf16Length(field->text()));
    ui::Automation::typeText(field, text);
  }
  std::optional<sec::Certificate> ca_ = sec::Certificate::fromPEM(sharedTestCA().certificatePem());
  std::unique_ptr<TestCorvane> server_;
  std::shared_ptr<ui::ViewController> screen_;
  std::mutex m_;
  std::vector<std::string> notices_;
};

class ServerProbeRoad : public MatrixRoad {
 public:
  explicit ServerProbeRoad(bool newGeneration) : newGeneration_(newGeneration) {}
  std::vector<MatrixService> services() override { return {{"korp", &w_.korp()}, {"vlsp", &w_.vlsp()}}; }
  void start() override {
    ok_ = newGeneration_ ? w_.open<PXDServerSettingsViewController>() : w_.open<KMServerSettingsViewController>();
    ui::Automation::tap(ok_);
  }
  // At rest once the probe has ended: the screen has gone, or OK is back.
  bool settled() override {
    ui::Automation::finishAnimations();
    return !w_.screenShown() || ok_->isEnabled();
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    RoadOutcome out;
    out.texts = w_.told();
    out.toldDone = !w_.screenShown();
    out.identical = out.toldDone && w_.holdsServer();
    out.state = std::string(w_.screenShown() ? "settings shown" : "settings gone") +
                (w_.holdsServer() ? ", server held" : "");
    return out;
  }

 private:
  const bool newGeneration_;
  ProbeWorld w_;
  std::shared_ptr<ui::Button> ok_;
};

}  // namespace serverprobe

std::vector<RoadKind> serverProbeRoads() {
  using serverprobe::ServerProbeRoad;
  return {
      {"new-server-settings", [] { return std::make_unique<ServerProbeRoad>(true); }},
      {"old-server-settings", [] { return std::make_unique<ServerProbeRoad>(false); }},
  };
}

}  // namespace corvane::test
