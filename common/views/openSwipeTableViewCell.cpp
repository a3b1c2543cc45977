#include "common/views/openSwipeTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

namespace {

// Where every swipe cell pins its progress circle: one x for a content view
// at 0 (normal) and one for a shifted one (editing); 0 until measured.
double gPinnedNormalX = 0;
double gPinnedEditX = 0;
// The ring's place from the row's right edge.
constexpr double kRingInset = 44;

const ui::Color kNameColor{0.2, 0.2, 0.2, 1};
const ui::Color kSubColor{155 / 255.0, 155 / 255.0, 155 / 255.0, 1};
const ui::Color kPanelColor{231 / 255.0, 231 / 255.0, 231 / 255.0, 1};

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame) { return ui::Label::create(frame); }

std::shared_ptr<ui::Label> makeSubLabel(ui::Rect frame) {
  auto label = makeLabel(frame);
  label->setTextColor(kSubColor);
  label->setFont(ui::Font::systemFontOfSize(11));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Left);
  return label;
}

std::shared_ptr<ui::ImageView> makeImageView(ui::Rect frame) { return std::make_shared<ui::ImageView>(frame); }

void setImages(ui::View& view, const ui::ImagePtr& image) {
  for (const auto& sub : view.subviews()) {
    if (auto imageView = std::dynamic_pointer_cast<ui::ImageView>(sub)) imageView->setImage(image);
    setImages(*sub, image);
  }
}

}  // namespace

double openSwipeTableViewCell::rowWidth() {
  return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone
             ? ui::Screen::mainScreen().bounds().width()
             : 320;
}

void openSwipeTableViewCell::resetPinnedProgressPositions() {
  gPinnedNormalX = 0;
  gPinnedEditX = 0;
}

// Actions reach the cell through a token the cell clears when it goes, so a
// button that outlives its cell does nothing.
template <class Method>
void openSwipeTableViewCell::wire(ui::Button& button, Method method) {
  std::weak_ptr<openSwipeTableViewCell*> token = alive_;
  button.addAction_forControlEvents(
      [token, method](const std::shared_ptr<ui::Control>& sender) {
        auto cell = token.lock();
        if (cell && *cell) ((**cell).*method)(std::dynamic_pointer_cast<ui::Button>(sender));
      },
      ui::ControlEvents::TouchUpInside);
}

