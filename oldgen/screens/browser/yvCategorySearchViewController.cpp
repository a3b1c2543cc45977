// The old search screen: its bars, the modes and the scope, typed text and
// the Search key, the two link lookups, the no-result view and closing. The
// pages are in +Search.cpp, the hits in +Table.cpp, the row actions in
// +Actions.cpp.
#include "oldgen/screens/browser/yvCategorySearchViewController.h"

#include <algorithm>

#include "common/AppServices.h"
#include "common/views/DetailNavigationController.h"
#include "common/screens/ExternalLinkPageScreen.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/helpers/SpaceOnlyText.h"
#include "common/browser/NoSearchResultView.h"
#include "common/browser/SearchPages.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/router/RouterObjects.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMAVPlayerView.h"
#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"

namespace oldsearchscreen {
namespace {

const ui::Color kOldSearchBarGrey{244 / 255.0, 243 / 255.0, 244 / 255.0, 1};
const ui::Color kOldPlaceholderGrey{153 / 255.0, 153 / 255.0, 153 / 255.0, 1};
constexpr const char* kOldModeTitles[] = {"关键字", "内链路径", "外链地址"};
constexpr const char* kOldPlaceholders[] = {"搜索关键字", "搜索内链路径", "搜索外链地址"};

std::string localized(const std::string& key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

double statusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

bool noConnection() {
  auto reachability = kit::Reachability::reachabilityForInternetConnection();
  return !reachability || reachability->currentReachabilityStatus() == kit::kNetworkNotReachable;
}

void setPlaceholder(ui::TextField& field, const std::string& key) {
  const std::string text = localized(key);
  field.setPlaceholder(text);
  ui::TextAttributes grey;
  grey.foregroundColor = kOldPlaceholderGrey;
  grey.font = field.font();
  field.setAttributedPlaceholder(ui::AttributedString(text, grey));
}

}  // namespace
}  // namespace oldsearchscreen

double yvCategorySearchViewController::screenWidth() const { return browser::searchListWidth(kPadWidth); }

std::string yvCategorySearchViewController::fieldText() const {
  return searchTextField_ ? searchTextField_->text() : std::string();
}

bool yvCategorySearchViewController::isMadeOfSpace(const std::string& text) { return ::isMadeOfSpace(text); }

// ---------------------------------------------------------------- building

void yvCategorySearchViewController::viewDidLoad() {
  KMTableViewController::viewDidLoad();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto self = sharedAs<yvCategorySearchViewController>();
  const double W = screenWidth();
  const double top = oldsearchscreen::statusBarHeight() + 2 * kBarHeight;
  tableView_ = ui::TableView::create(ui::RectMake(0, top, W, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->addSubview(tableView_);
  createTopBar();
  createCategoryView();
  std::weak_ptr<yvCategorySearchViewController> weak = self;
  ns::DispatchQueue::main()->after(0.3, [weak] {
    if (auto screen = weak.lock()) screen->searchTextField_->becomeFirstResponder();
  });
}

void yvCategorySearchViewController::createTopBar() {
  searchQueue_ = ns::DispatchQueue::serial("yvCategorySearchViewController.search");
  auto self = sharedAs<yvCategorySearchViewController>();
  const double W = screenWidth();
  const double S = oldsearchscreen::statusBarHeight();
  const ui::Color theme = PXDMainColor();

  auto bar = ui::View::create(ui::RectMake(0, S, W, kBarHeight));
  bar->setBackgroundColor(oldsearchscreen::kOldSearchBarGrey);
  searchTextField_ = ui::TextField::create(ui::RectMake(10, 7, ui::isPad() ? 252 : W - 69, 30));
  searchTextField_->layer().cornerRadius = 5;
  searchTextField_->setClipsToBounds(true);
  searchTextField_->setFont(ui::Font::systemFontOfSize(14));
  searchTextField_->setBackgroundColor(ui::Color::whiteColor());
  auto magnifier = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, 30, 30));
  magnifier->setImage(imageNamedForScreenScale("搜索"));
  magnifier->setContentMode(ui::ContentMode::Center);
  searchTextField_->setLeftView(magnifier);
  searchTextField_->setLeftViewMode(ui::TextFieldViewMode::Always);
  searchTextField_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchTextField_->traits().enablesReturnKeyAutomatically = true;
  searchTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  oldsearchscreen::setPlaceholder(*searchTextField_, oldsearchscreen::kOldPlaceholders[kModeKeyword]);
  searchTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
  searchTextField_->addTarget_action_forControlEvents(self, &yvCategorySearchViewController::searchTextFieldChanged,
                                                      ui::ControlEvents::EditingChanged, "searchTextFieldChanged:");
  bar->addSubview(searchTextField_);

  cancelButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelButton_->setFrame(ui::RectMake(W - 49, 0, 49, kBarHeight));
  cancelButton_->setTitle_forState(oldsearchscreen::localized("取消"), ui::ControlState::Normal);
  cancelButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  cancelButton_->setTitleColor_forState(theme, ui::ControlState::Normal);
  cancelButton_->addTarget_action_forControlEvents(self, &yvCategorySearchViewController::cancelButtonClicked,
                                                   ui::ControlEvents::TouchUpInside, "cancelButtonClicked:");
  bar->addSubview(cancelButton_);
  view()->addSubview(bar);

  segmentView_ = ui::View::create(ui::RectMake(0, S + kBarHeight, W, kBarHeight));
  segmentView_->setBackgroundColor(oldsearchscreen::kOldSearchBarGrey);
  segmentControl_ = std::make_shared<ui::SegmentedControl>(
      std::vector<std::string>{oldsearchscreen::localized("当前目录"), oldsearchscreen::localized("所有目录")});
  segmentControl_->setFrame(ui::RectMake(30, 7, ui::isPad() ? 261 : W - 60, 30));
  segmentControl_->setSelectedSegmentIndex(0);
  segmentControl_->setTintColor(theme);
  segmentControl_->layer().cornerRadius = 5;
  segmentControl_->layer().borderWidth = 1;
  segmentControl_->layer().borderColor = theme;
  segmentControl_->addTarget_action_forControlEvents(self, &yvCategorySearchViewController::segmentValueChanged,
                                                     ui::ControlEvents::ValueChanged, "segmentValueChanged:");
  segmentView_->addSubview(segmentControl_);
  view()->addSubview(segmentView_);
}

void yvCategorySearchViewController::createCategoryView() {
  auto self = sharedAs<yvCategorySearchViewController>();
  const double W = screenWidth();
  const ui::Color theme = PXDMainColor();
  categoryView_ = ui::View::create(ui::RectMake(0, 108, W, 114));
  auto hint = ui::Label::create(ui::RectMake(0, 30, W, 50));
  hint->setText(oldsearchscreen::localized("搜索指定的内容"));
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setTextColor(ui::Color::colorWithWhite_alpha(0.7, 1));
  hint->setFont(ui::Font::systemFontOfSize(17));
  categoryView_->addSubview(hint);
  std::shared_ptr<ui::Button>* buttons[] = {&keyButton_, &internalLinkButton_, &externalLinkButton_};
  const double buttonWidth = (W - 2) / 3;
  for (std::int64_t i = 0; i < 3; ++i) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(ui::RectMake(static_cast<double>(i) * W / 3, 80, buttonWidth, 44));
    button->setTag(kCategoryButtonTagBase + i);
    button->setTitle_forState(oldsearchscreen::localized(oldsearchscreen::kOldModeTitles[i]), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
    button->setTitleColor_forState(theme, ui::ControlState::Selected);
    button->addTarget_action_forControlEvents(self, &yvCategorySearchViewController::clickCategoryButton,
                                              ui::ControlEvents::TouchUpInside, "clickCategoryButton:");
    categoryView_->addSubview(button);
    auto line = ui::View::create(ui::RectMake(static_cast<double>(i) * W / 3 + buttonWidth, 92, 1, 20));
    line->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.9, 1));
    categoryView_->addSubview(line);
    *buttons[i] = button;
  }
  keyButton_->setSelected(true);
  view()->addSubview(categoryView_);
}

