#include "oldgen/screens/panels/fileFunctionView.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/EntryActions.h"
#include "common/browser/PanelSheet.h"
#include "common/browser/RowTexts.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextView.h"

namespace {

const char* const kOldFunctionCellIdentifier = "FunctionViewCell";
const ui::Color kOldPanelTextColor{0.2, 0.2, 0.2, 1};

std::string oldPanelText(std::string_view key) {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

// The greyed cover of an item that is not offered.
class OldFunctionItemCover : public ui::View {
 public:
  using ui::View::View;
};

std::shared_ptr<ui::Label> oldPanelLabel(ui::Rect frame, double fontSize, ui::Color color) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  label->setTextColor(color);
  label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  return label;
}

}  // namespace

std::shared_ptr<fileFunctionView> fileFunctionView::shareManger() {
  static const auto panel = std::make_shared<fileFunctionView>();
  return panel;
}

void fileFunctionView::
    creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
        const std::shared_ptr<ui::View>& view, const std::shared_ptr<DocRelation>& relation,
        const std::shared_ptr<ui::Button>& button, const std::shared_ptr<yvCategoryCell>& tableCell,
        const std::shared_ptr<ui::CollectionViewCell>& collectionCell, bool isRoot, std::int64_t rootFolderType,
        bool isSearch, bool isMutiSelected, bool isContainFolders, std::uint64_t documentsCount) {
  if (isExist_) return;
  opening_ = Opening{view,           relation, button,   tableCell,      collectionCell, isRoot, rootFolderType,
                     isSearch,       isMutiSelected, isContainFolders, documentsCount};
  isShown_ = true;
  isExist_ = true;
  build();
}

// ---------------------------------------------------------------- items

std::vector<fileFunctionView::Item> fileFunctionView::currentItems() const {
  std::vector<Item> items{{"打开", "打开_new"},     {"下载", "下载_new"},     {"内链共享", "内链_new"},
                          {"外链分享", "外链_new"}, {"复制到", "复制到_new"}, {"移动到", "移动到_new"},
                          {"重命名", "重命名_new"}, {"删除", "删除_new"},     {"评论", "评论_new"}};
  if (opening_ && opening_->isSearch) return {items[0], items[1], items[2], items[3], items[7]};
  browser::OldPanelOffer offer;
  if (opening_) {
    offer.isMulti = opening_->isMutiSelected;
    offer.isTopLevel = opening_->isRoot;
    offer.containsFolders = opening_->isContainFolders;
    offer.rootFolderType = opening_->rootFolderType;
  }
  auto store = KMData::sharedInstance();
  offer.groupInnerLinkShare = store->enable_group_doc_inner_link_share();
  offer.userInnerLinkShare = store->enable_user_doc_inner_link_share();
  offer.groupOutLinkShare = store->enable_group_doc_out_link_share();
  offer.userOutLinkShare = store->enable_user_doc_out_link_share();
  for (std::size_t i = 0; i < items.size(); ++i)
    items[i].enabled = browser::isOldPanelRowOffered(static_cast<std::int64_t>(i), offer);
  return items;
}

std::string fileFunctionView::setSizeTextWithSize(std::int64_t size) { return rowtexts::sizeText(size); }

// ---------------------------------------------------------------- building