openSwipeTableViewCell::openSwipeTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      alive_(std::make_shared<openSwipeTableViewCell*>(this)) {
  auto content = contentView();
  content->setBackgroundColor(ui::Color::whiteColor());
  double Wc = rowWidth();

  titleLabel_ = makeLabel(ui::RectZero);
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setTextColor(ui::Color::darkGrayColor());
  titleLabel_->setFont(ui::Font::systemFontOfSize(18));
  content->addSubview(titleLabel_);

  detailTextView_ = ui::TextView::create(ui::RectZero);
  detailTextView_->setBackgroundColor(ui::Color::clearColor());
  detailTextView_->setTextColor(ui::Color::grayColor());
  detailTextView_->setFont(ui::Font::systemFontOfSize(12));
  detailTextView_->setHidden(true);
  detailTextView_->setEditable(false);
  content->addSubview(detailTextView_);

  leftImageView_ = makeImageView(ui::RectMake(18, 18, 32, 32));
  leftImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);

  mainTextLabel_ = makeLabel(ui::RectMake(60, 20, Wc - 100, 20));
  mainTextLabel_->setTextColor(kNameColor);

  statusLabel_ = makeLabel(ui::RectMake(178, 20, 100, 20));
  statusLabel_->setNumberOfLines(1);
  statusLabel_->setFont(ui::Font::systemFontOfSize(11));
  statusLabel_->setTextAlignment(ui::TextAlignment::Left);
  statusLabel_->setHidden(true);

  labelFlexButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  labelFlexButton_->setFrame(ui::RectMake(18, 54, 32, 32));
  labelFlexButton_->setImage_forState(ui::Image::imageNamed("收缩"), ui::ControlState::Normal);
  labelFlexButton_->setImage_forState(ui::Image::imageNamed("伸展"), ui::ControlState::Selected);
  wire(*labelFlexButton_, &openSwipeTableViewCell::labelFlexBtn);
  labelFlexButton_->setTag(kFlexButtonTag);
  labelFlexButton_->setExclusiveTouch(true);
  labelFlexButton_->setHidden(true);

  tagsLabel_ = makeLabel(ui::RectMake(60, 62, Wc - 100, 0));
  tagsLabel_->setHidden(true);

  subTextLable_ = makeSubLabel(ui::RectMake(60, 48, Wc - 150, 20));
  sourceTextLable_ = makeSubLabel(ui::RectMake(60, 62, Wc - 150, 20));
  sourceTextLable_->setHidden(true);

  subStoreLabel_ = makeLabel(ui::RectMake(Wc - 156, 48, 120, 20));
  subStoreLabel_->setTextAlignment(ui::TextAlignment::Right);

  moreButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  moreButton_->setFrame(ui::RectMake(Wc - 40, 0, 40, 68));
  moreButton_->setImage_forState(ui::Image::imageNamed("更多"), ui::ControlState::Normal);
  moreButton_->setImage_forState(ui::Image::imageNamed("更多"), ui::ControlState::Selected);
  wire(*moreButton_, &openSwipeTableViewCell::configBtn);
  moreButton_->setTag(kMoreButtonTag);
  moreButton_->setExclusiveTouch(true);

  progressView_ = MyDefineProgressView::initWithFrame(ui::RectMake(Wc - kRingInset, 16, 36, 36));
  progressView_->setHidden(true);
  progressView_->setTag(kProgressViewTag);
  controlProgressBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  controlProgressBtn_->setFrame(ui::RectMake(0, 0, 36, 36));
  controlProgressBtn_->setBackgroundColor(ui::Color::clearColor());
  wire(*controlProgressBtn_, &openSwipeTableViewCell::progressBtn);
  controlProgressBtn_->setExclusiveTouch(true);
  progressView_->addSubview(controlProgressBtn_);

  tipImageView_ = makeImageView(ui::RectMake(46, 50, 10, 10));
  tipImageView_->setImage(ui::Image::imageNamed("标志"));
  tipImageView_->setHidden(true);

  favoriteIcon_ = makeImageView(ui::RectMake(220, tagsLabel_->frame().maxY() + 4, 10, 10));
  favoriteIcon_->setImage(ui::Image::imageNamed("FavoriteForCell"));
  favoriteIcon_->setContentMode(ui::ContentMode::ScaleAspectFit);
  favoriteIcon_->setHidden(true);

  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           progressView_, moreButton_, leftImageView_, tipImageView_, mainTextLabel_, subTextLable_, subStoreLabel_,
           favoriteIcon_, labelFlexButton_, tagsLabel_, sourceTextLable_, statusLabel_})
    content->addSubview(v);

  panGesture_ = std::make_shared<ui::PanGestureRecognizer>();
  isRevealEnabled_ = true;
}

openSwipeTableViewCell::~openSwipeTableViewCell() { *alive_ = nullptr; }

std::shared_ptr<ui::PanGestureRecognizer> openSwipeTableViewCell::panGesture() {
  if (panGesture_->delegate().expired()) {
    if (auto self = sharedAs<openSwipeTableViewCell>())
      panGesture_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
  }
  return panGesture_;
}

void openSwipeTableViewCell::setItemData(std::shared_ptr<TPDataModel> data) {
  itemData_ = std::move(data);
  setNeedsLayout();
}

