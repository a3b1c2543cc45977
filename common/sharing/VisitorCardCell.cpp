/*
 * Draws one visitor's entry as a rounded card and handles taps on it. Each layout pass throws the
 * old card away and rebuilds it from entry(), so the views hold no state of their own: the fold
 * flag and the row height live in the entry. The build first lays out the rows the permissions
 * call for, then the action row beneath them, and fills in the texts last. Taps reach the
 * generation's cell through tapped(); a tap on the fold updates the entry before that call.
 */
#include "common/sharing/VisitorCardCell.h"

#include <cfloat>

#include "common/helpers/NameTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

// The rows start at 50 because the name label takes the points from 10 to 50.
constexpr double kCardRowTop = 50, kCardRowHeight = 30, kCardActionHeight = 40;

// The width the card stands in: the phone's screen, the pad's master pane.
bool cardOnPhone() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }
double cardPaneWidth() { return cardOnPhone() ? ui::Screen::mainScreen().bounds().width() : 321; }

ui::Color cardAccent() { return ui::Color::colorWithRed_green_blue_alpha(43 / 255.0, 123 / 255.0, 240 / 255.0, 1); }

std::shared_ptr<ui::Label> cardLabel(ui::Rect frame, const std::string& text, ui::Color colour) {
  auto l = ui::Label::create(frame);
  l->setFont(ui::Font::systemFontOfSize(17));
  l->setTextColor(colour);
  l->setNumberOfLines(1);
  l->setText(text);
  return l;
}

// Shows the part after the last slash: "a/b/c" gives "c", and a name without a slash is used
// whole.
std::string visitorDisplayName(const std::string& name) {
  const auto at = name.rfind('/');
  return nametexts::shown(nametexts::Place::VisitorRow, at == std::string::npos ? name : name.substr(at + 1));
}

}  // namespace

void VisitorCardCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  buildCard();
}

