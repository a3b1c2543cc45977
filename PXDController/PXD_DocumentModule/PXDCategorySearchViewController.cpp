// The search screen: its bars, the modes and the scope, typed text and the
// Search key, the two link lookups, the no-result view, the overlay, the
// favourites' paths and closing. The searches are in +Search.cpp, the list in
// +Table.cpp.
#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"

#include "common/request/AnswerReading.h"
#include "common/screens/ExternalLinkPageScreen.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/AppServices.h"
#include "common/views/DetailNavigationController.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/helpers/SpaceOnlyText.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "common/browser/NoSearchResultView.h"
#include "common/browser/SearchPages.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/recycle/PXDFavoriteListRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

namespace {

const ui::Color kSearchBarGrey{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};

std::string searchText(std::string_view key) { return pxddocument::localized(key); }

double searchStatusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

// A missing reachability object counts as offline, so callers stop rather than send a request on
// an unknown state.
bool searchOffline() {
  auto reachability = kit::Reachability::reachabilityForInternetConnection();
  return !reachability || reachability->currentReachabilityStatus() == kit::kNetworkNotReachable;
}

// The mode buttons' titles and the field's placeholders, by mode.
constexpr const char* kSearchModeTitles[] = {"关键字", "文档标签", "SharedLink", "HTTPLink"};
// Both arrays are indexed by mode, and the buttons get their titles and tags from the same index.
// Reordering one means reordering the other, the button list in createCategoryView() and the mode
// constants.
constexpr const char* kSearchPlaceholders[] = {"搜索关键字", "搜索文档标签", "搜索SharedLink", "搜索HTTPLink"};

}  // namespace

// The screen must be owned by a shared pointer, because its methods pass themselves on through
// sharedAs().
std::shared_ptr<PXDCategorySearchViewController> PXDCategorySearchViewController::init() {
  return std::make_shared<PXDCategorySearchViewController>();
}

// The parent gives the current-folder scope its id. The key is put into the field by viewDidLoad()
// when the screen is opened for entry type "propertyController".
std::shared_ptr<PXDCategorySearchViewController> PXDCategorySearchViewController::initWithParent_searchKey(
    std::shared_ptr<DocRelation> parent, std::string searchKey) {
  auto screen = init();
  screen->parentDoc_ = std::move(parent);
  screen->searchKey_ = std::move(searchKey);
  return screen;
}

