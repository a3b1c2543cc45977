// The document open screen and the open-in-another-app overlay on the
// local Corvane, made through their router target: a current copy shows at
// once, any other copy downloads first under the indicator; the size texts;
// a GB18030 text file is shown re-encoded; a type the previewer does not take
// gets the panel; a turned phone's previewer follows the device, the pad's
// stays; closing with the pad's button pauses, the router's close does not;
// the overlay downloads once, shows after 0.6 s, cancels into a pause, and
// hands the finished file to its delegate.
#include <filesystem>
#include <fstream>

#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"
#include "PXDController/PXD_PreviewModule/PXDPhoneNewDetailViewController.h"
#include "common/router/RouterParameters.h"
#include "shell/Target_DocumentOpenModule.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "tests/PXDController/preview/GalleryFixture.h"
#include "tests/common/preview/OpenScreenTurning.h"
#include "tests/support/TempDir.h"

namespace gallerytest {
namespace {

using A = ui::Automation;
using Screen = PXDPhoneNewDetailViewController;

// Tests here open a document screen or start the shared overlay over the gallery's Alice/Media
// folder, then check the views, the download record and the store. The usual path is to seed a
// record with giveCopy, present the screen with openScreen, and let the automation settle before
// asserting. giveCopy must come before the step that reads the record, because the choice between
// showing and downloading is made from it. The store's open flags and the overlay manager are
// shared state, so tests and TearDown put them back. The overlay tests move a test clock and drain
// the main run loop instead of waiting.
class OpenScreen : public GalleryFixture {
 protected:
  void SetUp() override {
    GalleryFixture::SetUp();
    Target_DocumentOpenModule::registerWithRouter();
    // The files are added before the folder is opened by taps, so the listing the tests work from
    // can already contain them. Each extension leads to a different outcome on the screen: a
    // document, text to re-encode, a type for local playing, and an archive.
    for (const char* name : {"report.docx", "notes.txt", "voice.amr", "photos.zip"})
      org().addFile(docid("Alice/Media"), name, "document bytes", alice);
    media = openByTaps({"Alice", "Media"});
    idle();
  }
  void TearDown() override {
    // The manager is one shared object that outlives a test. A box or a raised flag left behind
    // would reach the next test, and one of them begins by expecting the flag to be down.
    PXDOpenFileWithOtherappView::sharedManager()->removeMyDefineView();
    PXDOpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(false);
    GalleryFixture::TearDown();
  }

