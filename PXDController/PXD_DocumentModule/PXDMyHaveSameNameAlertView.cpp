/*
 * Shows one shared same-name dialog over a host view, in a move-or-copy form and a restore form,
 * and turns an answer into a stored choice and a call on the delegate. Both forms start with
 * buildCommon, which keeps the host in view_ and the new box in whiteView_; the answer buttons are
 * added to that box afterwards. Which form is up is later read from docRecycle_, set in one form
 * and cleared in the other. Delegate calls run on a global queue with values copied beforehand, so
 * a dialog built later does not change a call already queued.
 */
#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"

#include "common/helpers/NameTexts.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/SameNameChoice.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

namespace {

// Runs the block on a global queue: the delegate sends its next request
// synchronously and waits for it.
void onGlobalQueue(std::function<void()> block) { ns::DispatchQueue::global()->async(std::move(block)); }

}  // namespace

// The instance outlives a showing, so its fields, the delegate included, keep their last values
// until a create call or setDelegate replaces them.
std::shared_ptr<PXDMyHaveSameNameAlertView> PXDMyHaveSameNameAlertView::sharedAlertView() {
  static ns::SharedInstance<PXDMyHaveSameNameAlertView> instance;
  return instance.get([] { return std::make_shared<PXDMyHaveSameNameAlertView>(); });
}

// ---------------------------------------------------------------- building

void PXDMyHaveSameNameAlertView::buildCommon(const std::shared_ptr<ui::View>& view, double boxHeight,
                                             const std::string& title, const std::string& second,
                                             const std::string& name) {
  view_ = view;
  // A null host ends the set-up here with the box and button fields still as an earlier showing
  // left them. That is why both create methods test view_ again before they add answer buttons.
  if (!view_) return;
  auto parts = samename::buildBox(*view_, kCoverTag, kBoxTag, boxHeight, title, second, name,
                                  [](std::string_view key) { return pxddocument::localized(key); });
  // The parts are kept because later steps need them: actionButton adds to the box, and choose
  // changes the check box picture.
  whiteView_ = parts.box;
  chooseImgView_ = parts.chooseImgView;
  chooseButton_ = parts.chooseButton;
  chooseButton_->addTarget_action_forControlEvents(sharedAs<PXDMyHaveSameNameAlertView>(),
                                                   &PXDMyHaveSameNameAlertView::choose,
                                                   ui::ControlEvents::TouchUpInside, "choose");
}

// Dereferences whiteView_, so buildCommon must have run with a host first. titleKey is a key for
// the text table, not the finished title.
std::shared_ptr<ui::Button> PXDMyHaveSameNameAlertView::actionButton(
    double y, const std::string& titleKey, void (PXDMyHaveSameNameAlertView::*action)(const std::shared_ptr<ui::Button>&),
    const char* selector) {
  auto button = samename::addAnswerButton(*whiteView_, y, pxddocument::localized(titleKey));
  button->addTarget_action_forControlEvents(sharedAs<PXDMyHaveSameNameAlertView>(), action,
                                            ui::ControlEvents::TouchUpInside, selector);
  return button;
}

void PXDMyHaveSameNameAlertView::createMyHaveSameNameAlertView_withDocName(const std::shared_ptr<ui::View>& view,
                                                                           const std::string& docName) {
  docName_ = docName;
  // A record left over from an earlier restore would send the check box in choose to the restore
  // flags.
  docRecycle_ = nullptr;
  // Folder or file comes from the store and not from docName, so the store must already describe
  // the current entry when the dialog is built.
  const bool folder = PXDData::sharedInstance()->isNotFileType();
  // The height follows the answers: buttons start at 160, 210 and 260, and 310 leaves the last one
  // a step of 50 as well. The restore form has two buttons and so takes 260.
  buildCommon(view, 310, "目标位置已存在同名文档", folder ? "您可以将当前文件夹" : "您可以将当前文件", docName);
  if (!view_) return;
  retainButton_ = actionButton(160, "保留两者", &PXDMyHaveSameNameAlertView::retainBothFile, "retainBothFile");
  changeButton_ = actionButton(210, folder ? "合并" : "替换", &PXDMyHaveSameNameAlertView::coverOldFile, "coverOldFile");
  ignoreButton_ = actionButton(260, "忽略", &PXDMyHaveSameNameAlertView::ignoreIssue, "ignoreIssue");
}

void PXDMyHaveSameNameAlertView::createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(
    const std::shared_ptr<ui::View>& view, const std::string& newName, const std::shared_ptr<DocRecycle>& docRecycle) {
  docRecycle_ = docRecycle;
  // A size of -1 marks a folder. A record without a size reads as 0 and gets the wording for a
  // file.
  const bool file = docRecycle && docRecycle->dataSize().value_or(0) != -1;
  buildCommon(view, 260, "原路径已存在同名文档", file ? "当前文件将自动重命名为" : "当前文件夹将自动重命名为", newName);
  if (!view_) return;
  retainButton_ = actionButton(160, "确定", &PXDMyHaveSameNameAlertView::recycleConfirm, "recycleConfirm");
  // The restore form has two answers; the shared instance could otherwise still hold the button of
  // an earlier move or copy dialog.
  changeButton_ = nullptr;
  ignoreButton_ = actionButton(210, "取消", &PXDMyHaveSameNameAlertView::recycleCancel, "recycleCancel");
}

