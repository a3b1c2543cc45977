// The row class, its document, search-hit and tag-hit rows and its layout
// step.
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"

#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/browser/RowTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace {

const ui::Color kRowSubtextColor{127 / 255.0, 127 / 255.0, 127 / 255.0, 1};
// The tag buttons' grey (the platform's 50 % white).
const ui::Color kTagGrey{0.5, 0.5, 0.5, 1};
constexpr double kTagGap = 10;
constexpr double kTagInset = 5;

// The layout step's places, recorded once by the first row that needs them.
rowtexts::LayoutMemory gLayoutMemory;

// The measure the base class lays its subviews out for.
double rowMeasure() { return openSwipeTableViewCell::rowWidth(); }

std::string withoutHighlightMarkers(const std::string& text) {
  return ns::stringByReplacingOccurrencesOfString(ns::stringByReplacingOccurrencesOfString(text, "<em>", ""), "</em>",
                                                  "");
}

std::shared_ptr<SearchDocDetail> searchDetailOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->searchDocDetail() : nullptr;
}

bool isFavourite(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail && detail->isFavorite().value_or(false);
}

bool cellIsFolder(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail && detail->dataSize().value_or(0) < 0;
}

std::vector<std::string> tagsOf(const std::shared_ptr<SearchDocDetail>& search) {
  std::vector<std::string> tags;
  if (!search) return tags;
  const ns::Value value = search->tags();
  if (!value.isArray()) return tags;
  for (const ns::Value& tag : value.array())
    if (tag.isString()) tags.push_back(tag.string());
  return tags;
}

std::shared_ptr<ui::Button> tagButton(const std::string& tag) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  for (auto state : {ui::ControlState::Normal, ui::ControlState::Selected}) {
    button->setTitle_forState(tag, state);
    button->setTitleColor_forState(kTagGrey, state);
  }
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  button->titleLabel()->setNumberOfLines(0);
  button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  button->layer().borderWidth = 1;
  button->layer().borderColor = kTagGrey;
  button->layer().cornerRadius = 3;
  button->setBackgroundColor(ui::Color::clearColor());
  button->setTitleEdgeInsets({kTagInset, kTagInset, kTagInset, kTagInset});
  button->setUserInteractionEnabled(false);
  return button;
}

}  // namespace

PXDCategoryCell::PXDCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : openSwipeTableViewCell(style, std::move(reuseIdentifier)) {}

std::string PXDCategoryCell::identifier() { return "yvCellCategory"; }
std::string PXDCategoryCell::uploadIdentifier() { return "uploadCellCategory"; }
std::string PXDCategoryCell::downloadingFirstIdentifier() { return "downloadingFristCellCategory"; }
std::string PXDCategoryCell::downloadingIdentifier() { return "downloadingCellCategory"; }
std::string PXDCategoryCell::downloadIdentifier() { return "downloadCellCategory"; }
std::string PXDCategoryCell::recycleIdentifier() { return "recycleCellCategory"; }
std::string PXDCategoryCell::documentLabelIdentifier() { return "documentLabelCellIdentifier"; }

void PXDCategoryCell::resetLayoutValues() {
  gLayoutMemory = {};
}

// ---------------------------------------------------------------- creation

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithObject_stateFlag(const std::shared_ptr<DocRelation>& relation,
                                                                           const std::string& stateFlag) {
  return initWithObject_stateFlag_collectAry(relation, stateFlag, {});
}

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithObject_stateFlag_collectAry(
    const std::shared_ptr<DocRelation>& relation, const std::string& stateFlag,
    const std::vector<std::string>& collectAry) {
  auto detail = relation ? relation->docDetail() : nullptr;
  const bool folder = detail && detail->dataSize().value_or(0) == -1;
  auto cell = std::make_shared<PXDCategoryCell>(
      folder ? ui::TableViewCellStyle::Default : ui::TableViewCellStyle::Subtitle, identifier());
  cell->collectPathAry_ = collectAry;
  cell->cellType_ = folder ? 0 : 1;
  cell->stateFlag_ = stateFlag;
  if (stateFlag == "searching")
    cell->setSearchCellInfo(relation);
  else
    cell->setCellInfo(relation);
  return cell;
}

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithLabelObject_stateFlag_collectAry(
    const std::shared_ptr<DocRelation>&, const std::string& stateFlag, const std::vector<std::string>& collectAry) {
  auto cell = std::make_shared<PXDCategoryCell>(ui::TableViewCellStyle::Subtitle, documentLabelIdentifier());
  cell->propertyFlag_ = stateFlag;
  cell->cellType_ = 1;
  cell->collectPathAry_ = collectAry;
  return cell;
}

// ---------------------------------------------------------------- shared rules

void PXDCategoryCell::setNameLine(const std::string& name, double oneLineHeight) {
  rowtexts::setNameLine(*this, name, oneLineHeight);
}

void PXDCategoryCell::setSizeLabel(std::int64_t size, double fontSize) { rowtexts::setSizeLabel(*this, size, fontSize); }