  // A download record for the entry; its file written when bytes are given.
  std::shared_ptr<DocDownload> giveCopy(const std::shared_ptr<DocRelation>& e, std::optional<std::string> bytes,
                                        std::int64_t status = 5) {
    // An existing record is reused, so a second call for the same entry updates the object that
    // the screen or the overlay already works with. Tests rely on this to turn a running download
    // into a finished one.
    auto download = e->docDownload() ? e->docDownload() : insert<DocDownload>();
    // The path is built from the name and the document id, so repeated calls for one entry lead to
    // the same file. The record keeps this relative form, and it is resolved to an absolute path
    // only for file access.
    const std::string relative = PXDData::creatFileCachePathFromFileName_docID_cacheType(
        e->docDetail()->docName().value_or(""), e->docID().value_or(""), "downloadCache");
    // Without bytes nothing is written, but a file from an earlier call is not removed either. A
    // caller that needs the file to be missing must delete it first.
    if (bytes) {
      auto url = ns::URL::URLWithString(PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1).value_or(""));
      EXPECT_TRUE(url && url->isFileURL());
      // An output stream does not create folders. Without this step the write would fail silently
      // and the copy would look missing.
      std::filesystem::create_directories(std::filesystem::path(url->path()).parent_path());
      // The stream is a temporary, so it is flushed and closed at the end of this statement and
      // the bytes are on disk before a screen opens. Binary mode keeps encoded text exactly as
      // given.
      std::ofstream(url->path(), std::ios::binary) << *bytes;
    }
    download->setDocID(e->docID());
    download->setDocName(e->docDetail()->docName());
    // Taking the revision from the entry's own detail is what lets the copy count as current. A
    // test that wants a stale copy changes it afterwards.
    download->setRev(e->docDetail()->rev());
    download->setStatus(status);
    download->setDataSize(e->docDetail()->dataSize());
    download->setCachePath(relative);
    // The type held and the type needed are both 1 here. The copy is treated as unusable once the
    // two differ, as when a test sets the needed one to 2.
    download->setCacheType(1);
    download->setCurrentNeedCacheType(1);
    e->setDocDownload(download);
    context->save();
    return download;
  }
  // Gives the file's location for comparing, reading or deleting. A path that cannot be resolved
  // comes back as an empty string.
  static std::string filePath(const std::shared_ptr<DocDownload>& download) {
    auto url = ns::URL::URLWithString(
        PXDData::getAbsolutePathWithRelativePath_pathHandleType(download->cachePath(), 2).value_or(""));
    return url ? url->path() : std::string();
  }
  // The screen through the router, presented as the lists present it.
  std::shared_ptr<Screen> openScreen(const std::shared_ptr<DocRelation>& e, bool isDownload) {
    // The router takes wrapped values, so the record and the booleans go through their helpers,
    // and a missing thumbnail is sent as the null placeholder.
    auto made = ModuleRouter::sharedInstance().Action_PXDPhoneNewDetailViewController(ns::Dictionary{
        {"docRelation", routerRecordValue(e)},
        {"isDownload", routerBoolean(isDownload)},
        {"isUpdate", routerBoolean(false)},
        {"Thumbnail", ns::Value::null()}});
    auto screen = std::dynamic_pointer_cast<Screen>(made);
    EXPECT_TRUE(screen);
    // The fatal assertions of the test framework cannot be used in a function that returns a
    // value. The failure is therefore recorded above and null is returned, which callers check
    // before going on.
    if (!screen) return nullptr;
    auto stack = std::make_shared<ui::NavigationController>();
    stack->pushViewController_animated(screen, false);
    stack->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    media->presentViewController_animated_completion(stack, false, nullptr);
    // Pending work is settled and then the animations are finished, so callers see the final view
    // hierarchy and not one in the middle of a presentation.
    A::settle();
    A::finishAnimations();
    return screen;
  }
  // Where the turned screens' pictures go.
  corvane::test::TempDir pictures_;

