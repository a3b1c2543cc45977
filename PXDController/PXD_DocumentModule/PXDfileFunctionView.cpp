/*
 * Shows a bottom sheet of actions for a document entry, a multiple selection or a recycle-bin
 * entry, and reports the chosen row to a delegate. Both builders store the opening's facts in the
 * shared instance and then call buildAndShow, which lays out the dimming button, header, icon grid
 * and cancel button and slides the sheet in. The grid reads its rows from currentItems, computed
 * from those stored facts, so they must be set before building and stay put while the sheet is up.
 * Icon taps, cancel and the dimming button all end in close.
 */
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/EntryActions.h"
#include "common/browser/PanelSheet.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/TextView.h"

namespace {

const char* const kFunctionCellIdentifier = "FunctionViewCell";
// isDocumentSet compares the stored identifier with this value; a different identifier selects the
// recycle-bin rows and header.
const char* const kDocumentIdentifier = "documentIdentifier";
const char* const kSharedLinkWord = "SharedLink";
const ui::Color kPanelTextColor{0.2, 0.2, 0.2, 1};

// The greyed cover of an unavailable item.
class FunctionItemCover : public ui::View {
 public:
  using ui::View::View;
};

// A hairline in points: at scale 2 this is 0.5, at scale 3 about 0.333, so the separator stays one
// device pixel thick.
double onePixel() { return 1.0 / ui::Screen::mainScreen().scale(); }

std::shared_ptr<ui::Label> panelHeaderLabel(ui::Rect frame, double fontSize, ui::Color color) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Left);
  // Cutting in the middle keeps both ends of a long file name, so its extension can still be read.
  label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  return label;
}

// The title with "SharedLink" in its own size (0: the same as the rest).
ui::AttributedString panelItemTitle(const std::string& title, double size, double sharedLinkSize) {
  ui::TextAttributes all;
  all.font = ui::Font::systemFontOfSize(size);
  all.foregroundColor = kPanelTextColor;
  ui::AttributedString text(title, all);
  // find gives a byte offset, but attributed ranges count UTF-16 units, hence the conversion
  // below. In "分享SharedLink" the word starts at byte 6, which becomes unit 2, with length 10.
  // Using the byte offset directly would style the wrong characters.
  const auto at = title.find(kSharedLinkWord);
  if (sharedLinkSize > 0 && at != std::string::npos) {
    ui::TextAttributes word = all;
    word.font = ui::Font::systemFontOfSize(sharedLinkSize);
    text.setAttributes_range(word, ns::utf16Length(std::string_view(title).substr(0, at)),
                             ns::utf16Length(kSharedLinkWord));
  }
  return text;
}

}  // namespace

// A single object serves all openings made through here, so members keep their values from one
// opening to the next unless they are set again.
std::shared_ptr<PXDfileFunctionView> PXDfileFunctionView::shareManger() {
  static ns::SharedInstance<PXDfileFunctionView> instance;
  return instance.get([] { return std::make_shared<PXDfileFunctionView>(); });
}

// ---------------------------------------------------------------- builders

void PXDfileFunctionView::
    creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_isFavorite_LockType_isEnableWaterMark(
        const std::shared_ptr<ui::View>& view, const std::shared_ptr<DocRelation>& relation,
        const std::shared_ptr<ui::Button>& button, const std::shared_ptr<PXDCategoryCell>& tableCell,
        const std::shared_ptr<PXDCollectionViewCell>& collectionCell, bool isRoot, std::int64_t rootFolderType,
        bool isSearch, bool isMutiSelected, bool isContainFolders, bool isContainFiles, std::uint64_t documentsCount,
        bool isFavorite, std::uint64_t lockType, bool isEnableWaterMark) {
  // While a sheet is up a new request is dropped before any field changes, so the open sheet keeps
  // its own entry and rows.
  if (isExist_) return;
  keepOpening(view, button, tableCell, collectionCell, isRoot, isSearch, isMutiSelected, isContainFolders,
              isContainFiles, documentsCount);
  rootFolderType_ = rootFolderType;
  // Two similar flags: the argument says whether the sheet was opened from the favourites screen
  // and affects which rows are offered. isFavorite_ below comes from the entry itself and picks
  // the add or remove title.
  isFavoriteVC_ = isFavorite;
  lockType_ = lockType;
  isEnableWaterMark_ = isEnableWaterMark;
  identifier_ = kDocumentIdentifier;
  auto detail = relation ? relation->docDetail() : nullptr;
  // No relation, no detail or an unset flag counts as not a favourite, so the row then reads
  // "添加常用".
  isFavorite_ = detail && detail->isFavorite().value_or(false);
  buildAndShow(relation, nullptr);
}

