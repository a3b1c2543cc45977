/*
 * Edits the tags of one entry or of several. For one entry an add or delete is sent at once and
 * the tags are then read back; for several, tags are gathered on screen and sent when the save
 * button is tapped. Both ways of adding run through addTagsOneByOne, which takes one entry off
 * tempDocRealtionArr_ per request and is called again after the answer. Answers return to the main
 * queue before they touch fields or views. The table shows suggestions while isSearch_ is set and
 * otherwise one row holding the tag chips.
 */
#include "PXDController/PXD_DocumentModule/PXDTags/PXDAddDocumentTagsViewController.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/request/AnsweredSuccess.h"

#include <algorithm>

#include "PXDController/PXDScreenHelpers.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDGetCategoryAttributeRequest.h"
#include "newgen/requests/metadata/PXDDeleteDocumentTagRequest.h"
#include "newgen/requests/metadata/PXDSearchTagSuggestRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"

using pxdscreen::localized;

namespace {

constexpr double kTagsBarHeight = 44;
// Added to the text's width and height to give the chip. The title button takes 10 of it and
// starts 14 down, and 14 + 10 = 24 fills the height exactly; the strip left at the top and right
// is where the delete badge sits.
constexpr double kTagChipPadding = 24;
// Serves twice: as the distance between chips and between rows, and as the part of the padding
// that belongs to the title button.
constexpr double kTagChipGap = 10;
constexpr double kTagTitleOffset = 14;
constexpr double kTagBadgeSide = 22;
// Characters a tag name may not hold; the server refuses them too.
constexpr std::string_view kTagForbiddenCharacters = "#\\/:*?\"<>|";

// A size of -1 marks a folder. An entry without a detail, or with a detail that has no size,
// counts as a file.
bool tagEntryIsFolder(const DocRelation& entry) {
  auto detail = entry.docDetail();
  return detail && detail->dataSize().value_or(0) == -1;
}
std::string tagEntryName(const DocRelation& entry) {
  auto detail = entry.docDetail();
  return detail ? detail->docName().value_or("") : std::string();
}
std::string tagEntryStem(const DocRelation& entry) { return tagEntryIsFolder(entry) ? "/dir" : "/file"; }
std::string tagEntryKindWord(const DocRelation& entry) { return localized(tagEntryIsFolder(entry) ? "文件夹" : "文件"); }

// Takes spaces and tabs off both ends and leaves those inside: " a b " becomes "a b". Text made of
// blanks alone becomes empty, which the callers treat as no input.
std::string tagTrimmedInput(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> tagTextsOf(const ns::Value& list) {
  std::vector<std::string> out;
  for (const ns::Value& item : list.array()) out.push_back(item.stringValue());
  return out;
}

// A missing or empty body gives nullopt without asking the parser, so a caller can keep the list
// it has instead of replacing it with an empty one.
std::optional<ns::Value> tagAnswerJSON(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
}

void tagNetworkIndicator(bool on) { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(on); }

void showTagAlert(const std::string& message, std::optional<std::string> other,
               std::function<void(std::int64_t index)> tapped) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  // Has to be worked out before other is moved into the call below. With a second title the first
  // button reads as an acknowledgement, otherwise as a plain OK.
  const std::string cancel = localized(other ? "我知道了" : "好");
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), message, cancel, std::move(other),
      [tapped = std::move(tapped)](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        // Callers with nothing to do after the tap pass a null function.
        if (tapped) tapped(index);
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

}  // namespace

PXDAddDocumentTagsViewController::PXDAddDocumentTagsViewController(std::vector<std::shared_ptr<DocRelation>> entries,
                                                                   std::optional<ns::Dictionary> dictionary)
    : propertyDic_(std::move(dictionary)), docRelationArr_(std::move(entries)) {}

// ---- chip layout

PXDTagChipLayout PXDAddDocumentTagsViewController::layoutTagChips(const std::vector<std::string>& tags, double width,
                                                                  const OneLineSize& oneLine,
                                                                  const WrappedSize& wrapped) {
  PXDTagChipLayout out;
  // x is the next free left edge in the current row, rowTop that row's top, and y the top of the
  // row that would follow it. The chips come out in the order of the tags, one for each, which the
  // cell relies on when it pairs them by index.
  double x = 0, y = 0, rowTop = 0;
  for (const std::string& tag : tags) {
    const ui::Size size = oneLine(tag);
    PXDTagChip chip;
    // A text too wide for a row of its own is wrapped and given a row to itself. With a width of
    // 289 and a text of 270, 270 + 24 = 294 does not fit, so the text is wrapped at 289 - 22 =
    // 267.
    if (size.width + kTagChipPadding > width) {
      const ui::Size box = wrapped(tag, width - kTagBadgeSide);
      chip.oversized = true;
      // Placed at y and not at rowTop, because the current row may already hold chips and y lies
      // below them.
      chip.frame = ui::RectMake(0, y, box.width + kTagChipPadding, box.height + kTagChipPadding);
      chip.titleFrame = ui::RectMake(0, kTagTitleOffset, box.width + kTagChipGap, box.height + kTagChipGap);
      y += box.height + kTagChipPadding + kTagChipGap;
      // Back to the left edge, with rowTop moved below the wrapped chip, so that the next tag
      // cannot land beside it.
      x = 0;
      rowTop = y;
    } else {
      const double chipWidth = size.width + kTagChipPadding;
      const double chipHeight = size.height + kTagChipPadding;
      // An exact fit stays in the row. With a width of 289 and chips 100 wide, the first starts at
      // 0 and the second at 110; the third would run from 220 to 320 and so starts a new row. At x
      // = 0 this test cannot succeed, since wider chips took the branch above.
      if (x + chipWidth > width) {
        rowTop = y;
        x = 0;
      }
      chip.frame = ui::RectMake(x, rowTop, chipWidth, chipHeight);
      chip.titleFrame = ui::RectMake(0, kTagTitleOffset, size.width + kTagChipGap, size.height + kTagChipGap);
      // Set from the latest chip and not from the tallest in the row, which relies on one-line
      // texts of one font having the same height.
      y = rowTop + chipHeight + kTagChipGap;
      x += chipWidth + kTagChipGap;
    }
    out.chips.push_back(chip);
  }
  // Includes the gap below the last row, and is 0 when there are no tags.
  out.bottom = y;
  return out;
}

// Measures with the same font and size as the chip titles in the table cell; a change to one
// without the other would make texts miss their frames.
PXDTagChipLayout PXDAddDocumentTagsViewController::layoutTagChips(const std::vector<std::string>& tags, double width) {
  auto font = ui::Font::systemFontOfSize(kFontSize);
  return layoutTagChips(
      tags, width, [font](const std::string& tag) { return ui::sizeWithFont(tag, font); },
      [font](const std::string& tag, double wrapWidth) {
        ui::TextStyle style;
        style.font = font;
        return ui::boundingRectWithSize(tag, {wrapWidth, ui::kTextUnlimited}, style);
      });
}

// ---- set-up

double PXDAddDocumentTagsViewController::screenWidth() const { return ui::Screen::mainScreen().bounds().width(); }

// The 32 is a margin of 16 on both sides, matching the x of 16 at which the cell places its
// container: a screen 375 wide leaves 343. Height and cell must both use this value, or rows would
// break differently in the two.
double PXDAddDocumentTagsViewController::chipRowWidth() const { return ui::isPad() ? 289 : screenWidth() - 32; }

void PXDAddDocumentTagsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Runs before isMulti_ is set, so it looks at the number of entries itself. It also creates
  // navigationBar_, which the title further down needs.
  setNavigationBtn();
  addLineView();
  addTagTableView();
  if (docRelationArr_.size() == 1) {
    isMulti_ = false;
    addTagDocumentName_ = tagEntryName(*docRelationArr_.front());
  } else {
    // Whatever is not exactly one entry takes the multi path; rowTags and setNavigationBtn divide
    // the cases in the same way.
    isMulti_ = true;
    bool folders = false, files = false;
    for (const auto& entry : docRelationArr_) {
      (tagEntryIsFolder(*entry) ? folders : files) = true;
      // Once both kinds have been seen the wording is settled and the rest need not be looked at.
      if (folders && files) break;
    }
    // Two folders and one file give the mixed wording with 3, two folders alone the folder wording
    // with 2.
    const char* pattern = folders && files ? "%d个文档" : folders ? "%d个文件夹" : "%d个文件";
    addTagDocumentName_ = fillTextPlaceholders(localized(pattern), {std::to_string(docRelationArr_.size())});
  }
  // Needs isMulti_, which decides the placeholder of the text field.
  setAddView();
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(addTagDocumentName_, navigationBar_));
  // A single entry starts with the tags handed over in the dictionary. A multi run starts empty,
  // so the chips there are the tags to be added and not those the entries already have.
  singleTagsArr_ = propertyDic_ ? tagTextsOf(propertyDic_->get("tags")) : std::vector<std::string>{};
  multiTagsArr_.clear();
  tempTagsArr_.clear();
  isSearch_ = false;
  // Searching, adding and deleting put their requests on this queue, so it must exist before the
  // user can reach them. Being serial, it starts its blocks in the order they were queued.
  searchQueue_ = ns::DispatchQueue::serial("");
}