  // The controller must exist and its view must be attached to this screen. A previewer that was
  // made but taken off does not count as showing.
  static bool previewerShows(const std::shared_ptr<Screen>& screen) {
    return screen->previewController() && screen->previewController()->view()->superview() == screen->view();
  }
  static bool indicatorShows(const std::shared_ptr<Screen>& screen) {
    return screen->downloadFileIndicator() && screen->downloadFileIndicator()->superview() == screen->view();
  }
};

TEST_F(OpenScreen, ACurrentCopyShowsAtOnceAndAnyOtherDownloadsFirst) {
  enum class Copy { Current, OtherRevision, MissingFile, OtherCacheType };
  const std::pair<Copy, const char*> cases[] = {{Copy::Current, "current"},
                                                {Copy::OtherRevision, "another revision"},
                                                {Copy::MissingFile, "no file"},
                                                {Copy::OtherCacheType, "another cache type"}};
  // The four cases run on one entry and one record. giveCopy rewrites the revision and both cache
  // types each round, so each of the last three cases differs from a current copy in one respect
  // only.
  for (const auto& [copy, what] : cases) {
    SCOPED_TRACE(what);
    auto e = file("report.docx");
    if (auto old = e->docDownload()) {
      // The rounds before the missing-file case wrote this same path, and giveCopy without bytes
      // would leave that file in place.
      std::filesystem::remove(filePath(old));
    }
    auto download = giveCopy(e, copy == Copy::MissingFile ? std::nullopt : std::optional<std::string>("docx bytes"));
    if (copy == Copy::OtherRevision) download->setRev(std::string("an older revision"));
    if (copy == Copy::OtherCacheType) download->setCurrentNeedCacheType(2);
    // The store's open state is cleared before each round, so what is asserted below was set by
    // this opening and not by the round before.
    store->setIsCommonOpen(false);
    store->setOpenDocRelation(nullptr);
    auto screen = openScreen(e, true);
    ASSERT_TRUE(screen);
    if (copy == Copy::Current) {
      EXPECT_TRUE(previewerShows(screen));
      EXPECT_FALSE(indicatorShows(screen));
      EXPECT_FALSE(store->isCommonOpen());
      EXPECT_EQ(screen->documentRev(), e->docDetail()->rev());
      ASSERT_EQ(screen->qlDataSource().size(), 1u);
      EXPECT_EQ(ns::URL::URLWithString(screen->qlDataSource()[0])->path(), filePath(download));
    } else {
      EXPECT_FALSE(previewerShows(screen));
      EXPECT_TRUE(indicatorShows(screen));
      EXPECT_TRUE(store->isCommonOpen());
      EXPECT_EQ(store->openDocRelation(), e);
      EXPECT_NE(A::findOrNull(ui::ViewQuery::text(pxdscreen::localized("加载中，请稍等..."))), nullptr);
      ASSERT_TRUE(screen->slider());
    }
    // The screen is taken down so that the next round can present its own from the same
    // controller.
    media->dismissViewControllerAnimated_completion(false, nullptr);
    A::finishAnimations();
  }
}

TEST_F(OpenScreen, TheSizeTextAndTheBarFollowTheRunningDownload) {
  // A count of 1000 stays in plain bytes on both sides of the slash. The next line, 1536 of 2048,
  // expects the shared byte formatter to be used for each half.
  EXPECT_EQ(Screen::sizeText(1000, 1000), "1000 B/1000 B");
  EXPECT_EQ(Screen::sizeText(1536, 2048), ns::formatByteCount(1536) + "/" + ns::formatByteCount(2048));
  auto e = file("report.docx");
  // A record with status 1, no file and a quarter done makes the screen open under the indicator,
  // with its bar starting at 0.25 instead of zero.
  giveCopy(e, std::nullopt, 1)->setProgress(0.25);
  auto screen = openScreen(e, true);
  ASSERT_TRUE(screen && screen->slider());
  EXPECT_FLOAT_EQ(screen->slider()->value(), 0.25f);
  // No thumb to drag.
  const auto thumb = screen->slider()->thumbImageForState(ui::ControlState::Normal);
  // An image has to be set for the thumb and has to measure 0 by 0. A null image would stop the
  // test here.
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->size().width, 0);
  EXPECT_EQ(thumb->size().height, 0);
  // The router command carries only a fraction, so the byte counts for the label must be in the
  // store before it is sent. The numbers disagree on purpose of the check: 1536 of 2048 is 0.75,
  // while the command says 0.5, so the bar is seen to follow the command and the label the store.
  store->setTotalLenDownloaded(1536);
  store->setTotalLenth(2048);
  ModuleRouter::sharedInstance().Action_ProgressUpdated_PXDPhoneNewDetailViewController(
      ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))}, {"progress", 0.5}});
  A::settle();
  EXPECT_FLOAT_EQ(screen->slider()->value(), 0.5f);
  EXPECT_EQ(screen->progressLbl()->text(), Screen::sizeText(1536, 2048));
  // A failure text replaces the indicator by one without a bar.
  ModuleRouter::sharedInstance().Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(
      ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))},
                     {"noticeString", "the download failed"},
                     {"isShowProgress", routerBoolean(false)}});
  A::settle();
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text("the download failed")), nullptr);
  ASSERT_TRUE(indicatorShows(screen));
  // The indicator still shows at this point, so the missing bar has to be checked among its
  // subviews.
  for (const auto& v : screen->downloadFileIndicator()->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<ui::Slider>(v));
  // The finished download is shown and the indicator goes.
  giveCopy(e, std::string("docx bytes"));
  // The record was completed and its file written just before this command, because the screen
  // shows the file from the copy on disk. The flag for an open download is expected to drop along
  // with the indicator.
  ModuleRouter::sharedInstance().Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController(
      ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))}, {"DocRelation", routerRecordValue(e)}});
  A::settle();
  EXPECT_FALSE(indicatorShows(screen));
  EXPECT_TRUE(previewerShows(screen));
  EXPECT_FALSE(store->isCommonOpen());
}

