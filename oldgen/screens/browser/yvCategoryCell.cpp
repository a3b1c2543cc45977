#include "oldgen/screens/browser/yvCategoryCell.h"

#include "common/browser/RowTexts.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kOneLineHeight = 20;

rowtexts::LayoutMemory gLayoutMemory;

std::string localized(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

std::shared_ptr<ui::Image> icon(std::string_view name, bool isFolder) {
  auto store = KMData::sharedInstance();
  return rowtexts::typeIcon(name, isFolder, [&store](std::string_view extension) { return store->iconForType(extension); });
}

std::string withoutHighlightMarkers(const std::string& text) {
  return ns::stringByReplacingOccurrencesOfString(ns::stringByReplacingOccurrencesOfString(text, "<em>", ""), "</em>",
                                                  "");
}

}  // namespace

std::string yvCategoryCell::identifier() { return "yvCellCategory"; }
std::string yvCategoryCell::uploadIdentifier() { return "uploadCellCategory"; }
std::string yvCategoryCell::downloadIdentifier() { return "downloadCellCategory"; }

void yvCategoryCell::resetLayoutValues() { gLayoutMemory = {}; }

// ---------------------------------------------------------------- creation

std::shared_ptr<yvCategoryCell> yvCategoryCell::initWithObject_stateFlag(const std::shared_ptr<DocRelation>& relation,
                                                                         const std::string& stateFlag) {
  auto detail = relation ? relation->docDetail() : nullptr;
  const bool folder = detail && detail->dataSize().value_or(0) == -1;
  auto cell = std::make_shared<yvCategoryCell>(
      folder ? ui::TableViewCellStyle::Default : ui::TableViewCellStyle::Subtitle, identifier());
  cell->stateFlag_ = stateFlag;
  cell->cellType_ = folder ? 0 : 1;
  if (stateFlag == "searching")
    cell->setSearchCellInfo(relation);
  else
    cell->setCellInfo(relation);
  return cell;
}

std::shared_ptr<yvCategoryCell> yvCategoryCell::initWithDownlodObject_stateFlag(
    const std::shared_ptr<DocDownload>& record, const std::string& stateFlag) {
  auto cell = std::make_shared<yvCategoryCell>(ui::TableViewCellStyle::Subtitle, downloadIdentifier());
  cell->propertyFlag_ = stateFlag;
  cell->cellType_ = 1;
  cell->setDownloadCellInfo(record);
  return cell;
}

std::shared_ptr<yvCategoryCell> yvCategoryCell::initWithHistoryObject_stateFlag(const std::shared_ptr<History>& record,
                                                                                const std::string&) {
  auto cell = std::make_shared<yvCategoryCell>(ui::TableViewCellStyle::Subtitle, identifier());
  cell->cellType_ = 1;
  cell->setRecentFilesCellInfo(record);
  return cell;
}

std::shared_ptr<yvCategoryCell> yvCategoryCell::initWithUploadObject_stateFlag(const std::shared_ptr<DocUpload>& record,
                                                                               const std::string& stateFlag) {
  auto cell = std::make_shared<yvCategoryCell>(ui::TableViewCellStyle::Subtitle, uploadIdentifier());
  cell->propertyFlag_ = stateFlag;
  cell->cellType_ = 1;
  cell->setUploadCellInfo(record);
  return cell;
}

// ---------------------------------------------------------------- fills

void yvCategoryCell::setCellInfo(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  const std::string name = rowtexts::shownName(detail ? detail->docName().value_or("") : "");
  const bool folder = detail && detail->dataSize().value_or(0) < 0;
  mainTextLabel()->setAttributedText(std::nullopt);
  mainTextLabel()->setText(name);
  rowtexts::setNameLine(*this, name, kOneLineHeight);
  leftImageView()->setImage(icon(name, folder));
  auto second = subTextLable();
  if (folder) {
    auto root = detail ? detail->rootFolderDetail() : nullptr;
    const bool fake = root && root->isFake().value_or(false);
    const auto modified = detail ? detail->modified() : std::nullopt;
    if (fake) {
      second->setText("");
    } else if (modified) {
      second->setText(rowtexts::dateText(modified, localized));
    } else {
      second->setText("");
      second->setBackgroundColor(ui::Color::clearColor());
    }
    subStoreLabel()->setText("");
    return;
  }
  rowtexts::setSizeLabel(*this, detail ? detail->dataSize().value_or(0) : 0, 12);
  second->setText(rowtexts::dateText(detail && detail->modified() ? detail->modified()
                                                                  : (detail ? detail->client_mtime() : std::nullopt),
                                     localized));
}

