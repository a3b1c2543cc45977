// A name the server gives, in every place the code lists, as the screen
// draws it: each place's own screen is brought up with the name and the
// drawn screen read, which holds the name on its one line (its separators
// written out, or the line breaks dropped where the place drops them) and
// none of them raw. A listed name too long to keep is cut by characters.
#include "tests/PXDController/commentsandmessages/MetadataScreenFixture.h"

#include <fstream>
#include <functional>
#include <map>

#include "PXDController/PXD_CommentModule/PXDCommentViewController.h"
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageNotificationController.h"
#include "PXDController/PXD_PlayerModule/PXDAVPlayerView.h"
#include "PXDController/PXD_PlayerModule/PXDPlayerScreens.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDQRcodeShareViewController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDSharelnternalLinkCell.h"
#include "common/helpers/NameTexts.h"
#include "common/router/ModuleRouter.h"
#include "common/sharing/VisitorPickingViews.h"
#include "common/store/TreeMerge.h"
#include "common/transfer/DownloadSteps.h"
#include "common/views/MyDefineView.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Screen.h"
#include "tests/common/NameQuotingError.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"

namespace metadatascreens {
namespace {

using nametexts::Place;

// A line feed, a line separator, a tab and a direction override.
const std::string kName = "Zed\nX\u2028Y\tZ\u202Eend";

class NamesOnScreen : public MetadataScreenFixture {
 protected:
  static std::string drawn() {
    ui::Automation::finishAnimations();
    return ui::Automation::screenTree();
  }
  // An empty screen pushed, to put the place's own views on.
  std::shared_ptr<ui::View> emptyScreen() { return push(std::make_shared<ui::ViewController>())->view(); }
  // The error table's row quoting the request's "name" in an alert or a
  // notice, carried out by the generation's performer.
  static void quoteInTheErrorTable(bool notice) {
    const auto error = nametest::nameQuotingError(kName, notice);
    ErrorChecker(error.table, PXDDataErrorPerformer::sharedPerformer()).check(error.answer);
    // Shown from the main queue; a notice goes after its seconds.
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // Each place's own screen with the name on it: the drawn screens.
  std::map<Place, std::function<std::vector<std::string>()>> placesOnScreen() {
    return {
        {Place::ScreenTitle,
         [this] {
           push(PXDCommentViewController::initWithDocName_gns(kName, library()));
           return std::vector<std::string>{drawn()};
         }},
        {Place::PlayerTitle,
         [this] {
           std::vector<std::string> screens;
           auto online = PXDAVPlayerView::initWithFrame(ui::Screen::mainScreen().bounds());
           online->setVideoTitle(kName);
           emptyScreen()->addSubview(online);
           online->adjustLayoutsubViews();
           screens.push_back(drawn());
           online->removeFromSuperview();
           const std::string file = media_.file("clip.mp4");
           std::ofstream(file, std::ios::binary) << "not a media";
           auto local = std::dynamic_pointer_cast<PXDVLCPlayController>(ModuleRouter::sharedInstance().Action_PXDVLCPlayController());
           EXPECT_TRUE(local);
           if (!local) return screens;
           local->setValue_forKey(ns::Value(ns::URL::fileURLWithPath(file).absoluteString()), "url");
           local->setValue_forKey(ns::Value(kName), "videoTitle");
           local->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
           stack->presentViewController_animated_completion(local, false, nullptr);
           idle();
           screens.push_back(drawn());
           stack->dismissViewControllerAnimated_completion(false, nullptr);
           idle();
           return screens;
         }},
        {Place::ListedRow,
         [this] {
           auto view = emptyScreen();
           auto context = store->coreDataOperator()->managedObjectContext();
           auto row = PXDCategoryCell::initWithObject_stateFlag(treerecords::node(context, "gns://L/n", kName, 5, nullptr),
                                                                PXDCategoryCell::identifier());
           row->setFrame(ui::RectMake(0, 100, 375, 70));
           view->addSubview(row);
           return std::vector<std::string>{drawn()};
         }},
        {Place::VisitorRow,
         [this] {
           // The picker's search and tree rows and the chosen visitor's card
           // on the internal-link screen, each on the screen alone.
           auto view = emptyScreen();
           std::vector<std::string> screens;
           const auto alone = [&](const std::shared_ptr<ui::View>& cell) {
             cell->setFrame(ui::RectMake(0, 100, 375, 200));
             view->addSubview(cell);
             cell->layoutSubviews();
             screens.push_back(drawn());
             cell->removeFromSuperview();
           };
           const ns::Value found(ns::Dictionary{{"name", kName}, {"account", kName}});
           alone(VisitorPickingViews::searchResultCell(found, "部门", 320));
           VisitorPickingViews::TreeRow treeRow;
           treeRow.entry = &found;
           treeRow.user = true;
           treeRow.width = 320;
           alone(VisitorPickingViews::treeCell(treeRow, nullptr));
           auto card = PXDSharelnternalLinkCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
           card->setTempDic(InternalLinkRules::fallbackTemplate());
           card->setModel(PXDShareInternalLinkModel::linkModelWithDict(ns::Dictionary{
               {"isOwner", 0}, {"accessorid", "u-9"}, {"name", "Org/Team/" + kName}, {"inheritpath", ""}, {"time", -1}}));
           alone(card);
           return screens;
         }},
        {Place::MessageRow,
         [this] {
           corvane::test::OrgMessage m;
           m.type = 1;
           m.time = 1'700'000'000'000'000;
           m.sender = kName;
           m.accessorName = "alice";
           m.url = "Alice/a.txt";
           org().addMessage(userId("alice"), m);
           push(PXDMessageNotificationController::initWithNotificationDictionary(std::nullopt));
           return std::vector<std::string>{drawn()};
         }},
        {Place::ShareText,
         [this] {
           auto context = store->coreDataOperator()->managedObjectContext();
           push(PXDQRcodeShareViewController::initWithDocRelation_linkString(
               treerecords::node(context, "gns://L/q", kName, 5, nullptr), "https://127.0.0.1:9124/#/link/9F8E"));
           return std::vector<std::string>{drawn()};
         }},
        {Place::Alert,
         [this] {
           emptyScreen();
           quoteInTheErrorTable(false);
           std::vector<std::string> screens{drawn()};
           PXDSingleAlertView::sharedAlertView()->dismiss();
           idle();
           return screens;
         }},
        {Place::Toast,
         [this] {
           emptyScreen();
           // The program's notice box, in place of the fixture's record of notices.
           MyDefineViewCore::installNoticePresenters();
           quoteInTheErrorTable(true);
           std::vector<std::string> screens{drawn()};
           // The box goes after its seconds.
           ns::Clock::advance(4);
           idle();
           return screens;
         }},
        {Place::SameNameNotice,
         [this] {
           emptyScreen();
           // The program's notice box, in place of the fixture's record of notices.
           MyDefineViewCore::installNoticePresenters();
           store->createSameNameAlertViewWithTitle_oriName_currentName("", kName, kName);
           ns::RunLoop::main().drain();
           ui::Automation::settle();
           std::vector<std::string> screens{drawn()};
           // The notice goes after its seconds.
           ns::Clock::advance(4);
           idle();
           return screens;
         }},
        {Place::CommentPrompt,
         [this] {
           org().addComment(library(), userId("zed"), "hello", "", 1'600'000'000'000'000);
           auto screen = push(PXDCommentViewController::initWithDocName_gns("Alice", library()));
           ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
           idle();
           return std::vector<std::string>{drawn()};
         }},
        {Place::CommentRow,
         [this] {
           org().addComment(library(), userId("zed"), "hello", "", 1'600'000'000'000'000);
           push(PXDCommentViewController::initWithDocName_gns("Alice", library()));
           return std::vector<std::string>{drawn()};
         }},
    };
  }

  corvane::test::TempDir media_;
};

TEST_F(NamesOnScreen, EveryPlaceDrawsAServerNameOnItsOneLine) {
  org().addUser("zed", kName, "secret");
  const auto places = placesOnScreen();
  for (const Place place : nametexts::everyPlace()) {
    SCOPED_TRACE(std::string(nametexts::placeName(place)));
    const auto own = places.find(place);
    ASSERT_NE(own, places.end()) << "a place without its screen here";
    const std::string shown = nametexts::shown(place, kName);
    // Written out, or (the players) the line break dropped.
    EXPECT_NE(shown.find(place == Place::PlayerTitle ? "ZedX<U+2028>" : "Zed<U+000A>X<U+2028>"), std::string::npos);
    for (const std::string& screen : own->second()) {
      EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
      for (const char* raw : {"\u2028", "\u202E", "\t", "Zed\n", "Zed\\n"})
        EXPECT_EQ(screen.find(raw), std::string::npos) << testing::PrintToString(std::string(raw)) << "\n" << screen;
    }
  }
}

// A listed name longer than any path the device keeps is cut to that many
// characters, not bytes, its extension kept: a Chinese name keeps far more
// than a third of them.
TEST_F(NamesOnScreen, AnOverlongListedNameIsCutByCharacters) {
  std::string name;
  for (int i = 0; i < 3000; ++i) name += "报";
  name += ".docx";
  const auto kept = TreeMerge::shownNameOf(ns::Value(name));
  ASSERT_TRUE(kept);
  auto context = store->coreDataOperator()->managedObjectContext();
  auto row = PXDCategoryCell::initWithObject_stateFlag(treerecords::node(context, "gns://L/long", *kept, 5, nullptr),
                                                       PXDCategoryCell::identifier());
  row->setFrame(ui::RectMake(0, 100, 375, 70));
  emptyScreen()->addSubview(row);
  const std::string screen = drawn();
  const std::string text = row->mainTextLabel()->text();
  EXPECT_NE(screen.find(text), std::string::npos) << "the row draws the kept name";
  EXPECT_EQ(ns::utf16Length(text), DownloadSteps::kLongestCachePathCount);
  EXPECT_TRUE(text.ends_with(".docx"));
  EXPECT_NE(text.find("…"), std::string::npos);
}

}  // namespace
}  // namespace metadatascreens
