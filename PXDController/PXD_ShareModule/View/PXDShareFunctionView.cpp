/*
 * Shows a link in a panel that slides up over a grey cover, with a grid of ways to share it.
 * creatViewIn_WithRelation() builds the views and keeps the link in linkStr_, and a tap in the
 * grid reaches selectBtnWithCell() with the item's place. WeChat and WeCom are served here by
 * copying the link and opening the application; the other items are left to the delegate once the
 * panel is gone. Every way out runs through close(), which removes the views, clears isExist_ and
 * lets go of the delegate.
 */
#include "PXDController/PXD_ShareModule/View/PXDShareFunctionView.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/sharing/InternalLinkRules.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextView.h"

namespace {

using pxdscreen::localized;

// Caption is a key for the translated texts, image a picture's name; the two differ for some
// items. The table has kItems places, so an entry left out would leave null pointers at its end.
struct Item {
  const char* caption;
  const char* image;
};
// In grid order; the number is the item's place.
constexpr Item kItemTable[PXDShareFunctionView::kItems] = {
    {"复制链接", "复制链接"}, {"短信", "短信"}, {"微信", "微信好友"}, {"企业微信", "企业微信"},
    {"QQ", "QQ"},             {"钉钉", "DD"},   {"邮件", "邮件"}};

// Places in kItemTable, compared with the button's tag; they must move along when the table is
// reordered.
constexpr std::int64_t kWeChat = 2, kWeCom = 3;
constexpr const char* kWeChatURL = "weixin://";

ui::Color dark() { return ui::Color::colorWithRed_green_blue_alpha(0.2, 0.2, 0.2, 1); }
ui::Color light() { return ui::Color::colorWithRed_green_blue_alpha(155.0 / 255, 155.0 / 255, 155.0 / 255, 1); }

double screenW() { return ui::Screen::mainScreen().bounds().width(); }
double screenH() { return ui::Screen::mainScreen().bounds().height(); }
// A status bar taller than 20 points is taken as the sign of a screen whose lowest 34 points must
// stay free.
double bottomInset() { return ui::Application::sharedApplication().statusBarFrame().height() > 20 ? 34 : 0; }
// On a pad 321 is the content's 281 with a margin of 20 on either side.
double panelWidth() { return (ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone) ? screenW() : 321; }
// The 180 are the 130 points above the grid and the 50 of the cancel button. A phone 375 wide
// gives 2 * 113.75 + 180 = 407.5; on a pad the grid is 200 high, which makes 380.
double panelHeight() { return (ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone) ? 2 * (screenW() / 4 + 20) + 180 : 380; }

}  // namespace

// One panel serves all showings, so the link and the views of the last one stay in its fields
// until the next overwrites them.
std::shared_ptr<PXDShareFunctionView> PXDShareFunctionView::shareManger() {
  static std::once_flag once;
  static std::shared_ptr<PXDShareFunctionView> panel;
  std::call_once(once, [] { panel = std::make_shared<PXDShareFunctionView>(); });
  return panel;
}

std::string PXDShareFunctionView::makeInterLink(const std::shared_ptr<DocRelation>& relation) const {
  return InternalLinkRules::panelLinkText(relation, PXDData::makeInternalLinkPrefix());
}