void PXDAddDocumentTagsViewController::setNavigationBtn() {
  // The screen draws its own bar, so the one of the navigation controller is hidden.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  auto self = sharedAs<PXDAddDocumentTagsViewController>();
  navigationBar_ = PXDNavigationBar::initWithWidth(ui::isPad() ? kPadWidth : screenWidth());
  view()->addSubview(navigationBar_);
  // rightButton_ is created in this branch alone and stays null for a single entry. Code that
  // touches it has to be on the multi path.
  if (docRelationArr_.size() != 1) {
    auto cancel = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        localized("取消"), nullptr, true, self, &PXDAddDocumentTagsViewController::backOriginalController, 0,
        "backOriginalController");
    rightButton_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        localized("保存"), nullptr, false, self, &PXDAddDocumentTagsViewController::saveBtnClicked, 0,
        "saveBtnClicked");
    // There is nothing to save yet; adding the first tag enables the button, and deleting the last
    // one disables it again.
    rightButton_->setEnabled(false);
    rightButton_->setTitleColor_forState(ui::Color{221 / 255.0, 51 / 255.0, 51 / 255.0, 0.4},
                                         ui::ControlState::Disabled);
    navigationBar_->setLeftBarButtonItems({cancel});
    navigationBar_->setRightBarButtonItems({rightButton_});
  } else {
    auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, loadBundleImage("back"), true, self, &PXDAddDocumentTagsViewController::backOriginalController,
        0, "backOriginalController");
    navigationBar_->setLeftBarButtonItems({back});
  }
}