void PXDCategorySearchViewController::setValue_forKey(const ns::Value& value, std::string_view key) {
  // Just "entryType" is taken, and a value that is no string clears it. It has to be set before
  // the view loads, as viewDidLoad() and createSearchBar() read it.
  if (key == "entryType") entryType_ = value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

// Any key but "entryType", and an entry type that was not set, gives an empty value.
ns::Value PXDCategorySearchViewController::valueForKey(std::string_view key) const {
  if (key == "entryType") return entryType_ ? ns::Value(*entryType_) : ns::Value();
  return {};
}

double PXDCategorySearchViewController::listWidth() const { return browser::searchListWidth(kPadListWidth); }

// Works before the field has been built, when it gives an empty text.
std::string PXDCategorySearchViewController::fieldText() const {
  return searchTextField_ ? searchTextField_->text() : std::string();
}

// The leading colons pick the free function of the same name; without them this method would call
// itself.
bool PXDCategorySearchViewController::isMadeOfSpace(const std::string& text) { return ::isMadeOfSpace(text); }

// ---------------------------------------------------------------- building

void PXDCategorySearchViewController::viewDidLoad() {
  // The order below matters: the footer exists before the table it is attached to, and both bars
  // exist before a preset search uses their field, buttons and scope control.
  PXDTableViewController::viewDidLoad();
  auto self = sharedAs<PXDCategorySearchViewController>();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  view()->setBackgroundColor(ui::Color::whiteColor());
  openLabelIndexPathArray_.clear();
  taskCount_ = 0;

  refreshFooter_ = kit::RefreshAutoStateFooter::footerWithRefreshingTarget_refreshingAction(
      self, &PXDCategorySearchViewController::loadMoreData, "loadMoreData:");
  refreshFooter_->setTitle_forState(searchText("正在加载更多"), kit::RefreshState::Refreshing);
  refreshFooter_->setTitle_forState("", kit::RefreshState::Idle);
  refreshFooter_->setTitle_forState("", kit::RefreshState::NoMoreData);
  // Starts without more data, so that an empty list does not ask for pages. The refresh after the
  // first hits lifts this.
  refreshFooter_->endRefreshingWithNoMoreData();
  collectPathAry_.clear();
  setAutomaticallyAdjustsScrollViewInsets(false);

  const double W = listWidth();
  // The 88 is the height of the two strips under the search bar, 44 for the modes and 44 for the
  // scope. With a status bar of 20, the table begins at 108 plus kBarHeight and takes the rest of
  // the screen.
  const double top = searchStatusBarHeight() + kBarHeight + 88;
  tableView_ = ui::TableView::create(ui::RectMake(0, top, W, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  kit::setRefreshFooter(*tableView_, refreshFooter_);
  // An empty footer view stops a plain table from drawing separator lines below its last row.
  tableView_->setTableFooterView(ui::View::create());
  searchResult_.clear();
  view()->addSubview(tableView_);

  createSearchBar();
  createCategoryView();

  // Opened for a tag from that entry, the screen goes through the same steps as a user would:
  // choose the tag mode, fill in the text, press Search.
  if (entryType_ == std::optional<std::string>("propertyController")) {
    // This button is not shown anywhere. clickCategoryButton() needs just its tag to learn the
    // mode, here the one for document tags.
    auto tagButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    tagButton->setTag(kCategoryButtonTagBase + kModeLabel);
    clickCategoryButton(tagButton);
    // Set after the mode was chosen, because clickCategoryButton() empties the field.
    searchTextField_->setText(searchKey_);
    // Typing hides the hint through textFieldChanged(); for a text put in from code it is hidden
    // here.
    searchLabel_->setHidden(true);
    // Leads to startSearchFromLabel(), so the hits for the tag are listed without going through
    // suggestions.
    textFieldShouldReturn(*searchTextField_);
  }
  searchLabelKey_ = fieldText();
}

void PXDCategorySearchViewController::createSearchBar() {
  paging_.restart();
  // A serial queue starts its blocks one after another in the order they were added. It has to
  // exist before a search can be sent, including the preset one in viewDidLoad().
  searchQueue_ = ns::DispatchQueue::serial("PXDCategorySearchViewController.search");
  auto self = sharedAs<PXDCategorySearchViewController>();
  const double W = listWidth();
  const double S = searchStatusBarHeight();

  auto strip = ui::View::create(ui::RectMake(0, 0, W, 20));
  strip->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(strip);

  auto bar = ui::View::create(ui::RectMake(0, S, W, kBarHeight));
  bar->setBackgroundColor(kSearchBarGrey);

  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelButton_->setFrame(ui::RectMake(W - 49, 0, 49, kBarHeight));
  cancelButton_->setTitle_forState(searchText("取消"), ui::ControlState::Normal);
  cancelButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  cancelButton_->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  cancelButton_->setTitleColor_forState(PXDMainColor(), ui::ControlState::Normal);
  cancelButton_->addTarget_action_forControlEvents(self, &PXDCategorySearchViewController::cancelButtonClicked,
                                                   ui::ControlEvents::TouchUpInside, "cancelButtonClicked:");

  auto magnifier = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, 30, 30));
  magnifier->setImage(imageForScreenScale("搜索"));
  magnifier->setContentMode(ui::ContentMode::Center);
  // The field leaves room for the cancel button: at a width of 375 it runs from 10 to 316, and the
  // button from 326 to 375.
  searchTextField_ = ui::TextField::create(ui::RectMake(10, 7, W - 69, 30));
  searchTextField_->layer().cornerRadius = 5;
  searchTextField_->setClipsToBounds(true);
  searchTextField_->setFont(ui::Font::systemFontOfSize(14));
  searchTextField_->setBackgroundColor(ui::Color::whiteColor());
  searchTextField_->setLeftView(magnifier);
  searchTextField_->setLeftViewMode(ui::TextFieldViewMode::Always);
  searchTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
  // Keeps the Search key disabled while the field is empty. A text of spaces still gets through
  // and is caught in textFieldShouldReturn().
  searchTextField_->traits().enablesReturnKeyAutomatically = true;
  searchTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  const std::string placeholder = searchText(kSearchPlaceholders[kModeKeyword]);
  searchTextField_->setPlaceholder(placeholder);
  ui::TextAttributes grey;
  grey.foregroundColor = ui::Color{153 / 255.0, 153 / 255.0, 153 / 255.0, 1};
  // Taken from the field, so the placeholder matches the typed text; the field's font must be set
  // before this.
  grey.font = searchTextField_->font();
  searchTextField_->setAttributedPlaceholder(ui::AttributedString(placeholder, grey));
  // Calls textFieldChanged() on each edit, which in keyword mode starts a search and in tag mode
  // asks for suggestions.
  searchTextField_->addTarget_action_forControlEvents(self, &PXDCategorySearchViewController::textFieldChanged,
                                                      ui::ControlEvents::EditingChanged, "textFieldChanged:");
  bar->addSubview(searchTextField_);
  bar->addSubview(cancelButton_);
  view()->addSubview(bar);

  // The preset search needs no typing, so the keyboard stays down for it.
  if (entryType_ == std::optional<std::string>("propertyController")) return;
  std::weak_ptr<PXDCategorySearchViewController> weak = self;
  // The keyboard comes up 0.3 seconds later; the weak pointer covers a screen that was closed by
  // then.
  ns::DispatchQueue::main()->after(0.3, [weak] {
    if (auto screen = weak.lock()) screen->searchTextField_->becomeFirstResponder();
  });
}

void PXDCategorySearchViewController::createCategoryView() {
  auto self = sharedAs<PXDCategorySearchViewController>();
  const double W = listWidth();
  const double S = searchStatusBarHeight();
  const ui::Color main = PXDMainColor();

  categoryView_ = ui::View::create(ui::RectMake(0, S + kBarHeight, W, 44));
  categoryView_->setBackgroundColor(kSearchBarGrey);
  // Points at the member buttons so that the loop below can fill them. Their order must be that of
  // the modes, as button i gets title i and tag kCategoryButtonTagBase + i.
  std::shared_ptr<ui::Button>* buttons[] = {&keyButton_, &documentLabelButton_, &internalLinkButton_,
                                            &externalLinkButton_};
  const ui::FontPtr font = ui::Font::systemFontOfSize(15);
  // Takes off 3 for the lines between four buttons. At a width of 375 each button is 93 wide, and
  // button 1 starts at 93.75, just after the line at 93.
  const double buttonWidth = (W - 3) / 4;
  double tallest = 0;
  for (const char* title : kSearchModeTitles) {
    ui::TextStyle style;
    style.font = font;
    // Measured at the button's width without a height limit, so a title that wraps in some
    // language counts with all its lines.
    tallest = std::max(tallest, ui::boundingRectWithSize(searchText(title), {buttonWidth, ui::kTextUnlimited}, style).height);
  }
  for (std::int64_t i = 0; i < 4; ++i) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(ui::RectMake(static_cast<double>(i) * W / 4, 0, buttonWidth, 44));
    button->setTag(kCategoryButtonTagBase + i);
    button->setTitle_forState(searchText(kSearchModeTitles[i]), ui::ControlState::Normal);
    button->titleLabel()->setFont(font);
    // Zero means no limit on lines, so a long title wraps instead of being cut off.
    button->titleLabel()->setNumberOfLines(0);
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
    button->setTitleColor_forState(main, ui::ControlState::Selected);
    button->addTarget_action_forControlEvents(self, &PXDCategorySearchViewController::clickCategoryButton,
                                              ui::ControlEvents::TouchUpInside, "clickCategoryButton:");
    categoryView_->addSubview(button);
    // Each line is 4 taller than the tallest title and centred in the strip: for a title height of
    // 18 it is 22 high and starts at 11.
    auto line = ui::View::create(
        ui::RectMake(static_cast<double>(i) * W / 4 + buttonWidth, (44 - (tallest + 4)) / 2, 1, tallest + 4));
    line->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));
    categoryView_->addSubview(line);
    *buttons[i] = button;
  }
  // Matches the keyword placeholder that createSearchBar() put into the field.
  keyButton_->setSelected(true);
  view()->addSubview(categoryView_);

  // Lies right under the mode strip; the two together make up the 88 that viewDidLoad() leaves
  // above the table.
  segmentView_ = ui::View::create(ui::RectMake(0, S + kBarHeight + 44, W, 44));
  segmentView_->setBackgroundColor(ui::Color::whiteColor());
  // The order matters: rangeForScope() takes index 0 for the current folder.
  segmentControl_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{searchText("当前目录"), searchText("所有目录")});
  segmentControl_->setFrame(ui::RectMake(30, 7, W - 60, 30));
  segmentControl_->setSelectedSegmentIndex(0);
  segmentControl_->setTintColor(main);
  segmentControl_->layer().cornerRadius = 5;
  segmentControl_->layer().borderWidth = 1;
  segmentControl_->layer().borderColor = main;
  ui::TextAttributes normal, selected;
  normal.font = selected.font = ui::Font::systemFontOfSize(13);
  normal.foregroundColor = ui::Color::blackColor();
  selected.foregroundColor = ui::Color::whiteColor();
  segmentControl_->setTitleTextAttributes_forState(normal, ui::ControlState::Normal);
  segmentControl_->setTitleTextAttributes_forState(selected, ui::ControlState::Selected);
  segmentControl_->addTarget_action_forControlEvents(self, &PXDCategorySearchViewController::segmentValueChanged,
                                                     ui::ControlEvents::ValueChanged, "segmentValueChanged:");
  segmentView_->addSubview(segmentControl_);
  view()->addSubview(segmentView_);

  // The hint starts 15 below the table's top edge and is added after the table, so it lies over
  // the empty list.
  searchLabel_ = ui::Label::create(ui::RectMake(0, S + kBarHeight + 103, W, 50));
  searchLabel_->setText(searchText("搜索指定的内容"));
  searchLabel_->setTextAlignment(ui::TextAlignment::Center);
  searchLabel_->setFont(ui::Font::systemFontOfSize(17));
  searchLabel_->setTextColor(ui::Color::colorWithWhite_alpha(0.7, 1));
  view()->addSubview(searchLabel_);
}