void VisitorCardCell::buildCard() {
  // The old card goes before the entry is checked, so repeated passes do not stack cards and a
  // cell without an entry ends up empty. Clearing the pointers matters too: the code below tests
  // them to learn which rows this pass has made.
  if (bgView_) bgView_->removeFromSuperview();
  bgView_ = nullptr;
  nameLabel_ = allowAuth_ = prohibitAuth_ = timeLabel_ = pathLabel_ = nullptr;
  deleteBtn_ = actionBtn_ = nullptr;
  foldIndicator_ = nullptr;
  const InternalLinkRules::VisitorFields* entryShown = entry();
  if (!entryShown) return;

  const InternalLinkRules::VisitorFields& m = *entryShown;
  const double C = cardPaneWidth() - 20;
  const bool owner = m.isOwner.integerValue() == 1;
  const auto userID = signedInUserID();
  // With no signed-in user the entry never counts as the user's own, whatever its accessorid
  // holds.
  const bool own = userID && m.accessorid.stringValue() == *userID;
  const bool inherited = !m.inheritpath.stringValue().empty();
  const bool allows = m.allowPerm.integerValue() >= 1, denies = m.prohibitPerm.integerValue() >= 1;
  const bool unfolded = m.isOpenPath.integerValue() == 1;

  bgView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  bgView_->setBackgroundColor(ui::Color::whiteColor());
  bgView_->layer().cornerRadius = 10;
  contentView()->addSubview(bgView_);

  nameLabel_ = cardLabel(ui::RectMake(15, 10, C - 100, 40), visitorDisplayName(m.name.stringValue()), ui::Color::blackColor());
  nameLabel_->setFont(ui::Font::boldSystemFontOfSize(17));
  bgView_->addSubview(nameLabel_);

  // The information rows: caption, its width, and the value label it gets.
  double y = kCardRowTop;
  // Adds one row at y and moves y down by 30, so the order of the calls is the order on the card.
  // The value starts after the caption and a gap that depends on the caption's width: 15 + 150 +
  // 10 = 175, or 15 + 70 + 5 = 90. An owner's values start at C - 160 instead. Either way the
  // value ends 10 points before the card's right edge.
  auto row = [&](const std::string& caption, double captionWidth) {
    bgView_->addSubview(cardLabel(ui::RectMake(15, y, captionWidth, kCardRowHeight), localized(caption),
                              ui::Color::lightGrayColor()));
    const double gap = captionWidth == 150 ? 10 : captionWidth == 70 ? 5 : 20;
    double x = 15 + captionWidth + gap;
    if (owner) x = C - 160;
    auto value = cardLabel(ui::RectMake(x, y, C - 10 - x, kCardRowHeight), "", ui::Color::blackColor());
    value->setTextAlignment(ui::TextAlignment::Right);
    bgView_->addSubview(value);
    y += kCardRowHeight;
    return value;
  };
  double folded;
  // The owner case comes first and ignores the permission fields. Its labels are filled here and
  // not kept in members, so the text steps at the end pass them by.
  if (owner) {
    row("访问权限 ", 150)->setText(localized("所有者"));
    row("有效期", 150)->setText(localized("永久有效"));
    folded = 156;
  } else if (!allows) {
    prohibitAuth_ = row("拒绝", 100);
    timeLabel_ = row("有效期", 150);
    folded = 156;
  } else if (!denies) {
    allowAuth_ = row("允许", 70);
    timeLabel_ = row("有效期", 150);
    folded = 156;
  } else {
    allowAuth_ = row("允许", 70);
    prohibitAuth_ = row("拒绝", 70);
    timeLabel_ = row("有效期", 150);
    folded = 186;
  }

  // The action row: details for an editable entry, the fold for an inherited
  // one, none for the user's own ownership.
  const bool details = !inherited && !(owner && own);
  // The folded heights follow from the rows: two rows end at 110, the action row runs from 115 to
  // 155, and the card closes at 156. A third row adds 30, giving 186. A change to a row constant
  // must be carried into these numbers.
  double height = folded;
  const double actionTop = y + 5;
  if (details || inherited) {
    auto hairline = ui::ImageView::create(ui::RectMake(0, actionTop, C, 1 / ui::Screen::mainScreen().scale()));
    hairline->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.8, 1));
    bgView_->addSubview(hairline);
    actionBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    actionBtn_->setFrame(ui::RectMake(0, actionTop, C, kCardActionHeight));
    bgView_->addSubview(actionBtn_);
    auto self = sharedAs<VisitorCardCell>();
    // An inherited entry gets neither the details row nor the delete button; it can be changed
    // through neither here. Another user's ownership still gets both.
    if (details) {
      actionBtn_->addSubview(cardLabel(ui::RectMake(15, 0, 150, kCardActionHeight), localized("详情配置"), ui::Color::blackColor()));
      auto arrow = ui::ImageView::create(ui::RectMake(C - 28, 12, 18, 16));
      arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
      arrow->setImage(bundleImageNamed("accessoryDisclosure"));
      actionBtn_->addSubview(arrow);
      actionBtn_->addTarget_action_forControlEvents(self, &VisitorCardCell::setPerm,
                                                    ui::ControlEvents::TouchUpInside, "setPerm:");
      deleteBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
      // The name label ends at C - 85, so the button, starting at C - 80, stays clear of it.
      deleteBtn_->setFrame(ui::RectMake(C - 80, 12, 80, 40));
      deleteBtn_->setTitle_forState("    " + localized("删除"), ui::ControlState::Normal);
      deleteBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
      deleteBtn_->setTitleColor_forState(cardAccent(), ui::ControlState::Normal);
      deleteBtn_->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
      deleteBtn_->addTarget_action_forControlEvents(self, &VisitorCardCell::deleteVisitor,
                                                    ui::ControlEvents::TouchUpInside, "deleteVisitor:");
      bgView_->addSubview(deleteBtn_);
    } else {
      actionBtn_->addSubview(cardLabel(ui::RectMake(15, 0, 150, kCardActionHeight), localized("继承自"), ui::Color::lightGrayColor()));
      foldIndicator_ = ui::ImageView::create(ui::RectMake(C - 28, 12, 16, 16));
      foldIndicator_->setContentMode(ui::ContentMode::ScaleAspectFit);
      foldIndicator_->setImage(unfolded ? bundleImageNamed("向上") : bundleImageNamed("向下"));
      actionBtn_->addSubview(foldIndicator_);
      actionBtn_->addTarget_action_forControlEvents(self, &VisitorCardCell::showInheritPath,
                                                    ui::ControlEvents::TouchUpInside, "showInheritPath:");
      if (unfolded) {
        // The path label starts right under the action row, and the card grows by the text's
        // height plus 10. showInheritPath adds the same 10 to the row height, so the two must
        // change together.
        const double h = getOpenSize();
        pathLabel_ = cardLabel(ui::RectMake(15, actionTop + kCardActionHeight, C - 30, h), m.transferInheritPath.stringValue(),
                           ui::Color::lightGrayColor());
        pathLabel_->setNumberOfLines(0);
        bgView_->addSubview(pathLabel_);
        height = folded + h + 10;
      }
    }
  } else {
    // Reached just for the user's own, uninherited ownership, which has two rows ending at 110;
    // the card closes 16 points below them.
    height = 126;
  }
  // The frame can be set only now that the height is known; the subviews were placed in the card's
  // own coordinates and do not depend on it.
  bgView_->setFrame(ui::RectMake(10, 20, C, height));

  auto names = [this](std::int64_t value) {
    return InternalLinkRules::permNameString(value, [this](std::string_view key) { return localized(key); })
        .value_or("");
  };
  if (allowAuth_) allowAuth_->setText(names(m.allowPerm.integerValue()));
  if (prohibitAuth_) {
    const std::int64_t denied = m.prohibitPerm.integerValue();
    // A denied value equal to the template's "allowperm" is shown as access refused altogether, in
    // place of the list of permission names.
    prohibitAuth_->setText(denied == tempDic_["allowperm"].integerValue() ? localized("拒绝访问") : names(denied));
  }
  if (timeLabel_) {
    // A time of -1 stands for no expiry and must not reach the date conversion.
    if (m.time.integerValue() == -1) {
      timeLabel_->setText(localized("永久有效"));
    } else {
      ns::DateFormatter formatter;
      formatter.setDateFormat(localized(dateFormatKey()));
      timeLabel_->setText(localized("至") + formatter.stringFromDate(dateOfTime(m.time)));
    }
  }

  ui::Layer& layer = bgView_->layer();
  if (m.isNewAdded.integerValue() == 1) {
    layer.shadowOpacity = 0.5;
    layer.shadowColor = cardAccent();
    layer.shadowRadius = 3;
    layer.shadowOffset = {1, 1};
  } else {
    layer.shadowColor = ui::Color::clearColor();
  }
}

