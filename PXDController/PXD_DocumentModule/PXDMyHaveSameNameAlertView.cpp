#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/PXDSingleAlertView.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"

namespace {

bool isNarrowScreen() { return ui::Screen::mainScreen().bounds().width() <= 320; }

// Runs the block on a global queue: the delegate sends its next request
// synchronously and waits for it.
void onGlobalQueue(std::function<void()> block) { ns::DispatchQueue::global()->async(std::move(block)); }

}  // namespace

std::shared_ptr<PXDMyHaveSameNameAlertView> PXDMyHaveSameNameAlertView::sharedAlertView() {
  static ns::SharedInstance<PXDMyHaveSameNameAlertView> instance;
  return instance.get([] { return std::make_shared<PXDMyHaveSameNameAlertView>(); });
}

// ---------------------------------------------------------------- building

void PXDMyHaveSameNameAlertView::buildCommon(const std::shared_ptr<ui::View>& view, double boxHeight,
                                             const std::string& title, const std::string& second,
                                             const std::string& name) {
  view_ = view;
  if (!view_) return;
  auto cover = alertlook::makeCover(*view_);
  cover->setTag(kCoverTag);
  view_->addSubview(cover);

  const double w = alertlook::boxWidthForHost(*view_);
  const double screenWidth = ui::Screen::mainScreen().bounds().width();
  whiteView_ = alertlook::makeBox(ui::RectMake((screenWidth - w) / 2, alertlook::boxTopForHost(*view_, 135), w, boxHeight),
                                  8);
  whiteView_->setTag(kBoxTag);
  view_->addSubview(whiteView_);

  auto titleLabel = createLabel_text_alignment_textColor(ui::RectMake(0, 15, w, 40), pxddocument::localized(title),
                                                         ui::TextAlignment::Center, ui::Color::redColor());
  titleLabel->setFont(ui::Font::systemFontOfSize(18));
  auto secondLabel = createLabel_text_alignment_textColor(ui::RectMake(0, 50, w, 40), pxddocument::localized(second),
                                                          ui::TextAlignment::Center, ui::Color::blackColor());
  secondLabel->setFont(ui::Font::systemFontOfSize(16));
  auto nameLabel = createLabel_text_alignment_textColor(
      ui::RectMake(0, 73, w, 40), fillTextPlaceholders(pxddocument::localized("   \"%@\"   "), {name}),
      ui::TextAlignment::Center, ui::Color::blackColor());
  nameLabel->setFont(ui::Font::systemFontOfSize(16));
  nameLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);

  const bool narrow = isNarrowScreen();
  chooseImgView_ = std::make_shared<ui::ImageView>(ui::RectMake(narrow ? 13 : 23, 120, 20, 20));
  chooseImgView_->setImage(imageForScreenScale("没有选中"));
  chooseButton_ = createBtnFrame_title_target_action(ui::RectMake(0, 90, 70, 70), std::nullopt,
                                                     sharedAs<PXDMyHaveSameNameAlertView>(),
                                                     &PXDMyHaveSameNameAlertView::choose, "choose");
  chooseButton_->setBackgroundColor(ui::Color::clearColor());
  auto chooseLabel = createLabel_text_alignment_textColor(
      ui::RectMake(narrow ? 27 : 37, 110, w - 35, 40),
      pxddocument::localized(narrow ? "  之后所有相同的冲突执行此操作" : "   之后所有相同的冲突执行此操作"),
      ui::TextAlignment::Left, ui::Color::blackColor());
  chooseLabel->setFont(ui::Font::systemFontOfSize(16));

  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           titleLabel, secondLabel, nameLabel, chooseImgView_, chooseLabel, chooseButton_,
           alertlook::makeLine(ui::RectMake(-1, 160, w + 2, 1))})
    whiteView_->addSubview(v);
}

std::shared_ptr<ui::Button> PXDMyHaveSameNameAlertView::actionButton(
    double y, const std::string& titleKey, void (PXDMyHaveSameNameAlertView::*action)(const std::shared_ptr<ui::Button>&),
    const char* selector) {
  const double w = whiteView_->frame().width();
  auto button = createBtnFrame_title_target_action(ui::RectMake(-1, y, w + 2, 50), pxddocument::localized(titleKey),
                                                   sharedAs<PXDMyHaveSameNameAlertView>(), action, selector);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  alertlook::giveBorder(*button);
  whiteView_->addSubview(button);
  return button;
}