TEST_F(OpenScreen, AGB18030TextIsShownAsUTF16WithAByteOrderMark) {
  auto e = file("notes.txt");
  // "中文" in GB18030.
  auto download = giveCopy(e, std::string("\xD6\xD0\xCE\xC4"));
  auto screen = openScreen(e, false);
  ASSERT_TRUE(screen);
  A::settle();
  EXPECT_TRUE(previewerShows(screen));
  // This is the path the original bytes were written to, so the test sees that the cached copy
  // itself was rewritten, not a second file.
  std::ifstream in(filePath(download), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The four input bytes hold two characters. The result is a two-byte mark plus two bytes for
  // each character, which makes 6.
  ASSERT_EQ(bytes.size(), 6u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // Low byte first: U+4E2D becomes 2D 4E and U+6587 becomes 87 65, in agreement with the FF FE
  // mark before them.
  EXPECT_EQ(bytes.substr(2), std::string("\x2D\x4E\x87\x65", 4));
  // The previewer shows the text it was handed.
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text("中文")), nullptr) << A::screenTree();
}

// A kind the previewer has no picture for shows its name, kind and size.
TEST_F(OpenScreen, AnArchiveShowsItsNameKindAndSizeInThePreviewer) {
  auto e = file("photos.zip");
  // The seeded document holds 14 bytes while this copy holds 3000, so the size expected below is
  // that of the local copy.
  giveCopy(e, std::string(3000, 'z'));
  auto screen = openScreen(e, false);
  ASSERT_TRUE(screen);
  A::settle();
  EXPECT_TRUE(previewerShows(screen));
  // A match counts only inside the previewer's own view. The same text elsewhere on the screen,
  // such as a title, must not satisfy the check.
  auto inPreviewer = [&](const std::string& text) {
    for (const auto& found : A::findAll(ui::ViewQuery::text(text)))
      if (found->isDescendantOfView(screen->previewController()->view().get())) return true;
    return false;
  };
  EXPECT_TRUE(inPreviewer("photos.zip")) << A::screenTree();
  EXPECT_TRUE(inPreviewer("ZIP"));
  EXPECT_TRUE(inPreviewer(ns::formatByteCount(3000)));
}

TEST_F(OpenScreen, ATypeForLocalPlayingGetsThePanelAndTheOpenInMenu) {
  auto e = file("voice.amr");
  // The rest of the test depends on this mapping from name to kind. If it changed, the failure
  // would show here and not as a puzzling missing panel.
  ASSERT_EQ(PXDData::getFileTypeFromName("voice.amr"), std::optional<std::string>("music_local"));
  auto download = giveCopy(e, std::string("amr bytes"));
  auto screen = openScreen(e, false);
  ASSERT_TRUE(screen);
  A::settle();
  EXPECT_FALSE(screen->isSupportFile());
  EXPECT_FALSE(previewerShows(screen));
  ASSERT_TRUE(screen->thirdOpenView());
  EXPECT_NE(A::findOrNull(ui::ViewQuery::text(pxdscreen::localized("无法以默认方式打开此文件"))), nullptr);
  A::tap(ui::ViewQuery::text(pxdscreen::localized("选择其他方式打开")));
  auto menu = ui::DocumentInteractionController::presentedController();
  ASSERT_TRUE(menu);
  // The menu must be offered the cached file itself, and it is anchored to the screen's view.
  EXPECT_EQ(ns::URL::URLWithString(menu->URL())->path(), filePath(download));
  EXPECT_EQ(menu->menuView(), screen->view());
}

