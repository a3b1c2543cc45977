/*
 * Edits a document's or folder's watermark settings on a working copy and sends them only on "保存".
 * Three switches write the "enabled" value of the user, date and text marks, and a fourth row,
 * there only while the text switch is on, opens PXDDefineWaterMarkController for the content. That
 * screen reports back through setTextWaterMarkMessage, which updates the copy and the table. The
 * settings as they came are kept beside the copy, so that switching the text mark off can bring
 * its earlier content back. The screen closes after a save only when the request confirms it.
 */
#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDSetWaterMarkViewController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/views/PXDNavigationBar.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/metadata/PXDSetWaterMarkRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableViewCell.h"

namespace {

constexpr double kWaterSettingsBarHeight = 44;

// The settings with a configuration of the screen's own: the configuration
// and each of its marks copied, anything that is no dictionary kept as it
// came.
ns::Dictionary waterSettingsWorkingCopy(const ns::Dictionary& linkInfo) {
  ns::Dictionary copy = linkInfo;
  ns::Dictionary marks;
  for (const auto& [key, value] : linkInfo.get("watermarkconfig").dictionary()) marks.set(key, value);
  // Set even when no marks came in, because marks() relies on this entry being a dictionary.
  copy.set("watermarkconfig", marks);
  return copy;
}

// Read by the save check, the restore in setTextWaterMark and the content row; an empty result
// means that no text is set.
std::string waterSettingsContent(const ns::Dictionary& linkInfo) {
  return linkInfo.get("watermarkconfig").dictionary().get("text").dictionary().get("content").stringValue();
}

}  // namespace

// linkInfo_ takes all the edits; oldLinkInfo_ is only read afterwards, for the text mark's earlier
// content.
PXDSetWaterMarkViewController::PXDSetWaterMarkViewController(std::shared_ptr<DocRelation> docRelation,
                                                             const ns::Dictionary& linkInfo, bool isFolder)
    : linkInfo_(waterSettingsWorkingCopy(linkInfo)), oldLinkInfo_(linkInfo), docRelation_(std::move(docRelation)),
      isFolder_(isFolder) {}

// Dereferences without a test: the constructor has put a dictionary under "watermarkconfig", and
// no code here removes or replaces it. The result refers into linkInfo_, so writing through it
// changes the working copy.
ns::Dictionary& PXDSetWaterMarkViewController::marks() {
  ns::Dictionary* config = linkInfo_.find("watermarkconfig")->dictionaryPtr();
  return *config;
}

// Null when the settings hold no such mark, so callers test the pointer before they read or write.
ns::Dictionary* PXDSetWaterMarkViewController::mark(const char* key) {
  ns::Value* value = marks().find(key);
  return value ? value->dictionaryPtr() : nullptr;
}

// Changes an existing mark only; a missing one is not created.
void PXDSetWaterMarkViewController::setEnabled(const char* key, bool on) {
  if (ns::Dictionary* m = mark(key)) m->set("enabled", on);
}

void PXDSetWaterMarkViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto self = sharedAs<PXDSetWaterMarkViewController>();
  if (auto navigation = navigationController()) {
    navigation->navigationBar()->setBarTintColor(ui::Color::whiteColor());
    navigation->navigationBar()->setTintColor(PXDMainColor());
    // The system bar gives way to the screen's own PXDNavigationBar, which is added below.
    navigation->setNavigationBarHidden(true);
  }
  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));

  const double width = ui::isPad() ? kPadWidth : ui::Screen::mainScreen().bounds().width();
  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(pxdscreen::localized("添加水印"), navigationBar_));
  cancelBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      pxdscreen::localized("取消"), nullptr, true, self, &PXDSetWaterMarkViewController::backOriginalController, 0,
      "backOriginalController:");
  saveBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      pxdscreen::localized("保存"), nullptr, false, self, &PXDSetWaterMarkViewController::saveButtonItemTapped, 0,
      "saveButtonItemTapped:");
  // Nothing to save yet; any switch change or a newly entered text turns it on.
  saveBtn_->setEnabled(false);
  navigationBar_->setLeftBarButtonItems({cancelBtn_});
  navigationBar_->setRightBarButtonItems({saveBtn_});

  // Builds a switch from its mark, with a missing mark shown as off. The state is set before the
  // action is attached, so loading it cannot count as a change by the user.
  auto makeSwitch = [&](const char* key, void (PXDSetWaterMarkViewController::*action)(const std::shared_ptr<ui::Switch>&),
                        const char* selector, const char* identifier) {
    auto control = std::make_shared<ui::Switch>();
    const ns::Dictionary* m = mark(key);
    control->setOn(m && m->get("enabled").boolValue());
    control->setAccessibilityIdentifier(identifier);
    control->addTarget_action_forControlEvents(self, action, ui::ControlEvents::ValueChanged, selector);
    return control;
  };
  // The switches must exist before the table gets its data source: the row count reads the text
  // switch, and the cells carry all three as accessories.
  uNameWaterMarkSwitch_ = makeSwitch("user", &PXDSetWaterMarkViewController::setUNameWaterMark, "setUNameWaterMark:",
                                     "uNameWaterMarkSwitch");
  timeWaterMarkSwitch_ = makeSwitch("date", &PXDSetWaterMarkViewController::setTimeWaterMark, "setTimeWaterMark:",
                                    "timeWaterMarkSwitch");
  textWaterMarkSwitch_ = makeSwitch("text", &PXDSetWaterMarkViewController::setTextWaterMark, "setTextWaterMark:",
                                    "textWaterMarkSwitch");

  // The table takes what the bar leaves: with a 20-point status bar and a 667-point screen it
  // starts at 64 and is 603 high.
  const double top = ui::Application::sharedApplication().statusBarFrame().height() + kWaterSettingsBarHeight;
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, width, ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setDelegate(self);
  tableView_->setDataSource(self);
  // An empty footer keeps a plain table from drawing separators for rows that do not exist.
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);
}

void PXDSetWaterMarkViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  // Cancelling sends nothing; the edits live only in this screen's copy and go with it.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void PXDSetWaterMarkViewController::saveButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  // Switched off first, so a second tap cannot send the same save again.
  saveBtn_->setEnabled(false);
  // Content is required only while the text mark is on. The button comes back on here, so the user
  // can enter a text or switch the mark off and retry.
  if (textWaterMarkSwitch_->isOn() && waterSettingsContent(linkInfo_).empty()) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("请输入自定义水印内容", "");
    saveBtn_->setEnabled(true);
    return;
  }
  const std::string docID = docRelation_ ? docRelation_->docID().value_or("") : std::string();
  // Only the marks are sent, not the other link settings. Without a relation the ID is an empty
  // string.
  auto request = PXDSetWaterMarkRequest::initWithGNS_isFolder_watermarkconfig(docID, isFolder_, marks());
  // Held weakly, so a pending request does not keep a closed screen alive.
  std::weak_ptr<PXDSetWaterMarkViewController> weak = sharedAs<PXDSetWaterMarkViewController>();
  // The completion holds its own request weakly too, because a strong capture would form a cycle
  // if the request stores its completion. A request already gone counts as not saved.
  request->sendAsyncRequestWithCompletion([weak, saving = std::weak_ptr<PXDSetWaterMarkRequest>(request)](
                                              std::optional<ns::Value> answer) {
    if (!answer) return;
    // An error object in place of the save's answer is told, and the
    // screen stays.
    if (auto saved = saving.lock(); !saved || !saved->answerSaves()) return;
    // Screen work belongs on the main queue. The screen is locked only there, as it may have gone
    // while the block was waiting.
    ns::DispatchQueue::main()->async([weak] {
      auto self = weak.lock();
      if (!self) return;
      if (auto navigation = self->navigationController()) navigation->popViewControllerAnimated(true);
    });
  });
}