void PXDShareFunctionView::creatViewIn_WithRelation(const std::shared_ptr<ui::View>& container,
                                                     const std::shared_ptr<DocRelation>& relation) {
  // A second showing would overwrite grayView_ and mainView_ and leave the first pair in the
  // container with nothing to remove them. The flag falls only when close() has finished, so a
  // call during the closing animation is ignored too.
  if (isExist_ || !container) return;
  isExist_ = true;
  auto self = sharedAs<PXDShareFunctionView>();

  grayView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  grayView_->setFrame(container->bounds());
  grayView_->setBackgroundColor(ui::Color::blackColor());
  grayView_->setAlpha(0);
  grayView_->setUserInteractionEnabled(true);
  // The cover fills the container, so a tap beside the panel closes it.
  grayView_->addTarget_action_forControlEvents(self, &PXDShareFunctionView::removeFunctionView,
                                               ui::ControlEvents::TouchUpInside, "removeFunctionView");
  container->addSubview(grayView_);
  // The animation holds the cover weakly and does nothing if it is already gone.
  std::weak_ptr<ui::Button> gray = grayView_;
  ui::View::animateWithDuration_animations(0.2, [gray] {
    if (auto g = gray.lock()) g->setAlpha(0.2);
  });

  const bool phone = (ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone);
  const double W = screenW();
  // Starts with its top at the foot of the screen, less the inset; the spring animation at the end
  // of this method lifts it by its own height.
  mainView_ = ui::View::create(ui::RectMake(0, screenH() - bottomInset(), panelWidth(), panelHeight()));
  mainView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  mainView_->setUserInteractionEnabled(true);
  container->addSubview(mainView_);

  // Kept for the taps, which come after the relation is out of reach.
  linkStr_ = makeInterLink(relation);
  title_ = ui::Label::create(phone ? ui::RectMake(20, 0, W - 40, 90) : ui::RectMake(20, 0, 281, 90));
  const std::string leadIn = localized("将") + "SharedLink:";
  ui::AttributedString text(leadIn + "\n" + linkStr_);
  ui::TextAttributes leadLook{ui::Font::systemFontOfSize(15), dark(), {}, {}, false};
  ui::TextAttributes linkLook{ui::Font::systemFontOfSize(13), light(), {}, {}, false};
  // Ranges in the attributed text count UTF-16 units, not bytes. Untranslated, the lead-in has 12
  // units but 14 bytes, so a byte count would shift the link's look by two.
  const std::size_t leadUnits = ns::utf16Length(leadIn);
  text.addAttributes_range(leadLook, 0, leadUnits);
  // Skips the line break between the two parts. With a lead-in of 12 units and a link of 40 the
  // text has 53, and the range starts at 13 with length 53 - 12 - 1 = 40.
  text.addAttributes_range(linkLook, leadUnits + 1, text.length() - leadUnits - 1);
  title_->setAttributedText(text);
  title_->setTextAlignment(ui::TextAlignment::Left);
  title_->setNumberOfLines(4);
  title_->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
  mainView_->addSubview(title_);

  auto shareTo = ui::Label::create(ui::RectMake(20, 100, 100, 30));
  shareTo->setText(localized("分享到:"));
  shareTo->setTextAlignment(ui::TextAlignment::Left);
  shareTo->setTextColor(dark());
  shareTo->setFont(ui::Font::systemFontOfSize(15));
  shareTo->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  mainView_->addSubview(shareTo);

  // Shared by the grid and the "copied" notice, so the notice appears just where the grid was once
  // that is hidden.
  const ui::Rect gridFrame = phone ? ui::RectMake(20, 130, W - 40, 2 * (W / 4 + 20)) : ui::RectMake(20, 130, 281, 200);
  pointView_ = ui::Label::create(gridFrame);
  pointView_->setText(localized("SharedLink已复制，快去粘贴吧~"));
  pointView_->setTextAlignment(ui::TextAlignment::Center);
  pointView_->setTextColor(light());
  pointView_->setFont(ui::Font::systemFontOfSize(13));
  pointView_->setHidden(true);
  mainView_->addSubview(pointView_);

  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setMinimumInteritemSpacing(20);
  layout->setMinimumLineSpacing(0);
  // Four items fit in a row: the grid is W - 40 wide and three gaps of 20 leave W - 100. At W =
  // 375 an item is 68.75 wide, and 4 * 68.75 + 60 = 335 fills the row; on a pad 4 * 55 + 60 = 280
  // fits in 281. Seven items thus take two rows, as high as gridFrame.
  layout->setItemSize(phone ? ui::Size{(W - 100) / 4, W / 4 + 20} : ui::Size{55, 100});
  collectionView_ = ui::CollectionView::create(gridFrame, layout);
  // Weak, since the panel itself owns the collection view.
  collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
  collectionView_->setBackgroundColor(ui::Color::clearColor());
  collectionView_->registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>("FunctionViewCell");
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  mainView_->addSubview(collectionView_);

  cancelBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // Ends exactly at panelHeight(): on a phone 375 wide the grid ends at 357.5 and the button at
  // 407.5.
  cancelBtn_->setFrame(ui::RectMake(0, gridFrame.maxY(), panelWidth(), 50));
  cancelBtn_->setTitle_forState(localized("取消"), ui::ControlState::Normal);
  cancelBtn_->setTitleColor_forState(dark(), ui::ControlState::Normal);
  cancelBtn_->setBackgroundColor(ui::Color::whiteColor());
  cancelBtn_->addTarget_action_forControlEvents(self, &PXDShareFunctionView::removeFunctionView,
                                                ui::ControlEvents::TouchUpInside, "removeFunctionView");
  mainView_->addSubview(cancelBtn_);
  // Hangs below the panel's own height and paints the inset of up to 34 points white, where the
  // container would otherwise show through.
  auto filler = ui::View::create(ui::RectMake(0, cancelBtn_->frame().maxY(), panelWidth(), 44));
  filler->setBackgroundColor(ui::Color::whiteColor());
  mainView_->addSubview(filler);

  std::weak_ptr<ui::View> panel = mainView_;
  // Moves the panel up to rest on the inset: on a screen of 375 by 812 with an inset of 34, its
  // top goes from 778 to 370.5.
  ui::View::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
      0.5, 0, 0.7, 0.8, {}, [panel] {
        if (auto p = panel.lock())
          p->setFrame(ui::RectMake(0, screenH() - panelHeight() - bottomInset(), panelWidth(), panelHeight()));
      },
      nullptr);
}

std::int64_t PXDShareFunctionView::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
  (void)collectionView;
  return 1;
}

std::int64_t PXDShareFunctionView::collectionView_numberOfItemsInSection(ui::CollectionView& collectionView,
                                                                         std::int64_t section) {
  (void)collectionView, (void)section;
  return kItems;
}