TEST_F(OpenScreen, ThePadsCloseButtonPausesTheOpenDownloadTheRoutersCloseDoesNot) {
  for (bool withButton : {true, false}) {
    SCOPED_TRACE(withButton ? "close button" : "router close");
    auto e = file("report.docx");
    auto download = giveCopy(e, std::nullopt, 1);
    auto screen = openScreen(e, true);
    ASSERT_TRUE(screen);
    // Opening may have changed the status, so it is put back to 1. Whatever it reads after the
    // close then comes from the close alone.
    download->setStatus(1);
    if (withButton) {
      // The screen may have no close button in this setup, so a plain one stands in as the sender
      // for the handler.
      screen->closeCurrentPreview(screen->closeButton() ? screen->closeButton() : std::make_shared<ui::Button>());
    } else {
      ModuleRouter::sharedInstance().Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(
          ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))}});
    }
    A::settle();
    // The two ways of closing differ only in this line: 2 after the button, still 1 after the
    // router's command. The cleanup checked below, of the revision, the store and the indicator,
    // is the same for both.
    EXPECT_EQ(download->status(), withButton ? 2 : 1);
    EXPECT_EQ(screen->documentRev(), std::nullopt);
    EXPECT_FALSE(store->isCommonOpen());
    EXPECT_EQ(store->openDocRelation(), nullptr);
    EXPECT_FALSE(indicatorShows(screen));
    media->dismissViewControllerAnimated_completion(false, nullptr);
    A::finishAnimations();
  }
}

// The phone turned while a picture shows: upright the previewer lies below
// the bar, turned it covers the view without the bar, face up it stays so;
// the pad keeps its layout between its two landscapes.
TEST_F(OpenScreen, TurningThePhoneLaysThePreviewerOutByTheDevicesOrientation) {
  auto e = file("a.png");
  giveCopy(e, pictureBytes(120, 80));
  auto screen = openScreen(e, true);
  // The layout checks need a previewer already on the screen, so the test stops here if the copy
  // was not shown at once.
  ASSERT_TRUE(screen && previewerShows(screen));
  ASSERT_TRUE(screen->navigationBar());
  EXPECT_FALSE(services->landscape) << "the phone may turn while the document shows";
  turntest::expectPhoneOpenScreenFollowsTheDevice(*screen, *screen->previewController(), *screen->navigationBar(),
                                                  pictures_.path(), "open-screen");
  media->dismissViewControllerAnimated_completion(false, nullptr);
  A::finishAnimations();
}

TEST_F(OpenScreen, OnThePadTurningKeepsTheLayout) {
  auto e = file("notes.txt");
  giveCopy(e, std::string("notes"));
  // In a pane of its own on a pad held in landscape, as the application keeps it.
  viewtest::usePad();
  // The screen is made after the switch to the pad and through its own initializer, since
  // openScreen would present it over the phone's folder list.
  auto screen = Screen::initWithDocRelation_isNeedDownload_isUpdateDocDownload_Thumbnail(e, true, false, nullptr);
  auto pane = ui::Window::create();
  pane->setRootViewController(ui::NavigationController::initWithRootViewController(screen));
  pane->makeKeyAndVisible();
  A::settle();
  ASSERT_TRUE(previewerShows(screen));
  // Both frames are taken before any turn and serve as the reference for each landscape in the
  // loop.
  const ui::Rect before = screen->previewController()->view()->frame();
  const ui::Rect bar = screen->navigationBar()->frame();
  // Device and interface landscapes have opposite names, because the content turns against the
  // device: a device held landscape right shows the interface landscape left.
  for (auto [held, shown] : {std::pair{ui::DeviceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft},
                             std::pair{ui::DeviceOrientation::LandscapeLeft, ui::InterfaceOrientation::LandscapeRight}}) {
    turntest::holdDevice(held);
    EXPECT_EQ(ui::Application::sharedApplication().statusBarOrientation(), shown);
    EXPECT_EQ(screen->previewController()->view()->frame(), before);
    EXPECT_EQ(screen->navigationBar()->frame(), bar);
    EXPECT_FALSE(screen->navigationBar()->isHidden());
  }
  // Hiding the window takes the separate pane off the display before the fixture is torn down.
  pane->setHidden(true);
}