void fileFunctionView::build() {
  const auto& o = *opening_;
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double W = screen.width(), H = screen.height();
  const double b = ui::Application::sharedApplication().statusBarFrame().height() > 20 ? 34 : 0;
  const bool pad = ui::isPad();
  const double sheetWidth = pad ? 321 : W;
  const double rows = o.isSearch ? 2 : 3;
  auto self = shareManger();

  grayView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  grayView_->setFrame(o.superview ? o.superview->frame() : ui::Rect{});
  grayView_->setBackgroundColor(ui::Color::blackColor());
  grayView_->setAlpha(0);
  grayView_->addTarget_action_forControlEvents(self, &fileFunctionView::removeFunctionView,
                                               ui::ControlEvents::TouchUpInside, "removeFunctionView");
  if (o.superview) o.superview->addSubview(grayView_);
  std::weak_ptr<ui::Button> dimming = grayView_;
  ui::View::animateWithDuration_animations(kAnimation, [dimming] {
    if (auto g = dimming.lock()) g->setAlpha(0.2);
  });

  double gridX, gridWidth, gridHeight;
  if (pad) {
    itemSize_ = {72.225, 95};
    gridX = 12.84;
    gridWidth = 295.32;
    gridHeight = o.isSearch ? 190 : 285;
  } else {
    itemSize_ = {W * 0.9 / 4, W / 4 + 15};
    gridX = W * 0.04;
    gridWidth = W * 0.92;
    gridHeight = itemSize_.height * rows;
  }
  const double visible = kGridTop + gridHeight + kCancelHeight;
  const double offScreenHeight = pad ? (o.isSearch ? 309 : 389) : visible + kFillerHeight;
  const double shownHeight = pad ? (o.isSearch ? 339 : 434) : visible + kFillerHeight;

  mainView_ = ui::View::create(ui::RectMake(0, H, sheetWidth, offScreenHeight));
  mainView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  if (o.superview) o.superview->addSubview(mainView_);
  buildHeader(sheetWidth);

  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setMinimumInteritemSpacing(0);
  layout->setMinimumLineSpacing(0);
  layout->setItemSize(itemSize_);
  collectionView_ = ui::CollectionView::create(ui::RectMake(gridX, kGridTop, gridWidth, gridHeight), layout);
  collectionView_->registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>(kOldFunctionCellIdentifier);
  collectionView_->setBackgroundColor(ui::Color::clearColor());
  collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
  mainView_->addSubview(collectionView_);

  cancelBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelBtn_->setFrame(ui::RectMake(0, kGridTop + gridHeight, sheetWidth, kCancelHeight));
  cancelBtn_->setBackgroundColor(ui::Color::whiteColor());
  cancelBtn_->setTitle_forState(oldPanelText("取消"), ui::ControlState::Normal);
  cancelBtn_->setTitleColor_forState(kOldPanelTextColor, ui::ControlState::Normal);
  cancelBtn_->addTarget_action_forControlEvents(self, &fileFunctionView::removeFunctionView,
                                                ui::ControlEvents::TouchUpInside, "removeFunctionView");
  mainView_->addSubview(cancelBtn_);
  auto filler = ui::View::create(ui::RectMake(0, cancelBtn_->frame().maxY(), sheetWidth, kFillerHeight));
  filler->setBackgroundColor(ui::Color::whiteColor());
  mainView_->addSubview(filler);

  std::weak_ptr<ui::View> sheet = mainView_;
  ui::View::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
      0.5, 0, 0.7, 0.8, ui::ViewAnimationOptions::None,
      [sheet, H, visible, b, sheetWidth, shownHeight] {
        if (auto s = sheet.lock()) s->setFrame(ui::RectMake(0, H - visible - b, sheetWidth, shownHeight));
      },
      nullptr);
}

void fileFunctionView::buildHeader(double sheetWidth) {
  const auto& o = *opening_;
  countLabel_ = title_ = fileTime_ = fileSize_ = nullptr;
  fileImg_ = nullptr;
  if (o.isMutiSelected) {
    countLabel_ = oldPanelLabel(ui::RectMake(0.08 * sheetWidth, 0, 0.9 * sheetWidth, kHeaderHeight - 1), 16,
                                kOldPanelTextColor);
    countLabel_->setText(fillTextPlaceholders(oldPanelText("%d个文件"), {std::to_string(o.documentsCount)}));
    mainView_->addSubview(countLabel_);
  } else {
    fileImg_ = std::make_shared<ui::ImageView>(ui::RectMake(0.07 * sheetWidth, 5, 34, 34));
    fileImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
    if (o.tableCell)
      fileImg_->setImage(o.tableCell->leftImageView()->image());
    else if (auto item = std::dynamic_pointer_cast<KMCollectionViewCell>(o.collectionCell))
      fileImg_->setImage(item->mainImageView()->image());
    mainView_->addSubview(fileImg_);

    auto detail = o.relation ? o.relation->docDetail() : nullptr;
    title_ = oldPanelLabel(ui::RectMake(fileImg_->frame().maxX() + 5, 3, 210, 22), 15, kOldPanelTextColor);
    title_->setText(rowtexts::shownName(detail ? detail->docName().value_or("") : ""));
    mainView_->addSubview(title_);
    auto root = detail ? detail->rootFolderDetail() : nullptr;
    if (root && root->isFake().value_or(false)) {
      ui::Rect f = title_->frame();
      f.origin.y = (kHeaderHeight - f.height()) / 2;
      title_->setFrame(f);
    } else {
      const ui::Rect timeFrame = ui::RectMake(title_->frame().minX(), title_->frame().maxY(), 130, 15);
      fileTime_ = oldPanelLabel(timeFrame, 12, ui::Color::grayColor());
      if (detail)
        fileTime_->setText(
            rowtexts::dateText(detail->modified() ? detail->modified() : detail->client_mtime(), oldPanelText));
      fileSize_ = oldPanelLabel(ui::RectMake(timeFrame.maxX(), timeFrame.minY(), 80, 15), 12, ui::Color::grayColor());
      fileSize_->setText(setSizeTextWithSize(detail ? detail->dataSize().value_or(0) : 0));
      mainView_->addSubview(fileTime_);
      mainView_->addSubview(fileSize_);
    }
  }
  auto hairline = ui::View::create(ui::RectMake(0, kHeaderHeight, sheetWidth, 1.0 / ui::Screen::mainScreen().scale()));
  hairline->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  mainView_->addSubview(hairline);
}