// ---------------------------------------------------------------- appearing

void PXDCategorySearchViewController::viewWillAppear(bool animated) {
  PXDTableViewController::viewWillAppear(animated);
  if (auto stack = navigationController()) {
    if (auto pop = stack->interactivePopGestureRecognizer()) {
      // With the navigation bar hidden, UIKit's back swipe does not work by default. Becoming its
      // delegate brings it back, and gestureRecognizerShouldBegin() decides when it may start.
      pop->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<PXDCategorySearchViewController>()));
      pop->setEnabled(true);
    }
  }
  if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
  // Asked at each appearance, since favourites may have changed while another screen was on top.
  sendListFavoriteRequest();
}

void PXDCategorySearchViewController::viewWillDisappear(bool animated) {
  PXDTableViewController::viewWillDisappear(animated);
}

void PXDCategorySearchViewController::didReceiveMemoryWarning() { PXDTableViewController::didReceiveMemoryWarning(); }

void PXDCategorySearchViewController::sendListFavoriteRequest() {
  // Offline, the user is told and no request is made; the paths already known stay.
  if (searchOffline()) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  auto request = std::make_shared<PXDFavoriteListRequest>();
  auto built = request->sendRequestNativeSync();
  if (!built) return;
  // Held weakly, unlike in the searches: the list is of no use to a closed screen, so the request
  // does not keep it alive.
  std::weak_ptr<PXDCategorySearchViewController> weak = sharedAs<PXDCategorySearchViewController>();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Only a 200's list marks the hits; anything else the check tells.
        const TransferAnswers::Reading reading =
            TransferAnswers::read(PXDTransferAnswers::table().row(TransferAnswers::kFavouriteList),
                                  PXDRequestOutcome{data, response, error}, [&request](const RequestOutcome& failed) {
                                    request->checkDataException_withResponse_withError(failed.data, failed.response,
                                                                                       failed.error);
                                  });
        if (!reading.succeeded()) return;
        std::vector<std::string> paths;
        // Rows that are no dictionary or have no string as path are passed over, so one odd row
        // does not lose the rest.
        if (auto rows = RequestAnswer::rowListAnswer(data))
          for (const ns::Value& item : *rows)
            if (item.isDictionary())
              if (const ns::Value* path = item.dictionary().find("path"); path && path->isString())
                paths.push_back(path->string());
        // The paths are collected on the handler's thread but added on the main queue, because the
        // table code reads collectPathAry_ there.
        ns::DispatchQueue::main()->async([weak, paths] {
          if (auto screen = weak.lock())
            screen->collectPathAry_.insert(screen->collectPathAry_.end(), paths.begin(), paths.end());
        });
      });
}