// The identifier passed here must differ from kDocumentIdentifier, otherwise isDocumentSet would
// choose the document rows. The recycle rows depend only on isRoot_ and isMutiSelected_.
void PXDfileFunctionView::
    creatViewForRecycleIn_WithRecycle_WithButton_WithTableCell_WithCollectionCell_IsRoot_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_Identifier(
        const std::shared_ptr<ui::View>& view, const std::shared_ptr<DocRecycle>& recycle,
        const std::shared_ptr<ui::Button>& button, const std::shared_ptr<PXDCategoryCell>& tableCell,
        const std::shared_ptr<PXDCollectionViewCell>& collectionCell, bool isRoot, bool isSearch, bool isMutiSelected,
        bool isContainFolders, bool isContainFiles, std::uint64_t documentsCount, const std::string& identifier) {
  identifier_ = identifier;
  if (isExist_) return;
  keepOpening(view, button, tableCell, collectionCell, isRoot, isSearch, isMutiSelected, isContainFolders,
              isContainFiles, documentsCount);
  buildAndShow(nullptr, recycle);
}

// Stores what both builders have in common. The cells lend the header its icon, and the button is
// deselected again when the sheet closes.
void PXDfileFunctionView::keepOpening(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Button>& button,
                                      const std::shared_ptr<PXDCategoryCell>& tableCell,
                                      const std::shared_ptr<PXDCollectionViewCell>& collectionCell, bool isRoot,
                                      bool isSearch, bool isMutiSelected, bool isContainFolders, bool isContainFiles,
                                      std::uint64_t documentsCount) {
  view_ = view;
  selectedBtn_ = button;
  cell_ = tableCell;
  collectionCell_ = collectionCell;
  isRoot_ = isRoot;
  isSearch_ = isSearch;
  isMutiSelected_ = isMutiSelected;
  isContainFolders_ = isContainFolders;
  isContainFiles_ = isContainFiles;
  documentsCount_ = documentsCount;
}

bool PXDfileFunctionView::isDocumentSet() const { return identifier_ == kDocumentIdentifier; }