TEST_F(OpenScreen, CommandsWithTheNullPlaceholderDoNothing) {
  auto& router = ModuleRouter::sharedInstance();
  // These commands have no result to compare, so getting through them without a crash is the
  // check. They cover both a null placeholder for the screen and, in the progress command, no
  // screen key at all.
  router.Action_PreviewItem_PXDPhoneNewDetailViewController(
      ns::Dictionary{{"crl", ns::Value::null()}, {"docurl", ns::Value::null()}, {"title", ""}});
  router.Action_CloseCurrentPreview_PXDPhoneNewDetailViewController(ns::Dictionary{{"crl", ns::Value::null()}});
  router.Action_ProgressUpdated_PXDPhoneNewDetailViewController(ns::Dictionary{{"progress", 0.5}});
  router.Action_RemoveCollectionView_PXDPreviewViewController(ns::Dictionary{{"crl", ns::Value::null()}});
  EXPECT_TRUE(router.Action_PXDPhoneNewDetailViewControllerType());
  // A creator with no dictionary still makes its screen.
  EXPECT_TRUE(std::dynamic_pointer_cast<Screen>(router.Action_PXDPhoneNewDetailViewController({})));
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDPreviewViewController>(router.Action_PXDPreviewViewController()));
}

// ---------------------------------------------------------------- the overlay

class Delegate : public PXDOpenFileFinishLoadDelegate {
 public:
  void showDocControllerWithURL_docRelation(const std::string& url, const std::shared_ptr<DocRelation>& e) override {
    urls.push_back(url);
    entries.push_back(e);
  }
  // The two lists grow together, so the same index in each belongs to one call. An empty list
  // means that the file has not been handed over yet.
  std::vector<std::string> urls;
  std::vector<std::shared_ptr<DocRelation>> entries;
};

TEST_F(OpenScreen, TheOverlayDownloadsOnceAndShowsAfterSixTenthsOfASecond) {
  auto overlay = PXDOpenFileWithOtherappView::sharedManager();
  auto delegate = std::make_shared<Delegate>();
  auto docx = file("report.docx");
  overlay->thirdPartyOpenFileDocRelation_withIsUpdate_withObject(docx, true, delegate);
  // A second request while the first is running is dropped. The previewed item stays the first
  // document, and the second entry is still without a download record at the end.
  overlay->thirdPartyOpenFileDocRelation_withIsUpdate_withObject(file("notes.txt"), true, delegate);
  EXPECT_TRUE(ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_IsThirdAppOpen());
  EXPECT_EQ(overlay->previewItem(), docx);
  // The two steps straddle the delay: 0.59 s is just short of it and 0.61 s is just past. Moving
  // the clock runs nothing by itself, so the run loop is drained after each step to let due timers
  // fire.
  ns::Clock::advance(0.59);
  ns::RunLoop::main().drain();
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kDimmingTag)), nullptr);
  ns::Clock::advance(0.02);
  ns::RunLoop::main().drain();
  EXPECT_EQ(A::findAll(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kDimmingTag)).size(), 1u);
  EXPECT_EQ(A::findAll(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kBoxTag)).size(), 1u);
  ASSERT_TRUE(overlay->whiteView());
  // The top edge is 667 / 2 - 40 = 293.5, so the box of height 100 ends at 393.5.
  EXPECT_EQ(overlay->whiteView()->frame(), ui::RectMake(40, 667 / 2.0 - 40, 295, 100));
  // The store made it the next download and named it to the overlay.
  EXPECT_EQ(ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_PreviewItemDocID(), docx->docID());
  ASSERT_TRUE(docx->docDownload());
  EXPECT_EQ(file("notes.txt")->docDownload(), nullptr);
}

TEST_F(OpenScreen, CancelWhileWaitingForNetworkPausesTheRecord) {
  auto overlay = PXDOpenFileWithOtherappView::sharedManager();
  auto docx = file("report.docx");
  overlay->thirdPartyOpenFileDocRelation_withIsUpdate_withObject(docx, true, std::make_shared<Delegate>());
  // The wait goes past the 0.6 s delay, because the cancel button can be tapped only once the box
  // is on the screen.
  ns::Clock::advance(0.7);
  ns::RunLoop::main().drain();
  ASSERT_TRUE(docx->docDownload() && overlay->cancelButton());
  // The waiting state is set by hand. The cancel must turn this 4 into 2 even though no transfer
  // is running.
  docx->docDownload()->setStatus(4);
  A::tap(overlay->cancelButton());
  A::settle();
  EXPECT_FALSE(overlay->isThirdAppOpen());
  EXPECT_EQ(docx->docDownload()->status(), 2);
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kDimmingTag)), nullptr);
}

