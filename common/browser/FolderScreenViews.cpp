#include "common/browser/FolderScreenViews.h"

#include "common/SortChooseViewCore.h"

#include "common/MyDefineView.h"
#include "common/ScreenPicturesAndColours.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"

namespace browser {

std::shared_ptr<ui::TextField> makeSearchField(double fieldWidth, const std::string& placeholder,
                                               bool systemGreyPlaceholder, bool magnifierInHolder,
                                               std::weak_ptr<ui::TextFieldDelegate> delegate) {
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
  magnifier->setContentMode(ui::ContentMode::Center);
  if (magnifierInHolder) {
    auto holder = ui::View::create(ui::RectMake(0, 0, 30, 30));
    holder->addSubview(magnifier);
    field->setLeftView(holder);
  } else {
    field->setLeftView(magnifier);
  }
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  field->setDelegate(std::move(delegate));
  return field;
}

std::shared_ptr<ui::View> makeEmptyView(const ui::Rect& bounds, const std::string& text,
                                        std::shared_ptr<ui::Label>* label) {
  auto emptyView = ui::View::create(ui::RectMake(0, 44, bounds.width(), bounds.height()));
  emptyView->setBackgroundColor(ui::Color::whiteColor());
  emptyView->setUserInteractionEnabled(true);
  const double imageY = (bounds.height() - 155) / 2 - 108;
  auto image = std::make_shared<ui::ImageView>(ui::RectMake((bounds.width() - 155) / 2, imageY, 155, 155));
  image->setImage(imageNamedForScreenScale("网络异常"));
  emptyView->addSubview(image);
  auto textLabel = ui::Label::create(ui::RectMake(0, imageY + 155, bounds.width(), 120));
  textLabel->setTextAlignment(ui::TextAlignment::Center);
  textLabel->setFont(ui::Font::systemFontOfSize(18));
  textLabel->setNumberOfLines(0);
  textLabel->setTextColor(ui::Color::grayColor());
  textLabel->setText(text);
  emptyView->addSubview(textLabel);
  if (label) *label = textLabel;
  return emptyView;
}

void closeMenusAfterLeaving(std::shared_ptr<MyDefineViewCore> menu, std::shared_ptr<SortChooseViewCore> chooser) {
  ns::DispatchQueue::main()->after(0.1, [menu, chooser] {
    if (menu && menu->pullDownMenuView()) menu->pullDownMenuView()->removeFromSuperview();
    if (chooser) chooser->removeParts();
  });
}

}  // namespace browser