namespace {
// The y just below the bar, where the input strip begins: a status bar of 20 gives 64.
double tagContentTop() { return ui::Application::sharedApplication().statusBarFrame().height() + kTagsBarHeight; }
}  // namespace

void PXDAddDocumentTagsViewController::addLineView() {
  auto line = ui::View::create(
      ui::RectMake(0, tagContentTop() + kStripHeight, ui::isPad() ? kPadWidth : screenWidth(), 1));
  line->setBackgroundColor(pxdscreen::rgb(231, 231, 231));
  view()->addSubview(line);
}

void PXDAddDocumentTagsViewController::addTagTableView() {
  auto self = sharedAs<PXDAddDocumentTagsViewController>();
  const double top = tagContentTop();
  // A status bar taller than 20 is taken as the sign of a screen that needs 34 points kept free at
  // the bottom: 20 gives 0, 44 gives 34.
  const double bottom = ui::Application::sharedApplication().statusBarFrame().height() > 20 ? 34 : 0;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top + kStripHeight + 1, ui::isPad() ? kPadWidth : screenWidth(),
                   ui::Screen::mainScreen().bounds().height() - top - kStripHeight - bottom),
      ui::TableViewStyle::Plain);
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  // An empty footer keeps the table from drawing separator lines for rows that do not exist.
  tableView_->setTableFooterView(ui::View::create());
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget_action(self, &PXDAddDocumentTagsViewController::singleClick, "singleClick:");
  // Without the delegate the recognizer would also take taps on suggestions;
  // gestureRecognizer_shouldReceiveTouch leaves those to the table.
  tap->setDelegate(self);
  tableView_->addGestureRecognizer(tap);
  view()->addSubview(tableView_);
}