void yvCategorySearchViewController::viewWillAppear(bool animated) {
  KMTableViewController::viewWillAppear(animated);
  if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

// ---------------------------------------------------------------- modes and scope

void yvCategorySearchViewController::showCategoryView(bool show) {
  if (!categoryView_) return;
  if (!show) {
    categoryView_->removeFromSuperview();
  } else if (!categoryView_->superview()) {
    view()->addSubview(categoryView_);
  }
}

void yvCategorySearchViewController::clickCategoryButton(const std::shared_ptr<ui::Button>& sender) {
  const std::int64_t mode = (sender ? sender->tag() : 0) - kCategoryButtonTagBase;
  if (mode < kModeKeyword || mode > kModeExternalLink) return;
  indexCategory_ = mode;
  searchTextField_->setText("");
  oldsearchscreen::setPlaceholder(*searchTextField_, oldsearchscreen::kOldPlaceholders[mode]);
  for (const auto& button : {keyButton_, internalLinkButton_, externalLinkButton_})
    button->setSelected(button == sender || button->tag() == sender->tag());
  if (mode == kModeKeyword) {
    if (!segmentView_->superview()) view()->addSubview(segmentView_);
  } else {
    segmentView_->removeFromSuperview();
  }
  // The field is empty again: the panel stays in front.
  showCategoryView(true);
}

void yvCategorySearchViewController::segmentValueChanged(const std::shared_ptr<ui::SegmentedControl>&) {
  const std::string text = fieldText();
  if (!isMadeOfSpace(text)) {
    startFirstPage();
    return;
  }
  searchResult_.clear();
  reloadOnMainQueue();
}

// ---------------------------------------------------------------- the text field

bool yvCategorySearchViewController::textFieldShouldBeginEditing(ui::TextField&) { return true; }

void yvCategorySearchViewController::searchTextFieldChanged(const std::shared_ptr<ui::TextField>&) {
  if (indexCategory_ != kModeKeyword) return;
  if (!isMadeOfSpace(fieldText())) {
    showCategoryView(false);
    startFirstPage();
    return;
  }
  showCategoryView(true);
  searchResult_.clear();
  reloadOnMainQueue();
  setNoSearchResultShown(false);
}

bool yvCategorySearchViewController::textFieldShouldReturn(ui::TextField& textField) {
  const std::string text = fieldText();
  switch (indexCategory_) {
    case kModeKeyword:
      textField.endEditing(true);
      showCategoryView(false);
      startFirstPage();
      break;
    case kModeInternalLink:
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

void yvCategorySearchViewController::openInternalLinkPath(const std::string& text) {
  if (ui::isPad()) hideKeyboard();
  const std::optional<std::string> path = browser::internalLinkPathOf(text, KMData::makeInternalLinkPrefix());
  if (!path) {
    auto alerts = SingleAlertView::sharedAlertView();
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        oldsearchscreen::localized("提示"), oldsearchscreen::localized("抱歉，您输入的文档路径不存在"),
        oldsearchscreen::localized("好"), std::nullopt, nullptr);
    ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
    return;
  }
  auto lookup = KMGetInfoByPathRequest::initWithNamePath(*path);
  // An answer that names no entry opens nothing; the lookup tells it.
  const std::optional<ns::Value> answer = lookup->sendRequestNativeSyncForEntry();
  if (!answer || !answer->isDictionary()) return;
  const ns::Dictionary& entry = answer->dictionary();
  const ns::Value& docid = entry.get("docid");
  if (!docid.isString()) return;
  auto folder = KMData::sharedInstance()->updateSearchParentDocRelation_withInternalPath(entry, *path);
  std::int32_t rootType = 0;
  const auto top = KMData::getFetchResultWithFetchName_withFetchVariables(
      "FETCH_BY_DOCID", ns::Dictionary{{"DOCID", KMData::getGNSFromDocid_index(docid.string(), 0)}});
  if (!top.empty())
    if (auto relation = std::dynamic_pointer_cast<DocRelation>(top.front())) {
      auto detail = relation->docDetail();
      auto root = detail ? detail->rootFolderDetail() : nullptr;
      if (root) rootType = static_cast<std::int32_t>(root->docType().value_or(0));
    }
  auto stack = std::dynamic_pointer_cast<MainNavigationController>(navigationController());
  if (!stack || !folder) return;
  stack->pushFolder_Animated_WithType_withHandleType_withInternalFile(std::make_shared<RouterRecord>(folder), true, rootType, "searchDocument",
                                                                      docid.string());
}

void yvCategorySearchViewController::openExternalLinkAddress(const std::string& text) {
  KMData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer([] {}, true, true);
  if (!KMData::sharedInstance()->sIsAvailableNetwork() || oldsearchscreen::noConnection()) return;
  if (ui::isPad()) hideKeyboard();
  auto preview = KMExternalLinkPreviewViewController::initWithFile(linkAddressOfTypedText(text));
  browser::showLinkPreview(
      *this, preview,
      [](DetailNavigationControllerCore& detail) {
        if (auto player = std::dynamic_pointer_cast<KMAVPlayerController>(detail.playerViewController()))
          if (player->playerView()) player->playerView()->stop();
      },
      [preview] { KMData::sharedInstance()->setExternalLinkPreviewController(preview); });
}

void yvCategorySearchViewController::hideKeyboard(const std::shared_ptr<ns::Object>&) {
  if (searchTextField_) searchTextField_->endEditing(true);
}

void yvCategorySearchViewController::scrollViewDidScroll(ui::ScrollView&) { hideKeyboard(); }

void yvCategorySearchViewController::cancelButtonClicked(const std::shared_ptr<ui::Button>&) { browser::leaveSearchScreen(*this); }

// ---------------------------------------------------------------- the no-result view

void yvCategorySearchViewController::setNoSearchResultShown(bool show) {
  if (!tableView_) return;
  browser::setNoSearchResultShown(noSearchResultLabel_, *tableView_, tableView_->frame().width(),
                                  oldsearchscreen::localized("抱歉，没有搜索结果哦～"), show);
}