// ---------------------------------------------------------------- the document row

void PXDCategoryCell::setCellInfo(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  const std::string name = pxddocument::shownName(detail ? detail->docName().value_or("") : "");
  const bool folder = cellIsFolder(relation);
  mainTextLabel()->setAttributedText(std::nullopt);
  mainTextLabel()->setText(name);
  setNameLine(name);
  leftImageView()->setImage(pxddocument::typeIcon(name, folder));

  auto root = detail ? detail->rootFolderDetail() : nullptr;
  const bool fake = root && root->isFake().value_or(false);
  auto second = subTextLable();
  second->setFrame(ui::RectMake(60, 48, 100, 20));
  second->setTextColor(kRowSubtextColor);
  auto size = subStoreLabel();
  if (folder) {
    if (!fake && detail && detail->modified()) second->setBackgroundColor(ui::Color::clearColor());
    second->setText(fake ? "" : pxddocument::dateText(detail ? detail->modified() : std::nullopt));
    size->setText("");
    favoriteIcon()->setFrame(ui::RectMake(165, 53, 10, 10));
  } else {
    setSizeLabel(detail ? detail->dataSize().value_or(0) : 0, 11);
    size->setFrame(ui::RectMake(165, 48, 55, 20));
    size->setTextAlignment(ui::TextAlignment::Left);
    second->setText(pxddocument::dateText(detail && detail->modified() ? detail->modified()
                                                                         : (detail ? detail->client_mtime() : std::nullopt)));
    favoriteIcon()->setFrame(ui::RectMake(220, 53, 10, 10));
  }
  favoriteIcon()->setHidden(!(isFavourite(relation) && !fake));
}

// ---------------------------------------------------------------- search and tag hits

void PXDCategoryCell::setOriginLine(const std::shared_ptr<DocRelation>& relation, const std::string& plainName) {
  auto origin = sourceTextLable();
  origin->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  if (isFavourite(relation)) {
    origin->setHidden(false);
    origin->setText(fillTextPlaceholders(pxddocument::localized("来源于：常用>%@"), {plainName}));
    return;
  }
  auto search = searchDetailOf(relation);
  const std::string parentPath = search ? search->parentpath().value_or("") : "";
  std::string favourite;
  for (const std::string& path : collectPathAry_) {
    if (!path.empty() && parentPath.find(path) != std::string::npos) {
      favourite = path;
      break;
    }
  }
  if (favourite.empty()) {
    origin->setHidden(true);
    return;
  }
  const std::vector<std::string> parts =
      ns::componentsSeparatedByString(ns::stringByReplacingOccurrencesOfString(favourite, "gns://", ""), "/");
  const std::string favouriteName = parts.empty() ? std::string() : parts.back();
  const std::string rest =
      ns::stringByReplacingOccurrencesOfString(ns::stringByReplacingOccurrencesOfString(parentPath, favourite, ""), "/", ">");
  origin->setHidden(false);
  origin->setText(
      fillTextPlaceholders(pxddocument::localized("来源于：常用>%@%@>%@"), {favouriteName, rest, plainName}));
}

void PXDCategoryCell::setSearchCellInfo(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  auto search = searchDetailOf(relation);
  const double W = rowMeasure() - 28;
  std::string shown;
  auto label = mainTextLabel();
  if (search && search->baseName()) {
    const std::string marked = pxddocument::shownName(*search->baseName());
    ui::AttributedString highlighted = PXDData::getAttributedStringFromString(marked);
    shown = highlighted.string();
    label->setAttributedText(highlighted);
  } else {
    shown = pxddocument::shownName(detail ? detail->docName().value_or("") : "");
    label->setAttributedText(std::nullopt);
    label->setText(shown);
  }
  setNameLine(shown);
  const std::string docName = detail ? detail->docName().value_or("") : "";
  leftImageView()->setImage(pxddocument::typeIcon(docName, cellType_ == 0));

  auto origin = sourceTextLable();
  if (search && search->content()) {
    auto second = subTextLable();
    second->setFrame(ui::RectMake(18, 48, W, 48));
    second->setText(fillTextPlaceholders("                     %@",
                                         {ns::stringByTrimmingWhitespaceAndNewlines(withoutHighlightMarkers(*search->content()))}));
    second->setNumberOfLines(2);
    second->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    origin->setFrame(ui::RectMake(18, 88, W, 20));
  } else {
    origin->setFrame(ui::RectMake(18, 54, W, 20));
  }
  setOriginLine(relation, withoutHighlightMarkers(shown));
}

