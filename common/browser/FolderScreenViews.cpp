/*
 * Builds the search field and the no-network page, closes or folds the menus that drop over a
 * folder screen, and lists the more menu's entries. The functions share no state. Those that
 * finish later, after a delay or an animation, capture shared pointers by value, so the views they
 * touch outlive the call that started them.
 */
#include "common/browser/FolderScreenViews.h"

#include "common/views/MyDefineView.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SortChooseViewCore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"

namespace browser {

std::shared_ptr<ui::TextField> makeSearchField(double fieldWidth, const std::string& placeholder,
                                               bool systemGreyPlaceholder, bool magnifierInHolder,
                                               std::weak_ptr<ui::TextFieldDelegate> delegate) {
  // A strip 320 wide gives a field 300 wide starting at x 10, so 10 stays free on both sides.
  auto field = ui::TextField::create(ui::RectMake(10, 7, fieldWidth - 20, 30));
  field->layer().cornerRadius = 5;
  field->setClipsToBounds(true);
  field->setFont(ui::Font::systemFontOfSize(14));
  field->setBackgroundColor(ui::Color::whiteColor());
  field->setPlaceholder(placeholder);
  ui::TextAttributes grey;
  grey.foregroundColor = systemGreyPlaceholder ? ui::Color::grayColor() : ui::Color::colorWithWhite_alpha(0.6, 1);
  field->setAttributedPlaceholder(ui::AttributedString(placeholder, grey));
  // Each field has its own magnifier.
  auto magnifier = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, 30, 30));
  magnifier->setImage(imageNamedForScreenScale("搜索"));
  // Center draws the picture at its own size within the 30 by 30 square instead of stretching it.
  magnifier->setContentMode(ui::ContentMode::Center);
  if (magnifierInHolder) {
    auto holder = ui::View::create(ui::RectMake(0, 0, 30, 30));
    holder->addSubview(magnifier);
    field->setLeftView(holder);
  } else {
    field->setLeftView(magnifier);
  }
  // A text field's left view stays hidden by default, so without this mode the magnifier would not
  // appear.
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  field->setDelegate(std::move(delegate));
  return field;
}

std::shared_ptr<ui::View> makeEmptyView(const ui::Rect& bounds, const std::string& text,
                                        std::shared_ptr<ui::Label>* label) {
  auto emptyView = ui::View::create(ui::RectMake(0, 44, bounds.width(), bounds.height()));
  emptyView->setBackgroundColor(ui::Color::whiteColor());
  emptyView->setUserInteractionEnabled(true);
  // Centres the 155-point picture, then lifts it by 108 to leave room for the text. A height of
  // 667 gives 256 - 108 = 148, with the label starting at 303; below a height of 371 the result
  // turns negative.
  const double imageY = (bounds.height() - 155) / 2 - 108;
  auto image = std::make_shared<ui::ImageView>(ui::RectMake((bounds.width() - 155) / 2, imageY, 155, 155));
  image->setImage(imageNamedForScreenScale("网络异常"));
  emptyView->addSubview(image);
  auto textLabel = ui::Label::create(ui::RectMake(0, imageY + 155, bounds.width(), 120));
  textLabel->setTextAlignment(ui::TextAlignment::Center);
  textLabel->setFont(ui::Font::systemFontOfSize(18));
  // Zero lifts the line limit, so a long message wraps within the label's 120 points.
  textLabel->setNumberOfLines(0);
  textLabel->setTextColor(ui::Color::grayColor());
  textLabel->setText(text);
  emptyView->addSubview(textLabel);
  if (label) *label = textLabel;
  return emptyView;
}

void closeMenusAfterLeaving(std::shared_ptr<MyDefineViewCore> menu, std::shared_ptr<SortChooseViewCore> chooser) {
  // The pull-down is looked up when the block runs, not when it is queued, so the menu's state at
  // that moment counts.
  ns::DispatchQueue::main()->after(0.1, [menu, chooser] {
    if (menu && menu->pullDownMenuView()) menu->pullDownMenuView()->removeFromSuperview();
    if (chooser) chooser->removeParts();
  });
}

bool foldOpenPullDown(const std::shared_ptr<MyDefineViewCore>& menu) {
  if (!menu) return false;
  auto open = menu->pullDownMenuView();
  // A pull-down still present but folded to height 0 counts as closed, and the caller gets false
  // as if there were none.
  if (!open || open->frame().height() == 0) return false;
  const ui::Rect frame = open->frame();
  // Only the height and y change, so it folds upwards in place. Removal waits for the completion,
  // since removing it earlier would cut the animation off.
  ui::View::animateWithDuration_animations_completion(
      0.1, [open, frame] { open->setFrame(ui::RectMake(frame.minX(), 0, frame.width(), 0)); },
      [open](bool) { open->removeFromSuperview(); });
  return true;
}

MoreMenuItems moreMenuItems(bool spreadsheet, const std::function<std::string(const std::string&)>& text) {
  MoreMenuItems items{{"pulldown_createFolder", "pulldown_capture", "pulldown_upload"},
                      {text("新建文件夹"), text("拍摄上传"), text("上传照片/视频")}};
  if (spreadsheet) {
    // Pictures and titles pair up by index, so an entry has to be added to both lists at the same
    // position.
    items.images.push_back("pulldown_dirozorododu");
    items.titles.push_back(text("在线表格"));
  }
  return items;
}

}  // namespace browser