void PXDAddDocumentTagsViewController::setAddView() {
  auto self = sharedAs<PXDAddDocumentTagsViewController>();
  const bool pad = ui::isPad();
  const double width = screenWidth();
  addView_ = ui::View::create(ui::RectMake(0, tagContentTop(), pad ? kPadWidth : width, kStripHeight));
  view()->addSubview(addView_);

  // Field and button leave 10 between them in both layouts: on a phone 375 wide the field ends at
  // 316 and the button starts at 326, on a pad they meet at 262 and 272.
  textfield_ = ui::TextField::create(ui::RectMake(16, 0, pad ? 246 : width - 75, kStripHeight));
  textfield_->setFont(ui::Font::systemFontOfSize(kFontSize));
  textfield_->setBackgroundColor(ui::Color::clearColor());
  const std::string placeholder = localized(isMulti_ ? "添加标签" : "编辑标签");
  textfield_->setPlaceholder(placeholder);
  textfield_->setAttributedPlaceholder(ui::AttributedString(
      placeholder, ui::TextAttributes{ui::Font::systemFontOfSize(kFontSize), pxdscreen::rgb(153, 153, 153), {}, {}, false}));
  textfield_->setReturnKeyType(ui::ReturnKeyType::Done);
  textfield_->traits().enablesReturnKeyAutomatically = true;
  textfield_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  textfield_->setDelegate(self);
  textfield_->addTarget_action_forControlEvents(self, &PXDAddDocumentTagsViewController::textFieldChanged,
                                                ui::ControlEvents::EditingChanged, "textFieldChanged:");
  addView_->addSubview(textfield_);

  addBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  addBtn_->setFrame(ui::RectMake(pad ? 272 : width - 49, 0, 49, kStripHeight));
  addBtn_->setTitle_forState(localized("添加"), ui::ControlState::Normal);
  addBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(kFontSize));
  addBtn_->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
  addBtn_->setTitleEdgeInsets({0, -10, 0, 0});
  addBtn_->setTitleColor_forState(ui::Color{43 / 255.0, 123 / 255.0, 240 / 255.0, 1}, ui::ControlState::Normal);
  addBtn_->setTitleColor_forState(ui::Color{43 / 255.0, 123 / 255.0, 240 / 255.0, 0.4}, ui::ControlState::Disabled);
  addBtn_->setEnabled(false);
  addBtn_->addTarget_action_forControlEvents(self, &PXDAddDocumentTagsViewController::addBtnClicked,
                                             ui::ControlEvents::TouchUpInside, "addBtnClicked:");
  addView_->addSubview(addBtn_);
}

// ---- overlay

std::shared_ptr<kit::ProgressHUD> PXDAddDocumentTagsViewController::makeHud(const std::string& text) {
  // Hides the earlier overlay first, so that two do not stay on the view together.
  hudDismiss();
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(view(), true);
  hud_->setLabelText(text);
  return hud_;
}

void PXDAddDocumentTagsViewController::hudDismiss() {
  // hud_ is null until the first makeHud, and several paths come here without having shown one.
  if (hud_) hud_->hide_animated(true);
}

// ---- typing and suggestions

void PXDAddDocumentTagsViewController::reloadOnMain() {
  // Held weakly, so a queued reload does not keep a closed screen alive.
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->tableView_->reloadData();
  });
}

void PXDAddDocumentTagsViewController::textFieldChanged(const std::shared_ptr<ui::TextField>& textField) {
  isSearch_ = true;
  // Adding uses inputStr_ and not the field's own text, so the trimmed form is what is sent.
  // Blanks alone count as empty: the chips come back and the add button goes off.
  inputStr_ = tagTrimmedInput(textField->text());
  if (inputStr_.empty()) {
    isTextFieldEditing_ = false;
    isSearch_ = false;
    searchArr_.clear();
    reloadOnMain();
  } else {
    isTextFieldEditing_ = true;
    startSearchTags(inputStr_);
  }
  addBtn_->setEnabled(isTextFieldEditing_);
}

void PXDAddDocumentTagsViewController::startSearchTags(const std::string& text) {
  auto request = PXDSearchTagSuggestRequest::initWithSearchLabelKey(text);
  auto built = request->sendRequestNativeSync();
  ns::Log(text + "-------tagSearch------");
  tagNetworkIndicator(true);
  if (!built) return;
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  searchQueue_->async([request, built, weak] {
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, weak](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          // The completion may come on another queue. The request is captured along, so that it
          // still exists when the failure check below calls it.
          ns::DispatchQueue::main()->async([request, weak, data, response, error] {
            auto self = weak.lock();
            if (!self) return;
            tagNetworkIndicator(false);
            const TransferAnswers::Reading reading = TransferAnswers::read(
                PXDTransferAnswers::table().row(TransferAnswers::kTagSuggestions),
                PXDRequestOutcome{data, response, error}, [&request](const RequestOutcome& failed) {
                  request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                });
            // A failed reading or an empty body leaves searchArr_ as it was; the reload happens in
            // either case.
            if (reading.succeeded())
              if (auto answer = tagAnswerJSON(data)) self->searchArr_ = tagTextsOf((*answer)["suggestions"]);
            self->tableView_->reloadData();
          });
        });
  });
}