TEST_F(OpenScreen, TheFinishedFileGoesToTheDelegateAfterTheFullBarShowed) {
  auto overlay = PXDOpenFileWithOtherappView::sharedManager();
  auto delegate = std::make_shared<Delegate>();
  auto docx = file("report.docx");
  overlay->thirdPartyOpenFileDocRelation_withIsUpdate_withObject(docx, true, delegate);
  ns::Clock::advance(0.7);
  ns::RunLoop::main().drain();
  // This completes the record that the overlay's own start created, so the finish command finds a
  // written file behind it.
  auto download = giveCopy(docx, std::string("docx bytes"));
  ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_DownloadDidFinishWithFile(docx);
  ns::RunLoop::main().drain();
  // The flag drops and the bar fills at once, but the delegate has heard nothing yet. The
  // hand-over comes from a later timer, so the full bar is visible for a moment.
  EXPECT_FALSE(overlay->isThirdAppOpen());
  ASSERT_TRUE(overlay->openProgressView());
  EXPECT_FLOAT_EQ(overlay->openProgressView()->progress(), 1.0f);
  EXPECT_TRUE(delegate->urls.empty());
  ns::Clock::advance(0.21);
  ns::RunLoop::main().drain();
  ASSERT_EQ(delegate->urls.size(), 1u);
  EXPECT_EQ(ns::URL::URLWithString(delegate->urls[0])->path(), filePath(download));
  EXPECT_EQ(delegate->entries[0], docx);
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kBoxTag)), nullptr);
  // A completion after a cancel only clears the flag.
  ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_DownloadDidFinishWithFile(docx);
  // The first hand-over took at most 0.21 s, so 0.3 s would be enough for a second one to arrive.
  // The count staying at one shows that none was scheduled.
  ns::Clock::advance(0.3);
  ns::RunLoop::main().drain();
  EXPECT_EQ(delegate->urls.size(), 1u);
}

}  // namespace
}  // namespace gallerytest

namespace gallerytest {
namespace {

TEST_F(OpenScreen, TheOverlaysFlagProgressAndRemovalGoThroughTheRouter) {
  auto& router = ModuleRouter::sharedInstance();
  auto overlay = PXDOpenFileWithOtherappView::sharedManager();
  EXPECT_FALSE(router.PXDOpenFileWithOtherappView_IsThirdAppOpen());
  router.PXDOpenFileWithOtherappView_SetIsThirdAppOpen(true);
  EXPECT_TRUE(overlay->isThirdAppOpen());
  EXPECT_TRUE(router.PXDOpenFileWithOtherappView_IsThirdAppOpen());
  router.PXDOpenFileWithOtherappView_SetPreviewItem(nullptr);
  // With no previewed item the router answers an absent id, not an empty string.
  EXPECT_EQ(router.PXDOpenFileWithOtherappView_PreviewItemDocID(), std::nullopt);
  // The box is built directly in the window, without starting a download, so the 0.6 s delay plays
  // no part here.
  overlay->creatProgressViewIn(window);
  router.PXDOpenFileWithOtherappView_SetOpenProgress(0.5f);
  // The progress is read only after the main run loop has been drained, so an update that is
  // queued there has been applied.
  ns::RunLoop::main().drain();
  ASSERT_TRUE(overlay->openProgressView());
  EXPECT_FLOAT_EQ(overlay->openProgressView()->progress(), 0.5f);
  EXPECT_EQ(A::findAll(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kBoxTag)).size(), 1u);
  router.PXDOpenFileWithOtherappView_RemoveMyDefineView();
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kBoxTag)), nullptr);
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(PXDOpenFileWithOtherappView::kDimmingTag)), nullptr);
  // The button object survives the removal and is only detached, so it can still be asked for its
  // superview.
  EXPECT_EQ(overlay->cancelButton()->superview(), nullptr);
  // Removing the views and lowering the flag are separate commands, and TearDown issues the same
  // pair.
  router.PXDOpenFileWithOtherappView_SetIsThirdAppOpen(false);
  EXPECT_FALSE(router.PXDOpenFileWithOtherappView_IsThirdAppOpen());
}

}  // namespace
}  // namespace gallerytest