void PXDfileFunctionView::buildAndShow(const std::shared_ptr<DocRelation>& relation,
                                       const std::shared_ptr<DocRecycle>& recycle) {
  // Marks the sheet as open until the callback in close clears it; the builders test this flag.
  isExist_ = true;
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double W = screen.width(), H = screen.height();
  // A status bar taller than 20 points raises the sheet by 34: a height of 44 gives b = 34, a
  // height of 20 gives 0. The start and end positions both use b, so they must change together.
  const double b = ui::Application::sharedApplication().statusBarFrame().height() > 20 ? 34 : 0;
  const bool pad = ui::isPad();
  const double sheetWidth = pad ? 321 : W;

  // The dimming layer is a button so that a tap outside the sheet closes it like the cancel button
  // does.
  grayView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  grayView_->setFrame(view_ ? view_->frame() : ui::Rect{});
  grayView_->setBackgroundColor(ui::Color::blackColor());
  grayView_->setAlpha(0);
  grayView_->addTarget_action_forControlEvents(sharedAs<PXDfileFunctionView>(),
                                               &PXDfileFunctionView::removeFunctionView,
                                               ui::ControlEvents::TouchUpInside, "removeFunctionView");
  if (view_) view_->addSubview(grayView_);
  // The animation blocks hold weak pointers, so a running animation does not by itself keep a
  // removed view alive.
  std::weak_ptr<ui::Button> dimming = grayView_;
  ui::View::animateWithDuration_animations(kAnimation, [dimming] {
    if (auto g = dimming.lock()) g->setAlpha(0.2);
  });

  // Starts with no height because the total is known only after the grid has been sized. The
  // children use coordinates inside this view, so they can be placed before the real frame is set.
  mainView_ = ui::View::create(ui::RectMake(0, H - b, sheetWidth, 0));
  mainView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  if (view_) view_->addSubview(mainView_);
  buildHeader(sheetWidth, relation, recycle);

  // The row counts have to match the item lists at five columns: 2 or 3 recycle items fit one row,
  // 6 or 7 search items need two, and 14 or 15 browsing items need three. A sixteenth browsing
  // item would need a fourth row here.
  const double rows = !isDocumentSet() ? 1 : (isSearch_ ? 2 : 3);
  double gridX;
  if (pad) {
    // Five items of 62.274 make exactly 311.37, and the 9.63 left of 321 is split into two margins
    // of 4.815. Change these numbers together.
    gridX = 4.815;
    gridWidth_ = 311.37;
    itemSize_ = {62.274, 104};
  } else {
    // The same five columns, scaled to the screen: a width of 375 gives a margin of 7.5, a grid of
    // 360 and items of 72 by 115.
    gridX = 0.02 * W;
    gridWidth_ = 0.96 * W;
    itemSize_ = {0.96 * W / 5, W / 5 + 40};
  }
  const double gridHeight = rows * itemSize_.height;
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  // The items fill the full grid width, so any spacing between them would push the fifth one onto
  // the next line.
  layout->setMinimumInteritemSpacing(0);
  layout->setMinimumLineSpacing(0);
  layout->setItemSize(itemSize_);
  collectionView_ = ui::CollectionView::create(ui::RectMake(gridX, kGridTop, gridWidth_, gridHeight), layout);
  collectionView_->registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>(kFunctionCellIdentifier);
  collectionView_->setBackgroundColor(ui::Color::clearColor());
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  auto self = sharedAs<PXDfileFunctionView>();
  // The panel owns the collection view, so the view gets weak references back; strong ones would
  // form an ownership cycle.
  collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
  mainView_->addSubview(collectionView_);

  cancelBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cancelBtn_->setFrame(ui::RectMake(0, collectionView_->frame().maxY() + 4, sheetWidth, kCancelHeight));
  cancelBtn_->setBackgroundColor(ui::Color::whiteColor());
  cancelBtn_->setTitle_forState(pxddocument::localized("取消"), ui::ControlState::Normal);
  cancelBtn_->setTitleColor_forState(kPanelTextColor, ui::ControlState::Normal);
  cancelBtn_->addTarget_action_forControlEvents(self, &PXDfileFunctionView::removeFunctionView,
                                                ui::ControlEvents::TouchUpInside, "removeFunctionView");
  mainView_->addSubview(cancelBtn_);

  // White space below the cancel button, outside the visible height. It backs the strip left under
  // the raised sheet and the gap that opens when the spring carries the sheet past its final
  // position.
  auto filler = ui::View::create(ui::RectMake(0, cancelBtn_->frame().maxY(), sheetWidth, kFillerHeight));
  filler->setBackgroundColor(ui::Color::whiteColor());
  mainView_->addSubview(filler);

  const double visible = kGridTop + gridHeight + 4 + kCancelHeight;
  // The full height is set before the animation, with the top still at the lower edge, so that
  // only the position changes while the sheet slides in.
  mainView_->setFrame(ui::RectMake(0, H - b, sheetWidth, visible + kFillerHeight));
  std::weak_ptr<ui::View> sheet = mainView_;
  ui::View::animateWithDuration_delay_usingSpringWithDamping_initialSpringVelocity_options_animations_completion(
      0.5, 0, 0.7, 0.8, ui::ViewAnimationOptions::None,
      [sheet, H, visible, b, sheetWidth] {
        // The visible part ends at H − b: with H 812 and b 34 the cancel button's lower edge comes
        // to rest at 778, and the filler continues below it.
        if (auto s = sheet.lock()) s->setFrame(ui::RectMake(0, H - visible - b, sheetWidth, visible + kFillerHeight));
      },
      nullptr);
}