// ---------------------------------------------------------------- modes and scope

void PXDCategorySearchViewController::clearListAndReload() {
  // Both arrays are emptied before the reload, whichever of them is on show, so the table is not
  // asked for rows that are gone. The no-result view goes as well, as it belongs to the earlier
  // search.
  searchResult_.clear();
  labelArray_.clear();
  setNoSearchResultReplacementString(false);
  if (tableView_) tableView_->reloadData();
}

void PXDCategorySearchViewController::clickCategoryButton(const std::shared_ptr<ui::Button>& sender) {
  clearListAndReload();
  openLabelIndexPathArray_.clear();
  if (tableView_) tableView_->reloadData();
  const std::int64_t tag = sender ? sender->tag() : 0;
  // The tag is the base plus the mode, so taking the base off gives the index into the
  // placeholders.
  const std::int64_t mode = tag - kCategoryButtonTagBase;
  // A tag that stands for no mode leaves the current one in force, though the lists are already
  // empty by now.
  if (mode < kModeKeyword || mode > kModeExternalLink) return;
  indexCategory_ = mode;
  // Keyword and tag searches share one position, so the new mode must not go on from the other
  // one's page.
  if (mode == kModeKeyword || mode == kModeLabel) paging_.restart();
  searchTextField_->setText("");
  const std::string placeholder = searchText(kSearchPlaceholders[mode]);
  searchTextField_->setPlaceholder(placeholder);
  ui::TextAttributes grey;
  grey.foregroundColor = ui::Color{153 / 255.0, 153 / 255.0, 153 / 255.0, 1};
  grey.font = searchTextField_->font();
  searchTextField_->setAttributedPlaceholder(ui::AttributedString(placeholder, grey));
  const bool searches = mode == kModeKeyword || mode == kModeLabel;
  if (searches) {
    // Changing the mode returns the scope to the current folder.
    segmentControl_->setSelectedSegmentIndex(0);
    // The strip stays in place when changing between the two searching modes; it is added again
    // just after a link mode removed it.
    if (!segmentView_->superview()) view()->addSubview(segmentView_);
  } else {
    segmentView_->removeFromSuperview();
  }
  // Compares tags rather than pointers, so the button built in viewDidLoad() selects the right
  // member button too.
  for (const auto& button : {keyButton_, documentLabelButton_, internalLinkButton_, externalLinkButton_})
    button->setSelected(button->tag() == tag);
  // The link modes open a screen and list nothing, so the table and the hint are both hidden for
  // them.
  tableView_->setHidden(!searches);
  searchLabel_->setHidden(!searches);
}