void yvCategoryCell::setSearchCellInfo(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  auto search = detail ? detail->searchDocDetail() : nullptr;
  const std::string docName = detail ? detail->docName().value_or("") : "";
  auto label = mainTextLabel();
  std::string shown;
  if (search && search->baseName()) {
    ui::AttributedString highlighted =
        KMData::getAttributedStringFromString(rowtexts::shownName(*search->baseName()));
    shown = highlighted.string();
    label->setAttributedText(highlighted);
  } else {
    shown = rowtexts::shownName(docName);
    label->setAttributedText(std::nullopt);
    label->setText(shown);
  }
  rowtexts::setNameLine(*this, shown, std::nullopt);
  leftImageView()->setImage(icon(docName, false));
  if (search && search->content()) {
    const double W = ui::Screen::mainScreen().bounds().width() - (ui::isPad() ? 220 : 100);
    auto second = subTextLable();
    second->setFrame(ui::RectMake(60, 48, W, 20));
    second->setText(ns::stringByTrimmingWhitespaceAndNewlines(withoutHighlightMarkers(*search->content())));
  }
}

void yvCategoryCell::setFileRow(const std::optional<std::string>& name, std::int64_t size,
                                const std::optional<ns::Date>& date, std::optional<double> oneLineHeight) {
  const std::string shown = rowtexts::shownName(name.value_or(""));
  mainTextLabel()->setText(shown);
  rowtexts::setNameLine(*this, shown, oneLineHeight);
  leftImageView()->setImage(icon(shown, false));
  rowtexts::setSizeLabel(*this, size, 12);
  subTextLable()->setText(rowtexts::dateText(date, localized));
}

void yvCategoryCell::setDownloadCellInfo(const std::shared_ptr<DocDownload>& record) {
  setFileRow(record ? record->docName() : std::nullopt, record ? record->dataSize().value_or(0) : 0,
             record ? record->downloadDate() : std::nullopt, std::nullopt);
}

void yvCategoryCell::setUploadCellInfo(const std::shared_ptr<DocUpload>& record) {
  setFileRow(record ? record->docName() : std::nullopt, record ? record->dataSize().value_or(0) : 0,
             record ? record->uploadDate() : std::nullopt, kOneLineHeight);
}

void yvCategoryCell::setRecentFilesCellInfo(const std::shared_ptr<History>& record) {
  setFileRow(record ? record->docName() : std::nullopt, record ? record->dataSize().value_or(0) : 0,
             record ? record->lastOpenDate() : std::nullopt, std::nullopt);
}

void yvCategoryCell::setCellStateImage(std::int64_t state) {
  rowtexts::showStatePicture(*progressView(), rowtexts::downloadStatePicture(state));
}

void yvCategoryCell::setImageStatus(std::int64_t state) {
  rowtexts::showStatePicture(*progressView(), rowtexts::uploadStatePicture(state));
}

// ---------------------------------------------------------------- buttons and layout

void yvCategoryCell::arrowAction_type(const std::shared_ptr<ui::Button>& button, std::int32_t type) {
  if (type != 0) return;
  if (auto receiver = yvcategorycellDelegate_.lock()) receiver->didSelectedBtnToDoSomethingWithBtn_withCell(button, *this);
}

void yvCategoryCell::progressControlByButton(const std::shared_ptr<ui::Button>& button) {
  if (auto delegate = yvCategoryCellControlDelegate_.lock())
    delegate->didSelectedBtnToControlProgressWithBtn_withCell(button, *this);
}

void yvCategoryCell::layoutSubviews() {
  openSwipeTableViewCell::layoutSubviews();
  const bool transfer = propertyFlag_ == downloadIdentifier() || propertyFlag_ == uploadIdentifier();
  rowtexts::keepPlacesInEditMode(*this, gLayoutMemory, true, transfer);
}