// Fills the top of mainView_, which must already exist. A multiple selection gets a count line; a
// single entry gets an icon, a name and, depending on its kind, a second line.
void PXDfileFunctionView::buildHeader(double sheetWidth, const std::shared_ptr<DocRelation>& relation,
                                      const std::shared_ptr<DocRecycle>& recycle) {
  // The instance is reused, so labels from the previous opening have to be dropped. Without this,
  // a header that makes no time or size label would add the old ones again at the end.
  countLabel_ = nullptr;
  fileImg_ = nullptr;
  title_ = nullptr;
  fileTime_ = nullptr;
  fileSize_ = nullptr;
  if (isMutiSelected_) {
    countLabel_ = panelHeaderLabel(ui::RectMake(0.08 * sheetWidth, 0, 0.9 * sheetWidth, kHeaderHeight - onePixel()), 16,
                                   kPanelTextColor);
    // Folders with files count as "文档", folders alone as "文件夹", anything else as "文件". Three
    // folders and no files therefore give "3个文件夹" before translation. The localised text must keep
    // the placeholder for the number.
    const char* key = isContainFolders_ ? (isContainFiles_ ? "%d个文档" : "%d个文件夹") : "%d个文件";
    countLabel_->setText(fillTextPlaceholders(pxddocument::localized(key), {std::to_string(documentsCount_)}));
    mainView_->addSubview(countLabel_);
  } else {
    fileImg_ = std::make_shared<ui::ImageView>(ui::RectMake(0.07 * sheetWidth, 5, 34, 34));
    fileImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The icon is taken from the cell the sheet was opened for, with the table cell first; with
    // neither cell the image view stays empty.
    if (cell_)
      fileImg_->setImage(cell_->leftImageView()->image());
    else if (collectionCell_)
      fileImg_->setImage(collectionCell_->mainImageView()->image());
    mainView_->addSubview(fileImg_);

    std::string name;
    if (isDocumentSet()) {
      auto detail = relation ? relation->docDetail() : nullptr;
      name = detail ? detail->docName().value_or("") : "";
    } else if (recycle) {
      name = recycle->docName().value_or("");
    }
    title_ = panelHeaderLabel(ui::RectMake(fileImg_->frame().maxX() + 5, 3, 210, 22), 15, kPanelTextColor);
    title_->setText(pxddocument::shownName(name));
    mainView_->addSubview(title_);

    const ui::Rect timeFrame = ui::RectMake(title_->frame().minX(), title_->frame().maxY(), 130, 15);
    // Starts where the time label ends, on the same line, so widening the time label moves the
    // size to the right.
    const ui::Rect sizeFrame = ui::RectMake(timeFrame.maxX(), timeFrame.minY(), 80, 15);
    if (isDocumentSet()) {
      auto detail = relation ? relation->docDetail() : nullptr;
      auto root = detail ? detail->rootFolderDetail() : nullptr;
      // A fake root folder shows its name alone. Moving the title to y 11 with height 22 centres
      // it at 22, level with the icon, which spans 5 to 39.
      if (root && root->isFake().value_or(false)) {
        ui::Rect f = title_->frame();
        f.origin.y = 11;
        title_->setFrame(f);
      } else {
        fileTime_ = panelHeaderLabel(timeFrame, 12, ui::Color::grayColor());
        fileTime_->setText(setTimeTextWithRelation(relation));
        fileSize_ = panelHeaderLabel(sizeFrame, 12, ui::Color::grayColor());
        fileSize_->setText(setSizeTextWithSize(detail ? detail->dataSize().value_or(0) : 0));
      }
    } else {
      fileTime_ = panelHeaderLabel(timeFrame, 12, ui::Color::grayColor());
      // At the top level of the bin the second line holds the localised type name in the time
      // label's place, and no size is shown.
      if (isRoot_) {
        fileTime_->setText(pxddocument::localized(recycle ? recycle->typename_().value_or("") : ""));
      } else {
        // Stays unset when the entry has no modification time, and dateText is given that empty
        // value.
        std::optional<ns::Date> modified;
        if (recycle && recycle->modified())
          modified = PXDData::getDateFromNumberTime(ns::Value(static_cast<long long>(*recycle->modified())));
        fileTime_->setText(pxddocument::dateText(modified));
        // A stored size of −1 suppresses the size label. A missing size is treated as 0 and is
        // still shown.
        if (recycle && recycle->dataSize().value_or(0) != -1) {
          fileSize_ = panelHeaderLabel(sizeFrame, 12, ui::Color::grayColor());
          fileSize_->setText(setSizeTextWithSize(recycle->dataSize().value_or(0)));
        }
      }
    }
    if (fileTime_) mainView_->addSubview(fileTime_);
    if (fileSize_) mainView_->addSubview(fileSize_);
  }
  auto separator = ui::View::create(ui::RectMake(0, kHeaderHeight, sheetWidth, onePixel()));
  separator->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.8, 1));
  mainView_->addSubview(separator);
}