void PXDMyHaveSameNameAlertView::removeMyDefineView() {
  if (!view_) return;
  // The views are found by the tags buildCommon gave them. view_ stays set, so a repeated call
  // finds nothing under these tags and does nothing.
  for (std::int64_t tag : {kCoverTag, kBoxTag})
    if (auto v = view_->viewWithTag(tag)) v->removeFromSuperview();
}

// ---------------------------------------------------------------- the check box

void PXDMyHaveSameNameAlertView::choose(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  auto store = PXDData::sharedInstance();
  bool on = false;
  // Restored folders and files have separate flags: ticking the box for a folder, size -1, leaves
  // the file flag as it was. Without a record the toggle belongs to the move or copy batch.
  if (docRecycle_) {
    if (docRecycle_->dataSize().value_or(0) == -1) {
      on = !store->recycleSameNameFolderIsRemember();
      store->setRecycleSameNameFolderIsRemember(on);
    } else {
      on = !store->recycleSameNameFileIsRemember();
      store->setRecycleSameNameFileIsRemember(on);
    }
  } else {
    on = samename::toggleApplyToAll(*store);
  }
  if (chooseImgView_) chooseImgView_->setImage(imageForScreenScale(samename::checkBoxPicture(on)));
}

// ---------------------------------------------------------------- move and copy

void PXDMyHaveSameNameAlertView::resendWith(const std::string& ondup) {
  // The block captures copies instead of this object, which also keeps the delegate alive until it
  // has run. Move or copy is likewise settled here, at the time of the call, and not when the
  // block starts.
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
  // Keeping both leads straight to a re-send, so of the step just the ondup is used; coverOldFile
  // has to look at the kind too.
  const auto step = samename::answer(*PXDData::sharedInstance(), samename::Choice::KeepBoth);
  resendWith(step.ondup);
  removeMyDefineView();
}

void PXDMyHaveSameNameAlertView::coverOldFile(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  // The box goes first, because carrying out the step may put up a notice of its own.
  removeMyDefineView();
  carryOut(samename::answer(*PXDData::sharedInstance(), samename::Choice::ReplaceOrMerge));
}

void PXDMyHaveSameNameAlertView::ignoreIssue(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  // The returned step is not used, since ignoring goes on to the next entry whatever it holds.
  samename::answer(*PXDData::sharedInstance(), samename::Choice::Skip);
  removeMyDefineView();
  nextEntry();
}

// Replace or merge need not end in a re-send: the step can also pass the entry over or ask for a
// notice first.
void PXDMyHaveSameNameAlertView::carryOut(const samename::Step& step) {
  switch (step.kind) {
    case samename::Step::Kind::Resend: return resendWith(step.ondup);
    case samename::Step::Kind::NextEntry: return nextEntry();
    case samename::Step::Kind::Notice: return showRefusalNotice(step);
  }
}

void PXDMyHaveSameNameAlertView::showRefusalNotice(const samename::Step& step) {
  auto store = PXDData::sharedInstance();
  const std::string message =
      nametexts::quoting(nametexts::Place::Alert, pxddocument::localized(step.noticeFormatKey), {store->parentDocName().value_or("")});
  auto self = sharedAs<PXDMyHaveSameNameAlertView>();
  auto alerts = PXDSingleAlertView::sharedAlertView();
  // A pointer to the store's setter for this notice, copied because step is a reference and may be
  // gone when the alert is answered. The setter gets true for index 1, the second title, and false
  // for the first, so either button writes the flag.
  const auto setFlag = step.setDoNotWarn;
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      pxddocument::localized("提示"), message, pxddocument::localized("我知道了"), pxddocument::localized("不再提示"),
      [self, store, setFlag](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        ((*store).*setFlag)(index == 1);
        // The batch waits on the notice: the next entry is asked for from this block, once a
        // button has been tapped.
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
  // The remember flag was stored by choose when the box was ticked. Confirming adds that the
  // suggested name is to be used, for the record's own kind: a folder with its box ticked changes
  // the folder flag and not the file flag.
  if (folder && store->recycleSameNameFolderIsRemember()) store->setRecycleSameNameFolderIsRememberUseNewName(true);
  if (!folder && store->recycleSameNameFileIsRemember()) store->setRecycleSameNameFileIsRememberUseNewName(true);
  restoreAgain(true);
}

void PXDMyHaveSameNameAlertView::recycleCancel(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  // The use-new-name flags stay as they are, while a tick already stored by choose remains in the
  // store.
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