void VisitorCardCell::deleteVisitor(const std::shared_ptr<ui::Button>&) { tapped(Tap::Delete); }

void VisitorCardCell::setPerm(const std::shared_ptr<ui::Button>&) { tapped(Tap::Settings); }

// Flips the fold in the entry and stores the matching row height; the card itself changes at the
// next layout pass. tapped() comes last so that the callback finds both values updated. Without an
// entry the tap is dropped.
void VisitorCardCell::showInheritPath(const std::shared_ptr<ui::Button>&) {
  InternalLinkRules::VisitorFields* m = entry();
  if (!m) return;
  if (m->isOpenPath.integerValue() == 1) {
    m->isOpenPath = 0;
    m->cellHeight = entryHeight();
  } else {
    m->isOpenPath = 1;
    m->cellHeight = getOpenSize() + entryHeight() + 10.0f;
  }
  tapped(Tap::InheritPath);
}

float VisitorCardCell::getOpenSize() const {
  // Must equal the path label's width in buildCard, or the measured height would not fit the
  // wrapped text. On the phone that is the screen less 20 for the card's margins and 30 for the
  // label's; on the pad 321 - 50 = 271.
  const double width = cardOnPhone() ? ui::Screen::mainScreen().bounds().width() - 50 : 271;
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(17);
  const InternalLinkRules::VisitorFields* m = entry();
  const std::string path = m ? m->transferInheritPath.stringValue() : std::string();
  return static_cast<float>(ui::boundingRectWithSize(path, {width, FLT_MAX}, style).height);
}