// ---------------------------------------------------------------- items

std::vector<PXDfileFunctionView::Item> PXDfileFunctionView::documentBrowsingItems() const {
  auto store = PXDData::sharedInstance();
  // Collects what decides whether a row is available: the selection, the screen, the lock, the
  // library type and the store's sharing switches. The rule itself lives in
  // browser::isPanelRowOffered.
  browser::PanelOffer offer;
  offer.isMulti = isMutiSelected_;
  offer.isTopLevel = isRoot_;
  offer.containsFolders = isContainFolders_;
  offer.favoritesScreen = isFavoriteVC_;
  offer.withWatermarkRow = isEnableWaterMark_;
  offer.lockType = lockType_;
  offer.libraryType = rootFolderType_;
  offer.groupInnerLinkShare = store->enable_group_doc_inner_link_share();
  offer.userInnerLinkShare = store->enable_user_doc_inner_link_share();
  offer.groupOutLinkShare = store->enable_group_doc_out_link_share();
  offer.userOutLinkShare = store->enable_user_doc_out_link_share();
  // Lock type 2 offers to unlock, 3 to take over the lock, and other values to lock. The same
  // string serves as title key and as icon name, so rewording it also changes which image is
  // looked up.
  const char* lockTitle = lockType_ == 2 ? "取消锁定" : (lockType_ == 3 ? "抢锁" : "锁定");
  // The position in this list is the row's identity: it goes to isPanelRowOffered and comes back
  // to the delegate as the chosen index. Inserting or reordering rows means changing both of those
  // as well.
  std::vector<Item> items{
      {"打开", "打开_new"},
      {"下载", "下载_new"},
      {"分享SharedLink", "复制SharedLink"},
      {"共享", "内链_new"},
      {"HTTP共享", "外链_new"},
      {"评论", "评论_new"},
      {isFavorite_ ? "移出常用" : "添加常用", isFavorite_ ? "取消收藏_new" : "收藏_new"},
      {lockTitle, lockTitle},
      {"复制到", "复制到_new"},
      {"移动到", "移动到_new"},
      {"重命名", "重命名_new"},
      {"云端删除", "删除_new"},
      {"标签", "标签_new"},
  };
  // With the watermark row at index 13 the properties row moves from 13 to 14. The offer carries
  // the same flag so that the availability check can count the rows in the same way.
  if (isEnableWaterMark_) items.push_back({"水印", "水印"});
  items.push_back({"属性", "属性"});
  // Rows that are not offered stay in the list and are greyed later, so the indices after them do
  // not shift.
  for (std::size_t i = 0; i < items.size(); ++i)
    items[i].enabled = browser::isPanelRowOffered(static_cast<std::int64_t>(i), offer);
  return items;
}

