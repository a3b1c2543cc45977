// Files other applications hand over: when the share-in screen shows them,
// when they wait for the lock screen or the feature guide, which files are
// taken at all, and the share extension's files through the App Group.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/Date.h"
#include "tests/shell/urlentry/URLEntryFixture.h"

namespace urlentry {
namespace {

using Files = std::optional<std::vector<std::string>>;

// Checks what becomes of file URLs after the delegate receives them. A file either reaches the
// presented share-in screen or stays in the delegate's list with openShareFileView set, until that
// list is handed back to the delegate. The share-in screen is a shared object, so tests that hand
// over several files in turn dismiss it in between, unless they want the files to join one list.
class HandedOverFilesTest : public URLEntryFixture {};

TEST_F(HandedOverFilesTest, AFileWaitsForTheLockScreenOrTheGuideAndIsShownOtherwise) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto store = PXDData::sharedInstance();
  const double now = ns::Date::date().timeIntervalSince1970();
  // One row describes the state in which a file arrives: whether a lock pattern is set, how long
  // ago the application was last used, whether the guide is on screen and which step it has
  // reached. The last field tells if the file has to wait.
  struct Case {
    const char* name;
    bool pattern;
    double secondsAway;
    bool guiding;
    std::int64_t guideStep;
    bool waits;
  };
  // Rows two and three put the limit for the lock screen between 30 and 120 seconds, and row four
  // shows that time away does not matter without a pattern. The guide rows have no pattern, so the
  // guide alone makes them wait: either it is on screen, or its step is 4 instead of 5.
  const std::vector<Case> cases{
      {"nothing in the way", false, 120, false, 5, false},
      {"a pattern, away for two minutes", true, 120, false, 5, true},
      {"a pattern, away for half a minute", true, 30, false, 5, false},
      {"no pattern, away for two minutes", false, 120, false, 5, false},
      {"the guide on screen", false, 0, true, 5, true},
      {"the guide not finished", false, 0, false, 4, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing no value removes the pattern an earlier row has saved.
    PXDGXLockPassword::saveLockPassword(c.pattern ? std::optional<std::string>("0147") : std::nullopt);
    store->setSLastHandleTimePasswordLock(ns::Value(now - c.secondsAway));
    store->setIsGuidingFunction(c.guiding);
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(c.guideStep, "GuideFunction");
    // What a waiting row left in the delegate is cleared, since the expected list below holds this
    // row's file alone.
    delegate->setOpenShareFileView(false);
    delegate->sharedUrlAry().clear();

    // The counter gives f1.txt, f2.txt and so on, so a URL left over from an earlier row cannot
    // pass for the current one.
    const std::string file = putFile(inbox(), "f" + std::to_string(++n) + ".txt");
    open(file);
    auto shown = presentedShareInScreen(*delegate);
    EXPECT_EQ(delegate->openShareFileView(), c.waits);
    if (c.waits) {
      EXPECT_FALSE(shown);
      EXPECT_EQ(delegate->sharedUrlAry(), std::vector<std::string>{file});
    } else {
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->sharedUrlAry(), Files({file}));
      // The screen has to be closed before the next row: while it is shown, a new file joins its
      // list, and the next row expects a list of one.
      shown->navigationController()->dismissViewControllerAnimated_completion(false, {});
      settle();
    }
  }
}

TEST_F(HandedOverFilesTest, AWaitingListIsShownWhenTheLockScreenOrGuideHandsItBack) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // Step 2 leaves the guide unfinished, which makes the file opened next wait.
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(2, "GuideFunction");
  const std::string file = putFile(inbox(), "later.docx");
  open(file);
  ASSERT_TRUE(delegate->openShareFileView());
  EXPECT_FALSE(presentedShareInScreen(*delegate));

  // What the end of the guide does with the waiting list.
  delegate->newVersionCreatThirdUploadViewInAppDelegate(delegate->sharedUrlAry());
  settle();
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrlAry(), Files({file}));
  auto navigation = shown->navigationController();
  // The presentation asks for full screen and still carries a preferred size of 400 by 550.
  EXPECT_EQ(navigation->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
  EXPECT_EQ(navigation->preferredContentSize().width, 400);
  EXPECT_EQ(navigation->preferredContentSize().height, 550);
}