// A new scope means a new search from the first page. While suggestions are shown nothing is sent;
// the scope is read when a tag search starts.
void PXDCategorySearchViewController::segmentValueChanged(const std::shared_ptr<ui::SegmentedControl>&) {
  if (indexCategory_ == kModeKeyword)
    startSearchKey();
  else if (indexCategory_ == kModeLabel && !isSearchLabel_)
    startSearchFromLabel();
}

// ---------------------------------------------------------------- the text field

bool PXDCategorySearchViewController::textFieldShouldBeginEditing(ui::TextField&) { return true; }

void PXDCategorySearchViewController::textFieldChanged(const std::shared_ptr<ui::TextField>& sender) {
  const std::string text = sender ? sender->text() : fieldText();
  // The hint shows just while the field is empty. In the link modes it stays hidden, as
  // clickCategoryButton() left it.
  if (indexCategory_ == kModeKeyword || indexCategory_ == kModeLabel) searchLabel_->setHidden(!text.empty());
  if (indexCategory_ == kModeKeyword) {
    startSearchKey();
    return;
  }
  if (indexCategory_ != kModeLabel) return;
  clearListAndReload();
  // Set even for a blank text, so that the table reads the emptied suggestions and not the hits of
  // the last tag search.
  isSearchLabel_ = true;
  if (text.empty() || isMadeOfSpace(text)) return;
  // Raised just after the blank test, because a task that is counted but not started would hold
  // back later refreshes.
  ++taskCount_;
  searchLabelKey_ = text;
  std::weak_ptr<PXDCategorySearchViewController> weak = sharedAs<PXDCategorySearchViewController>();
  startTask(false, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->makeHud(searchText("加载中..."));
    // Reads the stored key when the delayed block runs, so the suggestions are asked for the
    // latest text.
    screen->startSearchLabels(screen->searchLabelKey_);
  });
}