bool PXDAddDocumentTagsViewController::textFieldShouldReturn(ui::TextField&) {
  // The return key takes the same way as the add button, including the handling of empty text.
  addDocumentTagsWithText(inputStr_);
  return true;
}

void PXDAddDocumentTagsViewController::addBtnClicked(const std::shared_ptr<ui::Button>&) {
  addDocumentTagsWithText(inputStr_);
}

// ---- adding

void PXDAddDocumentTagsViewController::addDocumentTagsWithText(const std::string& text) {
  // Input of blanks alone arrives here as empty, because inputStr_ is already trimmed; the field
  // is cleared and nothing is sent.
  if (text.empty()) {
    textfield_->setText("");
    return;
  }
  // Setting a field's text in code sends no editing event, so textFieldChanged does not run and
  // the search state has to be reset by hand. With isSearch_ off, the next reload shows the chips
  // again.
  isSearch_ = false;
  isTextFieldEditing_ = false;
  searchArr_.clear();
  addBtn_->setEnabled(false);
  textfield_->setText("");
  if (isMulti_) {
    // Tested here for the multi path, where sending comes much later. A tag for a single entry is
    // sent at once and left to the server to judge.
    if (text.find_first_of(kTagForbiddenCharacters) != std::string::npos) {
      showTagAlert(localized("标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入"), std::nullopt, nullptr);
      tableView_->reloadData();
      return;
    }
    // multiTagsArr_ is what is shown and tempTagsArr_ what is sent, so both change together.
    // Entering "a", "b" and "a" again leaves "a", "b" in both.
    if (std::find(multiTagsArr_.begin(), multiTagsArr_.end(), text) == multiTagsArr_.end()) {
      multiTagsArr_.push_back(text);
      tempTagsArr_.push_back(text);
    }
    tableView_->reloadData();
    rightButton_->setEnabled(true);
    return;
  }
  makeHud(localized("正在添加..."));
  // Holds just this tag, since the end of a run empties the list. A tag left in it would be sent
  // again with the next one.
  tempTagsArr_.push_back(text);
  // A copy, because the run takes entries off this list while docRelationArr_ must stay whole for
  // rowTags, later adds and deletes.
  tempDocRealtionArr_ = docRelationArr_;
  addTagsOneByOne(false);
}

void PXDAddDocumentTagsViewController::saveBtnClicked(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  // The keyboard is told to go first; overlay and run follow 0.6 seconds later, and not at all if
  // the screen is gone by then.
  ns::DispatchQueue::main()->after(0.6, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->makeHud(localized("正在保存..."));
    self->tempDocRealtionArr_ = self->docRelationArr_;
    // Turned on at each save, so choosing not to be told again holds for one run and not for the
    // next.
    PXDData::sharedInstance()->setIsAddDocumentTagsClickedNotice(true);
    self->addTagsOneByOne(false);
  });
}

void PXDAddDocumentTagsViewController::popScreen() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void PXDAddDocumentTagsViewController::addTagsOneByOne(bool stop) {
  // Ends a multi run early, with entries possibly still waiting. A single-entry run ignores stop
  // and goes on to the check for an empty list.
  if (stop && isMulti_) {
    hudDismiss();
    popScreen();
    return;
  }
  // The normal end of a run. A multi run leaves the screen, while a single entry stays on it with
  // its chips. The tags are cleared here and not earlier, because each entry's request needs the
  // whole list.
  if (tempDocRealtionArr_.empty()) {
    tempTagsArr_.clear();
    hudDismiss();
    if (isMulti_) popScreen();
    ns::Log("addTagsOneByOne: the tags were added");
    return;
  }
  auto entry = tempDocRealtionArr_.front();
  auto request = PXDAddDocumentTagsRequest::initWithAddTagsArray_withDocRelation_isMulti_source_name(
      tempTagsArr_, entry, isMulti_, tagEntryStem(*entry), tagEntryKindWord(*entry));
  auto self = sharedAs<PXDAddDocumentTagsViewController>();
  // Must be in place before sending: after a failed answer in a multi run, addAnswered returns and
  // leaves it to the request to say how the run continues.
  request->setAddTagsFailedDelegate(self);
  auto built = request->sendRequestNativeSync();
  tagNetworkIndicator(true);
  // Taken off before the answer is in, so the next call finds the next entry. With entries A, B
  // and C the first call sends A and leaves B and C, and the fourth finds nothing and ends the
  // run. entry already holds its own pointer.
  tempDocRealtionArr_.erase(tempDocRealtionArr_.begin());
  if (!built) {
    // Nothing to send: the run must not wait on it.
    tagNetworkIndicator(false);
    request->othersReasonAddFalied();
    return;
  }
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = self;
  searchQueue_->async([request, built, entry, weak] {
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, entry, weak](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async([request, entry, weak, data, response, error] {
            if (auto self = weak.lock()) self->addAnswered(request, entry, {data, response, error});
          });
        });
  });
}