TEST_F(HandedOverFilesTest, FilesArrivingWhileTheShareInScreenIsShownJoinItsList) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  const std::string first = putFile(inbox(), "one.pdf");
  open(first);
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  auto navigation = shown->navigationController();

  const std::string second = putFile(inbox(), "two.pdf");
  open(second);
  // The same file again, and a list from the lock screen or the guide.
  open(second);
  const std::string third = putFile(groupContainer() + "/Shared", "three.png");
  // This file comes from the group container and arrives by the list method instead of an opened
  // URL, so both sources and both ways end in one list.
  delegate->newVersionCreatThirdUploadViewInAppDelegate(std::vector<std::string>{third});
  settle();

  EXPECT_EQ(presentedShareInScreen(*delegate), shown);
  EXPECT_EQ(shown->navigationController(), navigation) << "no second presentation";
  EXPECT_FALSE(navigation->presentedViewController());
  // Four hand-overs give three entries in order of arrival, because the repeated second file is
  // dropped.
  EXPECT_EQ(shown->sharedUrlAry(), Files({first, second, third}));
  for (const auto& file : {first, second, third}) EXPECT_TRUE(std::filesystem::exists(pathOf(file))) << file;
  EXPECT_FALSE(delegate->openShareFileView());
}

TEST_F(HandedOverFilesTest, RebuildingTheInterfaceClosesTheShareInScreenAndDeletesOnlyItsReceivedFiles) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  const std::string received = putFile(inbox(), "gone.pdf");
  open(received);
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  auto navigation = shown->navigationController();
  // A listed path outside the Inbox and the container is never deleted.
  const std::string bystander = putFile(ns::Sandbox::documentsDirectory(), "Data.bak");
  // As text this path begins with the Inbox folder, but it resolves to the bystander file one
  // level up. A plain comparison of prefixes would take it for a received file and delete it.
  const std::string climbing = "file://" + inbox() + "/../Data.bak";
  // The list is set on the screen directly, so these paths skip the check made at hand-over and
  // reach the clean-up.
  shown->setSharedUrlAry(std::vector<std::string>{received, bystander, climbing});
  shown->setUploadPathID("gns://folder");

  delegate->newVersionInitAppCurrentInterface();
  settle();
  EXPECT_FALSE(presentedShareInScreen(*delegate));
  EXPECT_FALSE(shown->isAppear());
  EXPECT_FALSE(navigation->presentingViewController());
  EXPECT_FALSE(std::filesystem::exists(pathOf(received)));
  EXPECT_TRUE(std::filesystem::exists(pathOf(bystander)));
  EXPECT_FALSE(shown->uploadPathID());
  // An absent list and an empty one are both accepted as cleared.
  EXPECT_TRUE(shown->sharedUrlAry().value_or(std::vector<std::string>{}).empty());

  // The next hand-over shows the screen again with its own file only.
  const std::string next = putFile(inbox(), "next.pdf");
  // The screen object is shared and is used again, so anything left in its list would show up here
  // beside the new file.
  open(next);
  shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrlAry(), Files({next}));
  EXPECT_TRUE(std::filesystem::exists(pathOf(next)));
}

TEST_F(HandedOverFilesTest, OnlyFilesInsideTheInboxOrTheGroupContainerAreTaken) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // The file really exists, so a refusal comes from its place and not from a missing file.
  const std::string outside = putFile(ns::Sandbox::documentsDirectory() + "/private", "secret.db");
  struct Case {
    const char* name;
    std::string url;
    bool taken;
  };
  // The climbing row resolves to the existing file in the private folder, and the Inbox row with
  // its trailing slash names a folder and no file in it. Both begin with the permitted folder, so
  // they tell a check on the resolved path from one on the text.
  const std::vector<Case> cases{
      {"the Inbox", putFile(inbox(), "in.pdf"), true},
      {"the group container", putFile(groupContainer() + "/Shared", "in.png"), true},
      {"the documents folder", outside, false},
      {"climbing out of the Inbox", "file://" + inbox() + "/../private/secret.db", false},
      {"the Inbox folder itself", "file://" + inbox() + "/", false},
      {"a web address", "https://127.0.0.1/a.pdf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The delegate's method is called directly, which tests its own choice of files apart from the
    // sorting of opened URLs.
    delegate->newVersionHandleFileWithSharedFromThirdApp(std::vector<std::string>{c.url});
    settle();
    auto shown = presentedShareInScreen(*delegate);
    EXPECT_EQ(bool(shown), c.taken);
    if (shown) {
      EXPECT_EQ(shown->sharedUrlAry(), Files({c.url}));
      shown->navigationController()->dismissViewControllerAnimated_completion(false, {});
      settle();
    }
  }
  // A list keeps what it may take.
  const std::string inside = putFile(inbox(), "kept.pdf");
  // The refused file comes first and does not spoil the rest of the list.
  delegate->newVersionHandleFileWithSharedFromThirdApp(std::vector<std::string>{outside, inside});
  settle();
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrlAry(), Files({inside}));
}