void PXDMyHaveSameNameAlertView::createMyHaveSameNameAlertView_withDocName(const std::shared_ptr<ui::View>& view,
                                                                           const std::string& docName) {
  docName_ = docName;
  docRecycle_ = nullptr;
  const bool folder = PXDData::sharedInstance()->isNotFileType();
  buildCommon(view, 310, "目标位置已存在同名文档", folder ? "您可以将当前文件夹" : "您可以将当前文件", docName);
  if (!view_) return;
  retainButton_ = actionButton(160, "保留两者", &PXDMyHaveSameNameAlertView::retainBothFile, "retainBothFile");
  changeButton_ = actionButton(210, folder ? "合并" : "替换", &PXDMyHaveSameNameAlertView::coverOldFile, "coverOldFile");
  ignoreButton_ = actionButton(260, "忽略", &PXDMyHaveSameNameAlertView::ignoreIssue, "ignoreIssue");
}

void PXDMyHaveSameNameAlertView::createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(
    const std::shared_ptr<ui::View>& view, const std::string& newName, const std::shared_ptr<DocRecycle>& docRecycle) {
  docRecycle_ = docRecycle;
  const bool file = docRecycle && docRecycle->dataSize().value_or(0) != -1;
  buildCommon(view, 260, "原路径已存在同名文档", file ? "当前文件将自动重命名为" : "当前文件夹将自动重命名为", newName);
  if (!view_) return;
  retainButton_ = actionButton(160, "确定", &PXDMyHaveSameNameAlertView::recycleConfirm, "recycleConfirm");
  changeButton_ = nullptr;
  ignoreButton_ = actionButton(210, "取消", &PXDMyHaveSameNameAlertView::recycleCancel, "recycleCancel");
}

void PXDMyHaveSameNameAlertView::removeMyDefineView() {
  if (!view_) return;
  for (std::int64_t tag : {kCoverTag, kBoxTag})
    if (auto v = view_->viewWithTag(tag)) v->removeFromSuperview();
}

// ---------------------------------------------------------------- the check box

void PXDMyHaveSameNameAlertView::choose(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  auto store = PXDData::sharedInstance();
  bool on = false;
  if (docRecycle_) {
    if (docRecycle_->dataSize().value_or(0) == -1) {
      on = !store->recycleSameNameFolderIsRemember();
      store->setRecycleSameNameFolderIsRemember(on);
    } else {
      on = !store->recycleSameNameFileIsRemember();
      store->setRecycleSameNameFileIsRemember(on);
    }
  } else if (store->isNotFileType()) {
    on = !store->isSelectRememberForFolder();
    store->setIsSelectRememberForFolder(on);
  } else {
    on = !store->isSelectRemember();
    store->setIsSelectRemember(on);
  }
  if (chooseImgView_) chooseImgView_->setImage(imageForScreenScale(on ? "选中" : "没有选中"));
}

// ---------------------------------------------------------------- move and copy

namespace {

void storeSameNameChoice(std::int64_t status) {
  auto store = PXDData::sharedInstance();
  if (store->isNotFileType())
    store->setChooseAlertStatusForFolder(status);
  else
    store->setChooseAlertStatus(status);
}

}  // namespace

void PXDMyHaveSameNameAlertView::resendWith(const std::string& ondup) {
  auto delegate = delegate_;
  const bool move = PXDData::sharedInstance()->isMoveNotCopy();
  onGlobalQueue([delegate, move, ondup] {
    if (!delegate) return;
    if (move)
      delegate->secondRequest(ondup);
    else
      delegate->secondCopyRequest(ondup);
  });
}

void PXDMyHaveSameNameAlertView::nextEntry() {
  auto delegate = delegate_;
  const bool move = PXDData::sharedInstance()->isMoveNotCopy();
  onGlobalQueue([delegate, move] {
    if (!delegate) return;
    if (move)
      delegate->moves();
    else
      delegate->copys();
  });
}