void PXDAddDocumentTagsViewController::goOnQueued() {
  // Queued instead of called directly, so that the handler of the present answer or alert returns
  // before the next request is built.
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->addTagsOneByOne(false);
  });
}

void PXDAddDocumentTagsViewController::addAnswered(const std::shared_ptr<PXDAddDocumentTagsRequest>& request,
                                                   const std::shared_ptr<DocRelation>& entry,
                                                   const PXDRequestOutcome& outcome) {
  tagNetworkIndicator(false);
  // Any 200 adds the tags; the counts an answer does not give are 0.
  const RequestAnswer::ActionAnswer read =
      RequestAnswer::judgeAction(PXDTransferAnswers::table().row(TransferAnswers::kTagsAdd), outcome);
  if (!read.succeeded) {
    request->checkDataException_withResponse_withError(read.forCheck.data, read.forCheck.response, read.forCheck.error);
    // A multi run goes on or ends as the request tells it.
    if (isMulti_) return;
    // For a single entry the work list is empty by now, so the call below sends nothing; it clears
    // the refused tag and hides the overlay.
    tableView_->reloadData();
    addTagsOneByOne(false);
    return;
  }
  // The chips are not changed from the typed text but read back from the server. The call after
  // that ends the run, its list being empty.
  if (!isMulti_) {
    checkDocumentAttributiesTags(entry);
    addTagsOneByOne(false);
    return;
  }
  const std::optional<ns::Value> answer = tagAnswerJSON(outcome.data);
  // A 200 can still leave tags out when an entry has reached its limit; this is how many were not
  // set.
  const std::int64_t unset = answer ? (*answer)["unsettagnum"].integerValue() : 0;
  const std::int64_t limit = answer ? (*answer)["tag_max_num"].integerValue() : 0;
  auto store = PXDData::sharedInstance();
  // Nothing was left out, or the user has asked in this run not to be told, so the run continues
  // without stopping.
  if (unset == 0 || !store->isAddDocumentTagsClickedNotice()) {
    goOnQueued();
    return;
  }
  const std::string message =
      fillTextPlaceholders(localized("添加标签失败，%@\"%@\"的标签达到上限（%d个），剩余标签（%d个）"),
                           {tagEntryKindWord(*entry), tagEntryName(*entry), std::to_string(limit), std::to_string(unset)});
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  // The run pauses until the alert is answered. Index 0, the first title, keeps the notices on;
  // the second turns them off for the entries that follow.
  showTagAlert(message, localized("不再提示"), [weak, store](std::int64_t index) {
    store->setIsAddDocumentTagsClickedNotice(index == 0);
    if (auto self = weak.lock()) self->goOnQueued();
  });
}

// ---- deleting and refreshing

void PXDAddDocumentTagsViewController::deleteTagBtn(const std::shared_ptr<ui::Button>& sender) {
  view()->endEditing(true);
  // Undoes the numbering given in the cell: the badge of the third chip carries kBadgeTagBase + 2
  // and gives index 2 into cellArr_, the list as it was last drawn.
  const std::int64_t index = sender->tag() - kBadgeTagBase;
  if (index < 0 || index >= static_cast<std::int64_t>(cellArr_.size())) return;
  // Copied, because drawing the cell again replaces cellArr_ while the text is still needed.
  const std::string tag = cellArr_[static_cast<std::size_t>(index)];
  if (isMulti_) {
    // Taken out of both lists; a tag left in tempTagsArr_ would be sent on saving although its
    // chip is gone.
    std::erase(multiTagsArr_, tag);
    std::erase(tempTagsArr_, tag);
    tableView_->reloadData();
    if (multiTagsArr_.empty()) rightButton_->setEnabled(false);
    return;
  }
  makeHud(localized("正在删除..."));
  // The chip stays until the server has answered and the tags have been read back.
  deleteTag(tag);
}