bool PXDCategorySearchViewController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  const std::string text = fieldText();
  switch (indexCategory_) {
    case kModeKeyword:
    case kModeLabel:
      // A text of spaces or line breaks shows the no-result view at once, without sending a
      // search.
      if (ns::stringByTrimmingWhitespaceAndNewlines(text).empty()) {
        setNoSearchResultReplacementString(true);
      } else if (indexCategory_ == kModeKeyword) {
        startSearchKey();
      } else {
        startSearchFromLabel();
      }
      break;
    case kModeInternalLink:
      // The link lookups get the text as typed; the trimming above serves the blank test for the
      // two searches.
      openInternalLinkPath(text);
      break;
    case kModeExternalLink:
      openExternalLinkAddress(text);
      break;
    default:
      break;
  }
  return true;
}

void PXDCategorySearchViewController::openInternalLinkPath(const std::string& text) {
  const std::optional<std::string> named = browser::internalLinkPathOf(text, PXDData::makeInternalLinkPrefix());
  // The typed text is checked against the app's own link prefix; if it names no path the user is
  // told and nothing is looked up.
  if (!named) {
    tellWithAlert(searchText("抱歉，您输入的文档路径不存在"));
    return;
  }
  const std::string path = *named;
  // The lookup hands its answer back as a return value, so the calling thread waits for it.
  auto lookup = PXDGetInfoByPathRequest::initWithNamePath(path);
  // An answer that names no entry opens nothing; the lookup tells it.
  auto answer = lookup->sendRequestNativeSyncForEntry();
  if (!answer || !answer->isDictionary()) return;
  // Turns the answer into the folder to push, its root type and a document id; the id goes along
  // so that the pushed folder knows which entry was meant.
  const pxdscreen::ResolvedEntry resolved = pxdscreen::resolveLookedUpEntry(answer->dictionary(), path);
  if (auto stack = navigationController())
    pushFolder_Animated_WithType_withHandleType_withInternalFile(*stack, resolved.folder, true, resolved.rootFolderType,
                                                                 "searchDocument", resolved.docid);
}