// Search rows are all enabled, but a folder in the selection removes the download row.
// "分享SharedLink" is then index 1 and not 2, so whoever receives the index must apply the same
// condition.
std::vector<PXDfileFunctionView::Item> PXDfileFunctionView::documentSearchItems() const {
  const Item favourite = isFavorite_ ? Item{"移出常用", "取消收藏_new", true} : Item{"添加常用", "收藏_new", true};
  std::vector<Item> items{{"打开", "打开_new", true}};
  if (!isContainFolders_) items.push_back({"下载", "下载_new", true});
  items.insert(items.end(), {{"分享SharedLink", "复制SharedLink", true},
                             {"共享", "内链_new", true},
                             {"HTTP共享", "外链_new", true},
                             favourite,
                             {"云端删除", "删除_new", true}});
  return items;
}

std::vector<PXDfileFunctionView::Item> PXDfileFunctionView::recycleItems() const {
  // Emptying is greyed for a multiple selection but keeps its place, so the properties row stays
  // at index 1.
  if (isRoot_) return {{"清空", "清空", !isMutiSelected_}, {"属性", "属性", true}};
  return {{"还原", "还原", true}, {"永久删除", "永久删除", true}, {"属性", "属性", true}};
}

// The list is rebuilt from the stored fields at each call, for the item count as well as for each
// cell. A field changed while the sheet is up could make the two disagree.
std::vector<PXDfileFunctionView::Item> PXDfileFunctionView::currentItems() const {
  if (!isDocumentSet()) return recycleItems();
  return isSearch_ ? documentSearchItems() : documentBrowsingItems();
}

std::int64_t PXDfileFunctionView::collectionView_numberOfItemsInSection(ui::CollectionView& collectionView,
                                                                        std::int64_t section) {
  (void)collectionView, (void)section;
  return static_cast<std::int64_t>(currentItems().size());
}

std::shared_ptr<ui::CollectionViewCell> PXDfileFunctionView::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCellWithReuseIdentifier_forIndexPath(kFunctionCellIdentifier, indexPath);
  fillItemCell(*cell, indexPath.item());
  return cell;
}

// Builds the cell's contents anew on every use, since a dequeued cell may have shown a different
// row.
void PXDfileFunctionView::fillItemCell(ui::CollectionViewCell& cell, std::int64_t index) {
  const double w = itemSize_.width, h = itemSize_.height;
  auto content = cell.contentView();
  // What an earlier use left: its icon, its title and its cover.
  for (const auto& sub : content->subviews())
    if (std::dynamic_pointer_cast<ui::Button>(sub) || std::dynamic_pointer_cast<ui::TextView>(sub) ||
        std::dynamic_pointer_cast<FunctionItemCover>(sub))
      sub->removeFromSuperview();

  const auto items = currentItems();
  // An index outside the list yields a blank, disabled cell, which avoids reading past the end of
  // the vector.
  const bool known = index >= 0 && index < static_cast<std::int64_t>(items.size());
  const Item item = known ? items[static_cast<std::size_t>(index)] : Item{"", "", false};
  const std::string title = known ? pxddocument::localized(item.titleKey) : std::string();

  // The icon's side follows the item height: 115 gives 60, which leaves 6 points on either side of
  // a 72-point item; 104 gives 62.4 − 9, that is 53.4.
  const double side = 0.6 * (h - 15);
  auto icon = ui::Button::buttonWithType(ui::ButtonType::Custom);
  icon->setFrame(ui::RectMake((w - side) / 2, 2, side, side));
  if (known) icon->setBackgroundImage_forState(imageForScreenScale(item.iconName), ui::ControlState::Normal);
  // The tag carries the row index to selectBtnWithCell, which has no other way of knowing which
  // row was tapped.
  icon->setTag(index);
  // The button shows just an image, so the localised title is what assistive technology can
  // announce.
  icon->setAccessibilityLabel(title);
  icon->addTarget_action_forControlEvents(sharedAs<PXDfileFunctionView>(), &PXDfileFunctionView::selectBtnWithCell,
                                          ui::ControlEvents::TouchUpInside, "selectBtnWithCell:");

  auto text = ui::TextView::create(ui::RectMake(0, icon->frame().maxY(), w, h - icon->frame().maxY()));
  // The text view serves as a plain caption; without this it could take touches and start a text
  // selection.
  text->setUserInteractionEnabled(false);
  text->setEditable(false);
  text->setBackgroundColor(ui::Color::clearColor());
  text->setTextAlignment(ui::TextAlignment::Center);
  text->setTextColor(kPanelTextColor);
  // A 320-point screen gives a grid of 307.2, and the pad's grid is 311.37, so both use the small
  // font. At 375 the grid is 360: the text is 12 with "SharedLink" at 11. At 414 it is 397.44 and
  // the whole title is 12.
  const bool narrow = gridWidth_ < 330;
  text->setFont(ui::Font::systemFontOfSize(narrow ? 10 : 12));
  ui::EdgeInsets insets{2, 1, 0, 1};
  if (isDocumentSet()) {
    if (narrow)
      text->setAttributedText(panelItemTitle(title, 10, 9));
    else
      text->setAttributedText(panelItemTitle(title, 12, gridWidth_ < 380 ? 11 : 0));
    // Applies when the localised title is nothing but this word, which is then moved down by one
    // more point.
    if (title == kSharedLinkWord) insets.top = 3;
  } else {
    text->setText(title);
  }
  text->setTextContainerInset(insets);
  content->addSubview(icon);
  content->addSubview(text);

  // The cover is added last so that it lies over the icon and caption. Its colour only greys them;
  // switching off the cell's interaction is what stops the icon button from being tapped.
  if (!item.enabled) {
    auto cover = std::make_shared<FunctionItemCover>(ui::RectMake(0, 0, w, h));
    cover->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 0.6));
    content->addSubview(cover);
    cell.setUserInteractionEnabled(false);
  } else {
    // Needed on reuse: a cell that last showed a greyed row would otherwise stay dead under an
    // enabled one.
    cell.setUserInteractionEnabled(true);
  }
}

