// The rows of transfer records, recently opened files and the recycle bin.
#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/browser/RowTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace {

const ui::Color kTransferGrey{155 / 255.0, 155 / 255.0, 155 / 255.0, 1};

struct TransferStateText {
  const char* text = nullptr;
  bool failed = false;
};

TransferStateText downloadStateText(std::int64_t status) {
  switch (status) {
    case 2: return {"已暂停", false};
    case 3: return {"等待Wi-Fi...", false};
    case 4: return {"等待网络...", false};
    case 6: return {"下载失败", true};
    default: return {};
  }
}

TransferStateText uploadStateText(std::int64_t status) {
  switch (status) {
    case 2: return {"已暂停", false};
    case 10: return {"等待Wi-Fi...", false};
    case 11: return {"等待网络...", false};
    case -1: return {"上传失败", true};
    default: return {};
  }
}

std::optional<std::string> textOfLookup(const char* key) {
  return key ? std::optional<std::string>(pxddocument::localized(key)) : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- creation

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithDownlodObject_stateFlag_count(
    const std::shared_ptr<DocDownload>& record, const std::string& stateFlag, std::int64_t count) {
  auto cell = std::make_shared<PXDCategoryCell>(ui::TableViewCellStyle::Subtitle, downloadIdentifier());
  cell->propertyFlag_ = stateFlag;
  if (count != 0)
    cell->setDownloadingCellInfo_count(record, count);
  else
    cell->setDownloadCellInfo(record);
  return cell;
}

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithUploadObject_stateFlag_count(
    const std::shared_ptr<DocUpload>& record, const std::string& stateFlag, std::int64_t count) {
  auto cell = std::make_shared<PXDCategoryCell>(ui::TableViewCellStyle::Subtitle, uploadIdentifier());
  cell->propertyFlag_ = stateFlag;
  cell->cellType_ = 1;
  if (count != 0)
    cell->setUploadingCellInfo_count(record, count);
  else
    cell->setUploadCellInfo(record);
  return cell;
}

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithHistoryObject_stateFlag(const std::shared_ptr<History>& record,
                                                                                  const std::string&) {
  auto cell = std::make_shared<PXDCategoryCell>(ui::TableViewCellStyle::Subtitle, identifier());
  cell->cellType_ = 1;
  cell->setRecentFilesCellInfo(record);
  return cell;
}

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithRecycleObject_stateFlag(
    const std::shared_ptr<DocRecycle>& record, const std::string& stateFlag) {
  auto cell = std::make_shared<PXDCategoryCell>(ui::TableViewCellStyle::Subtitle, recycleIdentifier());
  cell->propertyFlag_ = stateFlag;
  cell->cellType_ = 0;
  cell->setRecycleCellInfo(record);
  return cell;
}

// ---------------------------------------------------------------- finished transfers and recent files

void PXDCategoryCell::setFinishedRow(const std::optional<std::string>& name, const std::optional<ns::Date>& date,
                                     std::int64_t size, double oneLineHeight) {
  const std::string shown = pxddocument::shownName(name.value_or(""));
  mainTextLabel()->setText(shown);
  setNameLine(shown, oneLineHeight);
  // These rows are files: never the folder icon.
  leftImageView()->setImage(pxddocument::typeIcon(name.value_or(""), false));
  subTextLable()->setText(pxddocument::dateText(date));
  setSizeLabel(size, 12);
}

void PXDCategoryCell::setDownloadCellInfo(const std::shared_ptr<DocDownload>& record) {
  setFinishedRow(record ? record->docName() : std::nullopt, record ? record->downloadDate() : std::nullopt,
                 record ? record->dataSize().value_or(0) : 0, 20);
}

void PXDCategoryCell::setUploadCellInfo(const std::shared_ptr<DocUpload>& record) {
  setFinishedRow(record ? record->docName() : std::nullopt, record ? record->uploadDate() : std::nullopt,
                 record ? record->dataSize().value_or(0) : 0, 22);
}

void PXDCategoryCell::setRecentFilesCellInfo(const std::shared_ptr<History>& record) {
  setFinishedRow(record ? record->docName() : std::nullopt, record ? record->lastOpenDate() : std::nullopt,
                 record ? record->dataSize().value_or(0) : 0, 20);
}

// ---------------------------------------------------------------- running transfers

void PXDCategoryCell::setRunningRow(const std::string& titleKey, const std::string& pictureName, std::int64_t count,
                                    const std::optional<std::string>& recordName, std::int64_t size,
                                    const std::optional<std::string>& stateText, bool failed) {
  const double S = rowWidth();
  auto name = mainTextLabel();
  name->setBackgroundColor(ui::Color::clearColor());
  name->setNumberOfLines(1);
  name->setFont(ui::Font::systemFontOfSize(16));
  name->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  name->setFrame(ui::RectMake(78, 20, S - 118, 20));
  const std::string title = fillTextPlaceholders(pxddocument::localized(titleKey), {std::to_string(count)});
  name->setText(title);

  auto status = statusLabel();
  status->setHidden(false);
  status->setTextColor(failed ? PXDMainColor() : kTransferGrey);
  status->setText(stateText.value_or(""));
  const ui::Rect was = status->frame();
  status->setFrame(ui::RectMake(ui::sizeWithFont(title, ui::Font::systemFontOfSize(16)).width + 83, 20, was.width(),
                                was.height()));

  auto second = subTextLable();
  second->setFrame(ui::RectMake(78, 48, S - 242, 20));
  second->setText(pxddocument::shownName(recordName.value_or("")));
  leftImageView()->setFrame(ui::RectMake(18, 14, 50, 40));
  leftImageView()->setImage(imageForScaleNamed(pictureName));
  setSizeLabel(size, 12);
}

void PXDCategoryCell::setDownloadingCellInfo_count(const std::shared_ptr<DocDownload>& record, std::int64_t count) {
  const TransferStateText state = downloadStateText(record ? record->status().value_or(0) : 0);
  setRunningRow("正在下载(%ld)", "正在下载", count, record ? record->docName() : std::nullopt,
                record ? record->dataSize().value_or(0) : 0, textOfLookup(state.text), state.failed);
}

void PXDCategoryCell::setUploadingCellInfo_count(const std::shared_ptr<DocUpload>& record, std::int64_t count) {
  const TransferStateText state = uploadStateText(record ? record->status().value_or(0) : 0);
  setRunningRow("正在上传(%ld)", "正在上传", count, record ? record->docName() : std::nullopt,
                record ? record->dataSize().value_or(0) : 0, textOfLookup(state.text), state.failed);
}

void PXDCategoryCell::setCellStateImage(std::int64_t state) { rowtexts::showStatePicture(*progressView(), rowtexts::downloadStatePicture(state)); }

void PXDCategoryCell::setImageStatus(std::int64_t state) { rowtexts::showStatePicture(*progressView(), rowtexts::uploadStatePicture(state)); }

// ---------------------------------------------------------------- the recycle bin

void PXDCategoryCell::setRecycleCellInfo(const std::shared_ptr<DocRecycle>& record) {
  const std::string name = pxddocument::shownName(record ? record->docName().value_or("") : "");
  mainTextLabel()->setText(name);
  setNameLine(name);
  const std::int64_t size = record ? record->dataSize().value_or(0) : 0;
  const bool top = record && record->isRoot().value_or(false);
  if (size < 0) {
    // The bin's own picture, in its own colours.
    leftImageView()->setImage(top ? imageForScaleNamed("回收站图标") : pxddocument::typeIcon(name, true));
    subStoreLabel()->setText("");
  } else {
    leftImageView()->setImage(pxddocument::typeIcon(name, false));
    setSizeLabel(size, 12);
  }
  if (top) {
    subTextLable()->setText(pxddocument::localized(record->typename_().value_or("")));
  } else if (record && record->modified()) {
    subTextLable()->setText(pxddocument::dateText(PXDData::getDateFromNumberTime(ns::Value(*record->modified()))));
  } else {
    subTextLable()->setText("");
  }
}