void openSwipeTableViewCell::layoutSubviews() {
  double slidX = contentView()->center().x;
  TableViewCell::layoutSubviews();
  auto content = contentView();
  double contentX = content->frame().minX();
  bool editMode = contentX != 0;
  double& pinned = editMode ? gPinnedEditX : gPinnedNormalX;
  ui::Rect progress = progressView_->frame();
  if (pinned == 0) pinned = editMode ? progress.minX() - contentX : progress.minX();
  // A row narrower than the one that pinned the ring (the screen turned
  // since) keeps the ring, and its button, where the row lays it out.
  const double insideRow = bounds().width() - contentX - kRingInset;
  progress.origin.x = insideRow > 0 ? std::min(pinned, insideRow) : pinned;
  progressView_->setFrame(progress);

  originalCenter_ = content->frame().width() / 2;
  if (slid_) content->setCenter({slidX, content->center().y});

  titleLabel_->setFrame(ui::RectMake(15, 15, 300, 30));
  titleLabel_->setText(itemData_ ? itemData_->title : "");
  if (itemData_ && itemData_->isExpand) {
    detailTextView_->setFrame(ui::RectMake(14, 40, 300, 60));
    detailTextView_->setText(itemData_->detail);
    detailTextView_->setHidden(false);
  } else {
    detailTextView_->setText("");
    detailTextView_->setHidden(true);
  }

  for (const auto& sub : subviews()) {
    if (sub->privateRole() != ui::PrivateViewRole::TableViewCellEditControl) continue;
    setImages(*sub, ui::Image::imageNamed(isSelected() ? "选中" : "没有选中"));
  }
}

void openSwipeTableViewCell::setRevealing(bool revealing) {
  if (revealing == revealing_) return;
  revealing_ = revealing;
  if (revealing) slid_ = true;
  if (auto d = delegate_.lock()) {
    if (revealing) {
      d->cellDidReveal(*this);
      d->cellIsOpening(*this);
    } else {
      d->cellIsClosing(*this);
    }
  }
  if (revealing_)
    slideOutContentViewInDirection(lastDirection_);
  else
    slideInContentViewFromDirection(lastDirection_);
}

// A bounce step of one slide; a later slide makes the steps left of this one
// do nothing, so that they do not push the content off its new place.
std::function<void(double)> openSwipeTableViewCell::bounceStep(std::uint64_t run) {
  std::weak_ptr<ui::View> weak = contentView();
  std::weak_ptr<openSwipeTableViewCell*> token = alive_;
  return [weak, token, run](double dx) {
    auto cell = token.lock();
    if (!cell || !*cell || (**cell).slideRun_ != run) return;
    if (auto v = weak.lock()) v->setFrame(v->frame().offsetBy(dx, 0));
  };
}

void openSwipeTableViewCell::slideOutContentViewInDirection(std::int32_t direction) {
  auto content = contentView();
  double x = content->center().x;
  double bounce = 0;
  if (direction == 1) {
    x = content->frame().width() + originalCenter_ / 2;
    currentStatus_ = 3;
    bounce = kBounce;
  }
  std::weak_ptr<ui::View> weak = content;
  auto moveBy = bounceStep(++slideRun_);
  ui::View::animateWithDuration_delay_options_animations_completion(
      kStepDuration, 0, ui::ViewAnimationOptions::CurveEaseOut,
      [weak, x] {
        if (auto v = weak.lock()) v->setCenter({x, v->center().y});
      },
      [moveBy, bounce](bool) {
        ui::View::animateWithDuration_delay_options_animations_completion(
            kStepDuration, 0, ui::ViewAnimationOptions::CurveEaseIn, [moveBy, bounce] { moveBy(-bounce); },
            [moveBy, bounce](bool) {
              ui::View::animateWithDuration_delay_options_animations_completion(
                  kStepDuration, 0, ui::ViewAnimationOptions::CurveEaseIn, [moveBy, bounce] { moveBy(bounce); },
                  nullptr);
            });
      });
}