void PXDAddDocumentTagsViewController::deleteTag(const std::string& tag) {
  // The caller has already put up the overlay, so ways out that send nothing must hide it.
  if (docRelationArr_.empty()) return hudDismiss();
  auto entry = docRelationArr_.front();
  auto request = PXDDeleteDocumentTagRequest::initWithDeleteTag_WithDocid_updateToDocName_source_name(
      tag, entry->docID().value_or(""), addTagDocumentName_, tagEntryStem(*entry), tagEntryKindWord(*entry));
  auto built = request->sendRequestNativeSync();
  if (!built) return hudDismiss();
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  searchQueue_->async([request, built, entry, weak] {
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, entry, weak](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async([request, entry, weak, data, response, error] {
            auto self = weak.lock();
            if (!self) return;
            tagNetworkIndicator(false);
            // Any 200 takes the tag off: its body is not read.
            const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(
                PXDTransferAnswers::table().row(TransferAnswers::kTagDelete), PXDRequestOutcome{data, response, error});
            if (judged.succeeded) {
              // The overlay stays up on this path: reading the tags back is part of the deletion
              // for the user, and checkDocumentAttributiesTags hides it at its end.
              self->checkDocumentAttributiesTags(entry);
              return;
            }
            self->hudDismiss();
            request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                               judged.forCheck.error);
            self->tableView_->reloadData();
          });
        });
  });
}

void PXDAddDocumentTagsViewController::checkDocumentAttributiesTags(const std::shared_ptr<DocRelation>& entry) {
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(entry);
  auto built = request->sendRequestNativeSync();
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  // One handler for both the answered and the unsent case, so that the table is reloaded and the
  // overlay hidden either way.
  auto answered = [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
    // Tags that cannot be read are told: the list left as it was would
    // show a tag added or taken off as if the server had not taken it.
    const RequestAnswer::ActionAnswer judged =
        RequestAnswer::judgeAction(PXDRequestOutcome{data, response, error}, RequestAnswer::namesTags);
    // Without a response there is nothing for the request to check, which covers the unsent case
    // below as well.
    if (!judged.succeeded && response)
      request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                         judged.forCheck.error);
    // Fields and views are left to the main queue; the judging above runs wherever the completion
    // is called.
    ns::DispatchQueue::main()->async([weak, data, succeeded = judged.succeeded] {
      auto self = weak.lock();
      if (!self) return;
      if (succeeded)
        if (auto answer = tagAnswerJSON(data)) self->singleTagsArr_ = tagTextsOf((*answer)["tags"]);
      self->tableView_->reloadData();
      self->hudDismiss();
    });
  };
  // Runs the handler with an empty outcome instead of just returning, because the overlay put up
  // by the add or delete would otherwise stay.
  if (!built) return answered(std::nullopt, nullptr, nullptr);
  // Sent directly and not by way of searchQueue_, unlike the search, add and delete requests.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(*built, std::nullopt,
                                                                                    std::nullopt, answered);
}

// ---- leaving and touches

void PXDAddDocumentTagsViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  view()->endEditing(true);
  std::weak_ptr<PXDAddDocumentTagsViewController> weak = sharedAs<PXDAddDocumentTagsViewController>();
  // Leaves without sending: tags gathered in a multi run but not saved are dropped with the
  // screen.
  ns::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->popScreen();
  });
}

void PXDAddDocumentTagsViewController::singleClick(const std::shared_ptr<ui::GestureRecognizer>&) {
  view()->endEditing(true);
}

bool PXDAddDocumentTagsViewController::gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer&,
                                                                            const ui::Touch& touch) {
  auto touched = touch.view();
  // Refuses touches that land on a cell's content, so the table can select the row; the rest reach
  // singleClick and close the keyboard. The test compares a class name, so it depends on that
  // exact text.
  return !(touched && touched->className() == "TableViewCellContentView");
}

void PXDAddDocumentTagsViewController::scrollViewDidScroll(ui::ScrollView&) { view()->endEditing(true); }

// ---- table

const std::vector<std::string>& PXDAddDocumentTagsViewController::rowTags() const {
  return docRelationArr_.size() == 1 ? singleTagsArr_ : multiTagsArr_;
}

std::int64_t PXDAddDocumentTagsViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  // Suggestions take a row each. The chips share one row, which exists even when there are no
  // tags.
  return isSearch_ ? static_cast<std::int64_t>(searchArr_.size()) : 1;
}

double PXDAddDocumentTagsViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  if (isSearch_) return kStripHeight;
  // The extra 10 is the container's offset from the top of the cell. A single row with text 17
  // high gives a chip of 41, a bottom of 51 and a cell of 61, and the container fills it from 10
  // to 61.
  tagCellHeight_ = layoutTagChips(rowTags(), chipRowWidth()).bottom + kTagChipGap;
  return tagCellHeight_;
}

std::shared_ptr<ui::TableViewCell> PXDAddDocumentTagsViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (isSearch_) {
    auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "searchCell");
    auto label = ui::Label::create(ui::RectMake(16, 0, tableView.frame().width() - 16, kStripHeight));
    const auto row = static_cast<std::size_t>(indexPath.row());
    // The list can change between counting the rows and drawing them; a row beyond its end stays
    // blank.
    if (row < searchArr_.size()) label->setText(searchArr_[row]);
    cell->contentView()->addSubview(label);
    return cell;
  }
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "tagCell");
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // An inset as wide as the table pushes the separator out of sight under the chips.
  cell->setSeparatorInset({0, 0, 0, ui::isPad() ? kPadWidth : screenWidth()});
  // A snapshot of the drawn tags, which deleteTagBtn uses to turn a badge number back into a text.
  // It has to be refreshed whenever the badges are numbered anew.
  cellArr_ = rowTags();
  if (cellArr_.empty()) return cell;
  const double width = chipRowWidth();
  const PXDTagChipLayout layout = layoutTagChips(cellArr_, width);
  auto container = ui::View::create(ui::RectMake(16, 10, width, layout.bottom));
  container->setAccessibilityIdentifier("tagChips");
  auto self = sharedAs<PXDAddDocumentTagsViewController>();
  for (std::size_t i = 0; i < cellArr_.size(); ++i) {
    const PXDTagChip& place = layout.chips[i];
    auto chip = ui::View::create(place.frame);
    auto title = ui::Button::buttonWithType(ui::ButtonType::Custom);
    title->setFrame(place.titleFrame);
    title->setTitle_forState(cellArr_[i], ui::ControlState::Normal);
    title->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Normal);
    title->setTitleColor_forState(ui::Color::blackColor(), ui::ControlState::Selected);
    title->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    title->titleLabel()->setFont(ui::Font::systemFontOfSize(kFontSize));
    // 0 means no limit on lines, which the wrapped title of an oversized chip needs.
    title->titleLabel()->setNumberOfLines(0);
    if (place.oversized) title->setTitleEdgeInsets({0, 5, 0, 5});
    title->setBackgroundColor(ui::Color::clearColor());
    title->layer().borderWidth = 1;
    title->layer().borderColor = pxdscreen::rgb(231, 231, 231);
    title->layer().cornerRadius = 3;
    chip->addSubview(title);
    auto badge = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Overlaps the title by 8 and ends flush with a one-line chip: for a text 40 wide the title is
    // 50, the badge runs from 42 to 64, and the chip is 40 + 24 = 64.
    badge->setFrame(ui::RectMake(place.titleFrame.width() - 8, 0, kTagBadgeSide, kTagBadgeSide));
    badge->setImage_forState(loadBundleImage("clear"), ui::ControlState::Normal);
    // Carries the chip's index; kBadgeTagBase must stay the same here and in deleteTagBtn.
    badge->setTag(kBadgeTagBase + static_cast<std::int64_t>(i));
    badge->addTarget_action_forControlEvents(self, &PXDAddDocumentTagsViewController::deleteTagBtn,
                                             ui::ControlEvents::TouchUpInside, "deleteTagBtn:");
    chip->addSubview(badge);
    container->addSubview(chip);
  }
  cell->contentView()->addSubview(container);
  return cell;
}

void PXDAddDocumentTagsViewController::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                        const ui::IndexPath& indexPath) {
  // The row of chips takes no selection; its badges handle their own taps.
  if (!isSearch_) return;
  const auto row = static_cast<std::size_t>(indexPath.row());
  if (row >= searchArr_.size()) return;
  // Copied before the list it comes from is cleared. Choosing fills in the field without adding
  // the tag, which still takes the add button or the return key. inputStr_ is set by hand because
  // setting the text sends no editing event, and for the same reason no new search starts.
  const std::string chosen = searchArr_[row];
  textfield_->setText(chosen);
  inputStr_ = chosen;
  searchArr_.clear();
  tableView_->reloadData();
}
