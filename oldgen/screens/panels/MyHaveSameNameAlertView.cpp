#include "oldgen/screens/panels/MyHaveSameNameAlertView.h"

#include "common/helpers/NameTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/browser/SameNameChoice.h"
#include "common/errors/TextPlaceholders.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

namespace {

std::string sameNameText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

}  // namespace

std::shared_ptr<MyHaveSameNameAlertView> MyHaveSameNameAlertView::sharedAlertView() {
  static ns::SharedInstance<MyHaveSameNameAlertView> instance;
  return instance.get([] { return std::make_shared<MyHaveSameNameAlertView>(); });
}

void MyHaveSameNameAlertView::createMyHaveSameNameAlertView_withDocName(const std::shared_ptr<ui::View>& view,
                                                                        const std::string& docName) {
  view_ = view;
  if (!view_) return;
  const bool folder = KMData::sharedInstance()->isNotFileType();
  auto parts = samename::buildBox(*view_, kCoverTag, kBoxTag, 310, "目标位置已存在同名文档",
                                  folder ? "您可以将当前文件夹" : "您可以将当前文件", docName, sameNameText);
  whiteView_ = parts.box;
  chooseImgView_ = parts.chooseImgView;
  chooseButton_ = parts.chooseButton;
  chooseButton_->addTarget_action_forControlEvents(sharedAs<MyHaveSameNameAlertView>(), &MyHaveSameNameAlertView::choose,
                                                   ui::ControlEvents::TouchUpInside, "choose");
  retainButton_ = answerButton(160, "保留两者", &MyHaveSameNameAlertView::retainBothFile, "retainBothFile");
  changeButton_ = answerButton(210, folder ? "合并" : "替换", &MyHaveSameNameAlertView::coverOldFile, "coverOldFile");
  ignoreButton_ = answerButton(260, "忽略", &MyHaveSameNameAlertView::ignoreIssue, "ignoreIssue");
}

std::shared_ptr<ui::Button> MyHaveSameNameAlertView::answerButton(
    double y, const std::string& titleKey, void (MyHaveSameNameAlertView::*action)(const std::shared_ptr<ui::Button>&),
    const char* selector) {
  auto button = samename::addAnswerButton(*whiteView_, y, sameNameText(titleKey));
  button->addTarget_action_forControlEvents(sharedAs<MyHaveSameNameAlertView>(), action,
                                            ui::ControlEvents::TouchUpInside, selector);
  return button;
}

void MyHaveSameNameAlertView::removeMyDefineView() {
  if (!view_) return;
  for (std::int64_t tag : {kCoverTag, kBoxTag})
    if (auto v = view_->viewWithTag(tag)) v->removeFromSuperview();
}

void MyHaveSameNameAlertView::choose(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  const bool on = samename::toggleApplyToAll(*KMData::sharedInstance());
  if (chooseImgView_) chooseImgView_->setImage(imageForScreenScale(samename::checkBoxPicture(on)));
}

void MyHaveSameNameAlertView::retainBothFile(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  const auto step = samename::answer(*KMData::sharedInstance(), samename::Choice::KeepBoth);
  resendWith(step.ondup);
  removeMyDefineView();
}

void MyHaveSameNameAlertView::coverOldFile(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  removeMyDefineView();
  carryOut(samename::answer(*KMData::sharedInstance(), samename::Choice::ReplaceOrMerge));
}

void MyHaveSameNameAlertView::ignoreIssue(const std::shared_ptr<ui::Button>& button) {
  (void)button;
  samename::answer(*KMData::sharedInstance(), samename::Choice::Skip);
  removeMyDefineView();
  nextEntry();
}

void MyHaveSameNameAlertView::carryOut(const samename::Step& step) {
  switch (step.kind) {
    case samename::Step::Kind::Resend: return resendWith(step.ondup);
    case samename::Step::Kind::NextEntry: return nextEntry();
    case samename::Step::Kind::Notice: return showRefusalNotice(step);
  }
}

// The delegate's re-send waits for its answer and sends the next entry from
// there, so neither may run on the main queue.
void MyHaveSameNameAlertView::resendWith(const std::string& ondup) {
  auto delegate = delegate_;
  const bool move = KMData::sharedInstance()->isMoveNotCopy();
  ns::DispatchQueue::global()->async([delegate, move, ondup] {
    if (!delegate) return;
    if (move)
      delegate->secondRequest(ondup);
    else
      delegate->secondCopyRequest(ondup);
  });
}

void MyHaveSameNameAlertView::nextEntry() {
  auto delegate = delegate_;
  const bool move = KMData::sharedInstance()->isMoveNotCopy();
  ns::DispatchQueue::global()->async([delegate, move] {
    if (!delegate) return;
    if (move)
      delegate->moves();
    else
      delegate->copys();
  });
}

void MyHaveSameNameAlertView::showRefusalNotice(const samename::Step& step) {
  auto store = KMData::sharedInstance();
  const std::string message = nametexts::quoting(nametexts::Place::Alert, sameNameText(step.noticeFormatKey), {store->parentDocName().value_or("")});
  auto self = sharedAs<MyHaveSameNameAlertView>();
  auto alerts = SingleAlertView::sharedAlertView();
  const auto setFlag = step.setDoNotWarn;
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      sameNameText("提示"), message, sameNameText("我知道了"), sameNameText("不再提示"),
      [self, store, setFlag](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        ((*store).*setFlag)(index == 1);
        self->nextEntry();
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}