// Choices are reported by the icon button's action, so selecting the cell itself has no effect.
void PXDfileFunctionView::collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                                  const ui::IndexPath& p) {
  (void)collectionView, (void)p;
}

// ---------------------------------------------------------------- closing

void PXDfileFunctionView::selectBtnWithCell(const std::shared_ptr<ui::Button>& button) {
  // Hands on the index that fillItemCell stored in the tag; a null button is reported as index 0.
  close(true, button ? button->tag() : 0);
}

// Shared by the cancel button and the dimming layer. No index is reported, but the opening button
// is still deselected and the delegate still gets its closing call.
void PXDfileFunctionView::removeFunctionView() { close(false, 0); }

// Passes closePanelSheet two callbacks: one clears isExist_ so that another sheet can open, the
// other informs the delegate. Both hold a strong reference to the panel, so it outlives the
// closing animation.
void PXDfileFunctionView::close(bool reportChoice, std::int64_t index) {
  auto self = sharedAs<PXDfileFunctionView>();
  browser::closePanelSheet(
      grayView_, mainView_, kAnimation, [self] { self->isExist_ = false; },
      [self, reportChoice, index] {
        auto delegate = self->delegate_;
        // The choice is reported first, then the button is deselected, and only then comes the
        // general closing call, so the delegate sees the button already reset there. The button
        // argument is null here; the real one follows in the second call.
        if (reportChoice && delegate) delegate->didSelectedAtIndexPath_withBtn_lockType(index, nullptr, self->lockType_);
        if (self->selectedBtn_) self->selectedBtn_->setSelected(false);
        if (delegate) delegate->didSelectedBtnToDoSomethingWithBtn_withCell(self->selectedBtn_, self->cell_);
        // The delegate lasts for one opening, so a caller has to set it again before showing the
        // sheet the next time.
        self->delegate_ = nullptr;
      });
}

// ---------------------------------------------------------------- header texts

std::string PXDfileFunctionView::setTimeTextWithRelation(const std::shared_ptr<DocRelation>& relation) const {
  auto detail = relation ? relation->docDetail() : nullptr;
  if (!detail) return "";
  // The modification time wins; client_mtime stands in when it is unset. Without a detail the
  // function has already returned an empty text.
  return pxddocument::dateText(detail->modified() ? detail->modified() : detail->client_mtime());
}

std::string PXDfileFunctionView::setSizeTextWithSize(std::int64_t size) const { return pxddocument::sizeText(size); }