void openSwipeTableViewCell::slideInContentViewFromDirection(std::int32_t direction) {
  auto content = contentView();
  if (content->center().x == originalCenter_) {
    slid_ = false;
    return;
  }
  double bounce = direction == 1 ? kBounce : direction == 2 ? -kBounce : 0;
  std::weak_ptr<ui::View> weak = content;
  std::weak_ptr<openSwipeTableViewCell*> token = alive_;
  double centre = originalCenter_;
  std::uint64_t run = ++slideRun_;
  auto moveBy = bounceStep(run);
  ui::View::animateWithDuration_delay_options_animations_completion(
      kStepDuration, 0, ui::ViewAnimationOptions::CurveEaseOut | ui::ViewAnimationOptions::AllowUserInteraction,
      [weak, centre] {
        if (auto v = weak.lock()) v->setCenter({centre, v->center().y});
      },
      [moveBy, bounce, token, run](bool) {
        ui::View::animateWithDuration_delay_options_animations_completion(
            kStepDuration, 0, ui::ViewAnimationOptions::CurveEaseOut, [moveBy, bounce] { moveBy(bounce); },
            [moveBy, bounce, token, run](bool) {
              ui::View::animateWithDuration_delay_options_animations_completion(
                  kStepDuration, 0, ui::ViewAnimationOptions::CurveEaseIn, [moveBy, bounce] { moveBy(-bounce); },
                  [token, run](bool) {
                    auto cell = token.lock();
                    // A row opened again before the slide ended keeps its panel.
                    if (!cell || !*cell || (**cell).slideRun_ != run) return;
                    (**cell).slid_ = false;
                    (**cell).currentStatus_ = 0;
                    (**cell).togglePanelWithFlag();
                  });
            });
      });
}

void openSwipeTableViewCell::layoutBottomView() {
  if (bottomLeftView_) return;
  bottomLeftView_ = ui::View::create(ui::RectMake(0, 0, rowWidth(), frame().height()));
  bottomLeftView_->setBackgroundColor(kPanelColor);
  layoutOptionButtons();
  insertSubview_atIndex(bottomLeftView_, 0);
}

void openSwipeTableViewCell::layoutOptionButtons() {
  auto content = contentView();
  double W = content->frame().width();
  double count = static_cast<double>(optionButtons_.size());
  double slot = optionButtons_.size() < 4 ? W / 4 : (3 * W / 4) / count;
  for (std::size_t i = 0; i < optionButtons_.size(); ++i) {
    auto& button = optionButtons_[i];
    if (!button) continue;
    button->setCenter({slot * (static_cast<double>(i) + 0.5), content->frame().height() / 2});
    if (bottomLeftView_) bottomLeftView_->addSubview(button);
  }
}

void openSwipeTableViewCell::togglePanelWithFlag() {
  switch (currentStatus_) {
    case 0:
      if (bottomLeftView_) bottomLeftView_->removeFromSuperview();
      if (bottomRightView_) bottomRightView_->removeFromSuperview();
      bottomLeftView_.reset();
      bottomRightView_.reset();
      break;
    case 2:
      if (bottomRightView_) bottomRightView_->setAlpha(0);
      if (bottomLeftView_) bottomLeftView_->setAlpha(1);
      break;
    case 4:
      if (bottomRightView_) bottomRightView_->setAlpha(1);
      if (bottomLeftView_) bottomLeftView_->setAlpha(0);
      break;
    default:
      break;
  }
}

bool openSwipeTableViewCell::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  if (&recognizer != panGesture_.get()) return true;
  auto sup = superview();
  ui::Point t = panGesture_->translationInView(sup.get());
  return std::fabs(t.x) / std::fabs(t.y) > 1;
}

void openSwipeTableViewCell::selectBtn(const std::shared_ptr<ui::Button>& sender) {
  if (sender) sender->setSelected(!sender->isSelected());
}

void openSwipeTableViewCell::configBtn(const std::shared_ptr<ui::Button>& sender) {
  if (sender) sender->setSelected(!sender->isSelected());
  arrowAction_type(sender, 0);
}

void openSwipeTableViewCell::labelFlexBtn(const std::shared_ptr<ui::Button>& sender) {
  if (sender) sender->setSelected(!sender->isSelected());
  arrowAction_type(sender, 1);
}

void openSwipeTableViewCell::progressBtn(const std::shared_ptr<ui::Button>& sender) { progressControlByButton(sender); }

void openSwipeTableViewCell::arrowAction_type(const std::shared_ptr<ui::Button>& button, std::int32_t type) {
  (void)button, (void)type;
  ns::Log("11");
}

void openSwipeTableViewCell::progressControlByButton(const std::shared_ptr<ui::Button>& button) { (void)button; }