void PXDCategorySearchViewController::openExternalLinkAddress(const std::string& text) {
  // The block is empty because just the check and its notice are wanted here. Whether to go on is
  // decided by the next line.
  PXDData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer([] {}, true, true);
  // Both the app's own network flag and the system's reachability must allow it, or no preview is
  // made.
  if (!PXDData::sharedInstance()->sIsAvailableNetwork() || searchOffline()) return;
  ns::Dictionary params;
  // Text that gives no address leaves "file" out of the parameters, and the preview is still
  // created without it.
  if (auto address = linkAddressOfTypedText(text)) params.set("file", address->absoluteString());
  auto preview = ModuleRouter::sharedInstance().Action_PXDExternalLinkPreviewViewController(ns::Value(params));
  browser::showLinkPreview(
      *this, preview,
      [](DetailNavigationControllerCore& detail) {
        if (auto player = detail.playerViewController()) {
          // A player still open in the detail area is dismissed first. The router takes its
          // arguments as a dictionary, so the player is passed as a plain object under "crl".
          ModuleRouter::sharedInstance().Action_Dismiss_PXDAVPlayerController(
              ns::Value(ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(player))}}));
          // Forgotten after the dismissal, so that a closed player is not dismissed again.
          detail.setPlayerViewController(nullptr);
        }
      },
      [preview] { PXDData::sharedInstance()->setExternalLinkPreviewController(preview); });
}

void PXDCategorySearchViewController::hideKeyboard(const std::shared_ptr<ns::Object>&) {
  if (searchTextField_) searchTextField_->endEditing(true);
}

// Dragging the list closes the keyboard, so the next tap on a row opens it rather than just ending
// the input.
void PXDCategorySearchViewController::scrollViewDidScroll(ui::ScrollView&) { hideKeyboard(); }

void PXDCategorySearchViewController::cancelButtonClicked(const std::shared_ptr<ui::Button>&) { browser::leaveSearchScreen(*this); }

// ---------------------------------------------------------------- no-result view and overlay

void PXDCategorySearchViewController::setNoSearchResultReplacementString(bool show) {
  // Nothing can be shown before the table is built, so early calls have no effect.
  if (!tableView_) return;
  browser::setNoSearchResultShown(noSearchResultLabel_, *tableView_, listWidth(),
                                  searchText("抱歉，没有找到符合条件的结果～"), show);
}

std::shared_ptr<kit::ProgressHUD> PXDCategorySearchViewController::makeHud(const std::string& text) {
  // The earlier overlay is hidden before hud_ is replaced; afterwards there would be no pointer
  // left to hide it with.
  hudDismiss();
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(view(), true);
  view()->bringSubviewToFront(hud_);
  hud_->label()->setText(text);
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(sharedAs<PXDCategorySearchViewController>()));
  return hud_;
}

void PXDCategorySearchViewController::hudDismiss() {
  // The pointer is kept after hiding, so it is null just before the first overlay. The last task's
  // refresh calls this, as does makeHud() before a new overlay.
  if (hud_) hud_->hide_animated(true);
}

// Nothing to clean up here: hud_ is replaced when the next overlay is made.
void PXDCategorySearchViewController::hudWasHidden(kit::ProgressHUD&) {}