// The share extension's URL carries no file names. The list and the flag travel in the user
// defaults of the App Group, and the files lie in its container, so both have to be written before
// the URL is opened.
class ShareExtensionTest : public URLEntryFixture {
 protected:
  // What the extension does: copies into the container, lists, flags.
  std::vector<std::string> extensionShares(const std::vector<std::string>& names) {
    std::vector<std::string> urls;
    ns::Array list;
    for (const auto& name : names) {
      urls.push_back(putFile(groupContainer() + "/Shared", name));
      list.emplace_back(urls.back());
    }
    auto group = ns::UserDefaults::initWithSuiteName(kGroup);
    group->setObject_forKey(list, "shareImageDataArray");
    group->setBool_forKey(true, "newShare");
    return urls;
  }
  // The flag is read from the suite at each call, so a check sees what the application has written
  // since.
  static bool newShare() { return ns::UserDefaults::initWithSuiteName(kGroup)->boolForKey("newShare"); }
};

TEST_F(ShareExtensionTest, SignedInTheFilesGoToTheShareInScreen) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto urls = extensionShares({"a.jpg", "b.mov"});
  open("CorvaneOpenUrl://ShareEx");
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrlAry(), Files(urls));
  // Taking the list lowers the flag, so the same files are not taken twice.
  EXPECT_FALSE(newShare());
}

TEST_F(ShareExtensionTest, SignedOutNothingIsShownAndTheNextHandOverDeletesThoseFiles) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  auto urls = extensionShares({"a.jpg", "b.mov"});
  open("CorvaneOpenUrl://ShareEx");
  EXPECT_FALSE(presentedShareInScreen(*delegate));
  EXPECT_TRUE(newShare()) << "the list stays for a signed-in hand-over";
  // The signed-out application notes the files under a key in its own defaults. That note is what
  // the next hand-over deletes by, so the files themselves are still there at this point.
  auto kept = ns::UserDefaults::standardUserDefaults()->arrayForKey("oldShareImageDataArray");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 2u);
  for (const auto& url : urls) EXPECT_TRUE(std::filesystem::exists(pathOf(url)));

  // A listed path outside the container is never deleted.
  const std::string bystander = putFile(ns::Sandbox::documentsDirectory(), "Data.bak");
  // The note is extended with a file outside the container and with a path that starts in the
  // container and climbs two levels out of it.
  ns::Array list = *kept;
  list.emplace_back(bystander);
  list.emplace_back(std::string("file://") + groupContainer() + "/../../Documents/Data.bak");
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(list, "oldShareImageDataArray");

  PXDData::sharedInstance()->setSFlagIsLogin(true);
  // The new share overwrites the extension's list with c.pdf alone, so a.jpg and b.mov are now
  // named just in the old note.
  auto fresh = extensionShares({"c.pdf"});
  open("CorvaneOpenUrl://ShareEx");
  // The noted files are gone, the bystander remains and the note is removed, so the deletion is
  // not repeated. The screen shows the new share alone.
  for (const auto& url : urls) EXPECT_FALSE(std::filesystem::exists(pathOf(url)));
  EXPECT_TRUE(std::filesystem::exists(pathOf(bystander)));
  EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->objectForKey("oldShareImageDataArray").isNil());
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrlAry(), Files(fresh));
}

}  // namespace
}  // namespace urlentry