void PXDCategoryCell::setDocumentLabelCellInfo_isFlex_key(const std::shared_ptr<DocRelation>& relation, bool isFlex,
                                                          const std::string& key) {
  auto detail = relation ? relation->docDetail() : nullptr;
  auto search = searchDetailOf(relation);
  const std::string name = pxddocument::shownName(
      search && search->baseName() ? *search->baseName() : (detail ? detail->docName().value_or("") : ""));
  const std::string plainName = withoutHighlightMarkers(name);
  mainTextLabel()->setAttributedText(std::nullopt);
  mainTextLabel()->setText(name);
  setNameLine(name);
  const double W = rowMeasure();
  const bool folder = detail && detail->dataSize().value_or(0) == -1;
  leftImageView()->setImage(pxddocument::typeIcon(detail ? detail->docName().value_or("") : "", folder));

  labelFlexButton()->setHidden(false);
  tagsLabel()->setHidden(false);
  subTextLable()->setHidden(true);
  subStoreLabel()->setHidden(true);
  favoriteIcon()->setHidden(true);
  for (const auto& sub : tagsLabel()->subviews()) sub->removeFromSuperview();

  layoutTags(tagsOf(search), isFlex, key);
  const double flowHeight = tagsLabel()->frame().height();

  setOriginLine(relation, plainName);
  double top = 62;
  if (sourceTextLable()->isHidden()) {
    labelFlexButton()->setFrame(ui::RectMake(18, 54, 32, 32));
  } else {
    sourceTextLable()->setFrame(ui::RectMake(18, 54, W - 28, 20));
    labelFlexButton()->setFrame(ui::RectMake(18, 82, 32, 32));
    top = 90;
  }
  tagsLabel()->setFrame(ui::RectMake(60, top, W - 100, flowHeight));
}

// Lays the tags out in lines in the tags area: two lines while collapsed
// (a tag wider than a line counts as two), every tag when expanded. The
// area's height becomes the flow's.
void PXDCategoryCell::layoutTags(std::vector<std::string> tags, bool isFlex, const std::string& key) {
  // The tag the user searched for comes first.
  auto searched = std::find_if(tags.begin(), tags.end(),
                               [&key](const std::string& tag) { return ns::localizedStandardCompare(
                                                                          ns::lowercaseString(tag), ns::lowercaseString(key)) == 0; });
  if (searched != tags.end()) std::rotate(tags.begin(), searched, searched + 1);

  auto area = tagsLabel();
  const double A = area->frame().width();
  const ui::FontPtr font = ui::Font::systemFontOfSize(16);
  double x = 0, lineY = 0, nextY = 0;
  int lines = 0;
  for (const std::string& tag : tags) {
    const ui::Size one = ui::sizeWithFont(tag, font);
    const double w = one.width, h = one.height;
    auto button = tagButton(tag);
    if (w + kTagGap > A) {
      lines += 2;
      if (nextY == 0 || isFlex) {
        ui::TextStyle style;
        style.font = font;
        const double T = ui::boundingRectWithSize(tag, {A - 2 * kTagInset, ui::kTextUnlimited}, style).height;
        button->setFrame(ui::RectMake(0, nextY, A, T + 2 * kTagInset));
        nextY += T + 20;
        lineY = nextY;
        x = 0;
      } else if (lines == 3) {
        button->titleLabel()->setNumberOfLines(1);
        button->titleLabel()->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
        button->setFrame(ui::RectMake(0, nextY, A, h + 2 * kTagInset));
        nextY += h + 20;
        area->addSubview(button);
        break;
      } else {
        break;
      }
    } else {
      if (x == 0) {
        lines += 1;
      } else if (x + kTagGap + w + kTagGap > A) {
        lines += 1;
        x = 0;
        lineY = nextY;
      } else {
        x += kTagGap;
      }
      if (lines > 2 && !isFlex) break;
      button->setFrame(ui::RectMake(x, lineY, w + 2 * kTagInset, h + 2 * kTagInset));
      nextY = lineY + h + 20;
      x += w + 2 * kTagInset;
    }
    area->addSubview(button);
  }
  area->setFrame(ui::RectMake(area->frame().minX(), area->frame().minY(), A, nextY));
}

// ---------------------------------------------------------------- buttons and layout

void PXDCategoryCell::arrowAction_type(const std::shared_ptr<ui::Button>& button, std::int32_t type) {
  auto delegate = yvcategorycellDelegate_.lock();
  if (!delegate) return;
  if (type == 0)
    delegate->didSelectedBtnToDoSomethingWithBtn_withCell(button, *this);
  else if (type == 1)
    delegate->didClickFlexLabelBtn_withCell(button, *this);
}

void PXDCategoryCell::progressControlByButton(const std::shared_ptr<ui::Button>& button) {
  if (auto delegate = yvCategoryCellControlDelegate_.lock())
    delegate->didSelectedBtnToControlProgressWithBtn_withCell(button, *this);
}

void PXDCategoryCell::layoutSubviews() {
  openSwipeTableViewCell::layoutSubviews();
  static const std::string kTransferFlags[] = {downloadIdentifier(), downloadingFirstIdentifier(),
                                               downloadingIdentifier(), uploadIdentifier()};
  const bool transfer = propertyFlag_ && std::find(std::begin(kTransferFlags), std::end(kTransferFlags),
                                                   *propertyFlag_) != std::end(kTransferFlags);
  rowtexts::keepPlacesInEditMode(*this, gLayoutMemory, stateFlag_ != std::optional<std::string>(identifier()),
                                 transfer);
}