std::shared_ptr<ui::CollectionViewCell> PXDShareFunctionView::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath("FunctionViewCell", indexPath);
  cell->setBackgroundColor(ui::Color::clearColor());
  const std::int64_t n = indexPath.item();
  const Item& item = kItemTable[static_cast<std::size_t>(n)];
  const double w = cell->frame().width(), h = cell->frame().height();
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // A square of 0.6 of the cell's height, centred. In a phone cell of 68.75 by 113.75 the side is
  // 68.25 and the left edge 0.25.
  button->setFrame(ui::RectMake((w - 0.6 * h) / 2, 2, 0.6 * h, 0.6 * h));
  // The tag is how selectBtnWithCell() learns which item was tapped.
  button->setTag(n);
  button->setBackgroundImage_forState(scaledBundleImage(item.image), ui::ControlState::Normal);
  button->addTarget_action_forControlEvents(sharedAs<PXDShareFunctionView>(), &PXDShareFunctionView::selectBtnWithCell,
                                            ui::ControlEvents::TouchUpInside, "selectBtnWithCell:");
  // Takes the height left under the button, down to the cell's foot. Interaction is off because a
  // text view would otherwise react to touches itself.
  auto caption = ui::TextView::create(ui::RectMake(0, 2 + 0.6 * h, w, 0.4 * h - 2));
  caption->setUserInteractionEnabled(false);
  caption->setFont(ui::Font::systemFontOfSize(12));
  caption->setTextAlignment(ui::TextAlignment::Center);
  caption->setTextColor(dark());
  caption->setTextContainerInset({2, -2, 0, -2});
  caption->setBackgroundColor(ui::Color::clearColor());
  caption->setText(localized(item.caption));
  cell->contentView()->addSubview(button);
  cell->contentView()->addSubview(caption);
  return cell;
}

void PXDShareFunctionView::selectBtnWithCell(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  const std::int64_t n = button->tag();
  if (n == kWeChat || n == kWeCom) {
    // WeChat is looked for through its URL scheme, WeCom through the share package.
    const bool installed = n == kWeChat ? ui::Application::sharedApplication().canOpenURL(kWeChatURL)
                                        : kit::SharePackages::shared().isAppInstalled(kit::SharePackage::WeCom);
    // Without the application nothing is copied. The delegate is told the item and the link before
    // closing starts, because close() ends by dropping the delegate.
    if (!installed) {
      if (auto d = delegate()) d->didSelectedAtIndexPath_linkStr(n, linkStr_);
      removeFunctionView();
      return;
    }
    ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
    pasteboard.setString(linkStr_);
    // Taken after setString, so the stored count is that of this copy and the pasteboard watcher
    // can know the link as the application's own.
    PXDData::sharedInstance()->setSInternalLinkPasteChangeCount(ns::Value(pasteboard.changeCount()));
    // With the grid hidden no second item can be tapped while the notice stands.
    if (collectionView_) collectionView_->setHidden(true);
    if (pointView_) pointView_->setHidden(false);
    auto self = sharedAs<PXDShareFunctionView>();
    // The notice stays for a second before the application is opened. The block holds the panel
    // strongly, so it still exists to be closed, and the delegate is not called on this path.
    ns::dispatchAfter(1, ns::DispatchQueue::main(), [self, n] {
      if (n == kWeChat)
        ui::Application::sharedApplication().openURL(kWeChatURL);
      else
        kit::SharePackages::shared().openApp(kit::SharePackage::WeCom);
      self->removeFunctionView();
    });
    return;
  }
  // Copied into the block, which runs after the animation and so does not depend on linkStr_ still
  // being the same.
  const std::string link = linkStr_;
  std::weak_ptr<PXDShareFunctionView> weak = sharedAs<PXDShareFunctionView>();
  // The delegate hears of the choice only after the panel has left the screen, so what it shows
  // next does not meet the closing animation.
  close([weak, n, link] {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate()) d->didSelectedAtIndexPath_linkStr(n, link);
  });
}

void PXDShareFunctionView::removeFunctionView() { close(nullptr); }

// The views are captured here, so the completion removes those of this showing whatever the fields
// hold by then. A null block means that nothing follows.
void PXDShareFunctionView::close(std::function<void()> then) {
  std::weak_ptr<PXDShareFunctionView> weak = sharedAs<PXDShareFunctionView>();
  auto gray = grayView_;
  auto panel = mainView_;
  ui::View::animateWithDuration_delay_options_animations_completion(
      0.2, 0, {}, [gray, panel] {
        if (gray) gray->setAlpha(0);
        // Goes to the full screen height, without the inset, so that no strip of the panel stays
        // visible.
        if (panel) panel->setFrame(ui::RectMake(0, screenH(), panelWidth(), panelHeight()));
      },
      [weak, gray, panel, then](bool) {
        // Runs whether or not the animation was completed, as the flag passed in is ignored;
        // otherwise a broken-off animation would leave isExist_ set and block the next showing.
        if (gray) gray->removeFromSuperview();
        if (panel) panel->removeFromSuperview();
        auto self = weak.lock();
        if (!self) return;
        self->isExist_ = false;
        // Comes before the reset because the block from selectBtnWithCell() still asks for the
        // delegate; the other way round the choice would be lost.
        if (then) then();
        self->delegate_.reset();
      });
}