std::int64_t fileFunctionView::collectionView_numberOfItemsInSection(ui::CollectionView& collectionView,
                                                                     std::int64_t section) {
  (void)collectionView, (void)section;
  return static_cast<std::int64_t>(currentItems().size());
}

std::shared_ptr<ui::CollectionViewCell> fileFunctionView::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kOldFunctionCellIdentifier, indexPath);
  fillItemCell(*cell, indexPath.item());
  return cell;
}

void fileFunctionView::fillItemCell(ui::CollectionViewCell& cell, std::int64_t index) {
  const double w = itemSize_.width, h = itemSize_.height;
  auto content = cell.contentView();
  for (const auto& sub : content->subviews())
    if (std::dynamic_pointer_cast<ui::Button>(sub) || std::dynamic_pointer_cast<ui::TextView>(sub) ||
        std::dynamic_pointer_cast<OldFunctionItemCover>(sub))
      sub->removeFromSuperview();
  const auto items = currentItems();
  if (index < 0 || index >= static_cast<std::int64_t>(items.size())) return;
  const Item& item = items[static_cast<std::size_t>(index)];
  const std::string title = oldPanelText(item.titleKey);

  const double side = 0.6 * h;
  auto icon = ui::Button::buttonWithType(ui::ButtonType::Custom);
  icon->setFrame(ui::RectMake((w - side) / 2, 2, side, side));
  icon->setBackgroundImage_forState(imageForScreenScale(item.iconName), ui::ControlState::Normal);
  icon->setTag(index);
  icon->setAccessibilityLabel(title);
  icon->addTarget_action_forControlEvents(shareManger(), &fileFunctionView::selectBtnWithCell,
                                          ui::ControlEvents::TouchUpInside, "selectBtnWithCell:");
  auto text = ui::TextView::create(ui::RectMake(0, icon->frame().maxY(), w, h - icon->frame().maxY()));
  text->setUserInteractionEnabled(false);
  text->setEditable(false);
  text->setBackgroundColor(ui::Color::clearColor());
  text->setTextAlignment(ui::TextAlignment::Center);
  text->setTextColor(kOldPanelTextColor);
  text->setFont(ui::Font::systemFontOfSize(12));
  text->setText(title);
  content->addSubview(icon);
  content->addSubview(text);
  if (!item.enabled) {
    auto cover = std::make_shared<OldFunctionItemCover>(ui::RectMake(0, 0, w, h));
    cover->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 0.6));
    content->addSubview(cover);
  }
  cell.setUserInteractionEnabled(item.enabled);
}

// ---------------------------------------------------------------- closing

void fileFunctionView::selectItemAtIndex(std::int64_t index) { close(index); }

void fileFunctionView::selectBtnWithCell(const std::shared_ptr<ui::Button>& button) {
  if (button) close(button->tag());
}

void fileFunctionView::removeFunctionView() { close(std::nullopt); }

void fileFunctionView::close(std::optional<std::int64_t> chosen) {
  if (!isShown_) return;
  isShown_ = false;
  auto self = shareManger();
  browser::closePanelSheet(
      grayView_, mainView_, kAnimation, [self] { self->isExist_ = false; },
      [self, chosen] {
        auto delegate = self->delegate_;
        std::shared_ptr<ui::Button> button = self->opening_ ? self->opening_->button : nullptr;
        std::shared_ptr<yvCategoryCell> row = self->opening_ ? self->opening_->tableCell : nullptr;
        if (chosen && delegate) delegate->didSelectedAtIndexPath_withBtn(*chosen, nullptr);
        if (button) button->setSelected(false);
        if (delegate) delegate->didSelectedBtnToDoSomethingWithBtn_withCell(button, row);
        self->delegate_ = nullptr;
      });
}