void PXDSetWaterMarkViewController::setUNameWaterMark(const std::shared_ptr<ui::Switch>& sender) {
  // The number of rows does not depend on this mark, so the table needs no reload; the same holds
  // for the date switch.
  setEnabled("user", sender->isOn());
  saveBtn_->setEnabled(true);
}

void PXDSetWaterMarkViewController::setTimeWaterMark(const std::shared_ptr<ui::Switch>& sender) {
  setEnabled("date", sender->isOn());
  saveBtn_->setEnabled(true);
}

void PXDSetWaterMarkViewController::setTextWaterMark(const std::shared_ptr<ui::Switch>& sender) {
  setEnabled("text", sender->isOn());
  if (!sender->isOn()) {
    // A text entered since the screen opened gives way to the one it came with.
    const std::string earlier = waterSettingsContent(oldLinkInfo_);
    // Opened with "A" and changed to "B", switching off puts "A" back, and switching on again
    // shows "A". If the settings came without content, "B" stays.
    if (ns::Dictionary* m = mark("text"); m && !earlier.empty()) m->set("content", earlier);
  }
  saveBtn_->setEnabled(true);
  // The content row comes or goes with this switch, so the rows must be counted again.
  tableView_->reloadData();
}

// Called by the entry screen just before it closes. The reload makes the content row show the new
// text on return.
void PXDSetWaterMarkViewController::setTextWaterMarkMessage(const std::string& text) {
  saveBtn_->setEnabled(true);
  if (ns::Dictionary* m = mark("text")) m->set("content", text);
  tableView_->reloadData();
}

std::int64_t PXDSetWaterMarkViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

std::int64_t PXDSetWaterMarkViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  // The switch is null until viewDidLoad has built it, and then counts as off. The fourth row has
  // index 3, the one the cell's default case and the selection handler serve.
  return textWaterMarkSwitch_ && textWaterMarkSwitch_->isOn() ? 4 : 3;
}

double PXDSetWaterMarkViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PXDSetWaterMarkViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Made anew on each call and never dequeued, so the content label cannot pile up on a used cell.
  // The switches are members and keep their state when cells are replaced.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "");
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(18));
  switch (indexPath.row()) {
    case 0:
      cell->textLabel()->setText(pxdscreen::localized("用户名水印"));
      cell->setAccessoryView(uNameWaterMarkSwitch_);
      break;
    case 1:
      cell->textLabel()->setText(pxdscreen::localized("时间水印"));
      cell->setAccessoryView(timeWaterMarkSwitch_);
      break;
    case 2:
      cell->textLabel()->setText(pxdscreen::localized("自定义水印"));
      cell->setAccessoryView(textWaterMarkSwitch_);
      break;
    default: {
      cell->textLabel()->setText(pxdscreen::localized("自定义内容"));
      cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
      const double width = tableView.frame().width();
      // Leaves 190 points for the title and 40 for the arrow: a 321-point table gives a label of
      // 91 points, a 375-point one 145.
      auto label = ui::Label::create(ui::RectMake(190, 0, width - 190 - 40, kRowHeight));
      label->setTextColor(ui::Color::grayColor());
      label->setTextAlignment(ui::TextAlignment::Right);
      label->setFont(ui::Font::systemFontOfSize(14));
      label->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
      const std::string content = waterSettingsContent(linkInfo_);
      label->setText(content.empty() ? pxdscreen::localized("未设置") : content);
      label->setAccessibilityIdentifier("customContent");
      cell->contentView()->addSubview(label);
      break;
    }
  }
  return cell;
}

void PXDSetWaterMarkViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
  // The switch rows react through their switches only.
  if (indexPath.row() != 3) return;
  // Gets the working copy, not the settings as they came, so the field starts with a text entered
  // earlier on this visit.
  auto screen = PXDDefineWaterMarkController::initWithlinkInfo(linkInfo_);
  screen->setTextWaterMarkDelegate(sharedAs<PXDSetWaterMarkViewController>());
  if (auto navigation = navigationController()) navigation->pushViewController_animated(screen, true);
}