void PXDMyHaveSameNameAlertView::retainBothFile(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  storeSameNameChoice(1);
  resendWith("2");
  removeMyDefineView();
}

void PXDMyHaveSameNameAlertView::coverOldFile(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  storeSameNameChoice(2);
  removeMyDefineView();
  PXDData::sharedInstance()->setDoingReplaceOrMerge(true);
  replaceOrMerge();
}

void PXDMyHaveSameNameAlertView::ignoreIssue(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  storeSameNameChoice(3);
  removeMyDefineView();
  nextEntry();
}

void PXDMyHaveSameNameAlertView::replaceOrMerge() {
  auto store = PXDData::sharedInstance();
  const bool noChange = store->appearSameFileNoChangeException();
  const bool otherType = store->appearDifferentTypeSameNameException();
  const bool folder = store->isNotFileType();
  if (!noChange && !otherType) return resendWith("3");
  // Both flags: the other type decides (the entry cannot be replaced by
  // anything), and the batch goes on.
  store->setAppearSameFileNoChangeException(false);
  store->setAppearDifferentTypeSameNameException(false);
  if (otherType) {
    const bool notWarn = folder ? store->notWarnFolderWithDifferentTypeSameNameAuthorization()
                                : store->notWarnDifferentTypeSameNameAuthorization();
    if (notWarn) return nextEntry();
    if (folder)
      showRefusalNotice("无法执行合并操作，与当前文件夹\"%@\"同名是一个文件",
                        [store](bool on) { store->setNotWarnFolderWithDifferentTypeSameNameAuthorization(on); });
    else
      showRefusalNotice("无法执行替换操作，与当前文件\"%@\"同名是一个文件夹",
                        [store](bool on) { store->setNotWarnDifferentTypeSameNameAuthorization(on); });
    return;
  }
  const bool notWarn = folder ? store->notWarnSameNameNoChangeAuthorizationForFolder()
                              : store->notWarnSameNameNoChangeAuthorization();
  if (notWarn) return nextEntry();
  if (folder)
    showRefusalNotice("无法执行合并操作，您对同名文件夹\"%@\"没有修改权限",
                      [store](bool on) { store->setNotWarnSameNameNoChangeAuthorizationForFolder(on); });
  else
    showRefusalNotice("无法执行替换操作，您对同名文件\"%@\"没有修改权限",
                      [store](bool on) { store->setNotWarnSameNameNoChangeAuthorization(on); });
}

void PXDMyHaveSameNameAlertView::showRefusalNotice(const std::string& formatKey, std::function<void(bool)> setFlag) {
  auto store = PXDData::sharedInstance();
  const std::string message =
      fillTextPlaceholders(pxddocument::localized(formatKey), {store->parentDocName().value_or("")});
  auto self = sharedAs<PXDMyHaveSameNameAlertView>();
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      pxddocument::localized("提示"), message, pxddocument::localized("我知道了"), pxddocument::localized("不再提示"),
      [self, setFlag](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        setFlag(index == 1);
        self->nextEntry();
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// ---------------------------------------------------------------- restore

void PXDMyHaveSameNameAlertView::recycleConfirm(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  auto store = PXDData::sharedInstance();
  auto record = docRecycle_;
  const bool folder = record && record->dataSize().value_or(0) == -1;
  if (folder && store->recycleSameNameFolderIsRemember()) store->setRecycleSameNameFolderIsRememberUseNewName(true);
  if (!folder && store->recycleSameNameFileIsRemember()) store->setRecycleSameNameFileIsRememberUseNewName(true);
  restoreAgain(true);
}

void PXDMyHaveSameNameAlertView::recycleCancel(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  restoreAgain(false);
}

void PXDMyHaveSameNameAlertView::restoreAgain(bool isSecond) {
  removeMyDefineView();
  auto delegate = delegate_;
  auto record = docRecycle_;
  onGlobalQueue([delegate, record, isSecond] {
    if (delegate) delegate->restoreDocRecycle_isSecond(record, isSecond);
  });
}
