// The old external-link screens against the old local Corvane: alice signed
// in on the old store with her display name, a folder and a file of hers,
// the link host on 8080/8443, a phone window with a navigation stack, and
// the device in Shanghai's zone. Texts are the old store's lookups.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/sharing/KMShareLinkSettingViewController.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"

class OldExternalLinkFixture : public OldRequestFixture {
 protected:
  using A = ui::Automation;
  using L = ui::ListAutomation;
  using Share = std::shared_ptr<yvShareViewController>;
  using Settings = std::shared_ptr<KMShareLinkSettingViewController>;
  static constexpr std::int64_t kMicro = 1000000;

  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    corvane().addSharingResources();
    corvane().addPermissionAndMessageResources();
    corvane().setLinkHost("127.0.0.1", 8080, 8443);
    const std::string alice = org().userByAccount("alice")->id;
    store().setSUserId(alice);
    store().setSTokenId(corvane().signIn("alice"));
    store().setSPName(std::string("Alice"));
    store().setIsNewOpenProtocol(true);
    const std::string library = org().entryAtNamePath("Alice/Documents")->parentDocid;
    folder = org().addFolder(library, "Plans");
    file = org().addFile(library, "plan.docx", "plan");
    org().setOwners(folder.docid, {{alice, ""}});
    org().setOwners(file.docid, {{alice, ""}});
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
    showStack(false);
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    SingleAlertView::sharedAlertView()->dismiss();
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    A::finishAnimations();
    if (window) window->setHidden(true);
    AppServices::registerServices(nullptr);
    store().setIsNewOpenProtocol(false);
    store().setSPName(std::nullopt);
    OldRequestFixture::TearDown();
  }

  corvane::test::Organisation& org() { return corvane().organisation(); }

  // A fresh window on a phone (or a pad) whose root is a navigation stack.
  void showStack(bool pad) {
    if (pad)
      viewtest::usePad();
    else
      viewtest::usePhone();
    if (window) window->setHidden(true);
    stack = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    window = ui::Window::create();
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    services = std::make_shared<viewtest::Services>();
    services->window = window;
    AppServices::registerServices(services);
    A::settle();
  }
  static void settle() {
    A::finishAnimations();
    ns::RunLoop::main().drain();
    A::settle();
  }

  std::shared_ptr<DocRelation> recordOf(const corvane::test::OrgEntry& entry) {
    return treerecords::node(store().coreDataOperator()->managedObjectContext(), entry.docid, entry.name,
                             entry.isFolder ? -1 : 4, nullptr);
  }
  // The link as the server opened it, as the browser hands it over.
  ns::Dictionary openOnServer(const corvane::test::OrgEntry& entry, std::int64_t limittimes = -1,
                              bool password = false) {
    corvane::test::OrgLink link;
    link.docid = entry.docid;
    link.perm = 1;
    link.open = password;
    link.endtime = 1800000000 * kMicro;
    link.limittimes = limittimes;
    link = org().openLink(link);
    return ns::Dictionary{{"link", link.link},         {"open", password},       {"password", link.password},
                          {"perm", 1},                 {"endtime", link.endtime}, {"limittimes", limittimes}};
  }
  static ns::Dictionary fallbackWith(ns::Dictionary changes) {
    ns::Dictionary t = LinkTemplateAnswers::externalFallback();
    t.addEntriesFromDictionary(changes);
    return t;
  }

  // The share screen pushed, with its address requests answered.
  Share open(const std::shared_ptr<DocRelation>& relation, ns::Dictionary linkInfo, ns::Dictionary linkTemplate,
             ui::ImagePtr image = nullptr) {
    auto screen = yvShareViewController::initWithDocRelation_linkInfo_sendImage(relation, std::move(linkInfo), image);
    screen->setSharelinkTemplateDic(std::move(linkTemplate));
    stack->pushViewController_animated(screen, true);
    settle();
    ns::RunLoop::main().runUntil([&] { return screen->sharedTitle().has_value(); });
    settle();
    return screen;
  }
  Settings openSettings(const Share& share) {
    L::selectRow(share->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0));
    settle();
    auto settings = std::dynamic_pointer_cast<KMShareLinkSettingViewController>(stack->topViewController());
    EXPECT_TRUE(settings);
    return settings;
  }
  bool onStack(const std::shared_ptr<ui::ViewController>& screen) {
    auto shown = stack->viewControllers();
    return std::find(shown.begin(), shown.end(), screen) != shown.end();
  }
  // Taps Save and runs until the server has seen `linkCalls` more link
  // calls and the screen has ended the save.
  void save(const Settings& settings, std::size_t linkCalls) {
    const std::size_t before = vlsp().requestsFor("/link").size();
    ASSERT_TRUE(settings->saveBtn()->isEnabled());
    A::tap(settings->saveBtn());
    ns::RunLoop::main().runUntil([&] {
      return vlsp().requestsFor("/link").size() >= before + linkCalls &&
             (!onStack(settings) || settings->saveBtn()->isEnabled() || SingleAlertView::sharedAlertView()->alert());
    });
    ns::RunLoop::main().drain();
    ns::Clock::advance(0.7);
    settle();
  }
  std::vector<std::string> linkMethods() {
    std::vector<std::string> methods;
    for (const auto& call : vlsp().requestsFor("/link")) methods.push_back(call.apiMethod());
    return methods;
  }
  static std::string text(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
  // The alert shown, if any, answered with its first button, as a person
  // does before touching what lies under it; the shared alert forgets it.
  static void answerAlert() {
    if (const auto titles = L::alertButtonTitles(); !titles.empty()) L::pickAlertButton(titles.front());
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
  }
  static std::string alertMessage() {
    ns::RunLoop::main().drain();
    auto alert = SingleAlertView::sharedAlertView()->alert();
    return alert ? alert->message().value_or("") : "<none>";
  }

  corvane::test::OrgEntry folder, file;
  std::shared_ptr<ui::NavigationController> stack;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<viewtest::Services> services;
};
