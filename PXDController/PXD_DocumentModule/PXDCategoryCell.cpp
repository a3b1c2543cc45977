#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/model/FolderStructEntities.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace {

const ui::Color kRowSubtextColor{127 / 255.0, 127 / 255.0, 127 / 255.0, 1};

bool isFolderEntry(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail && detail->dataSize().value_or(0) < 0;
}

}  // namespace

PXDCategoryCell::PXDCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : openSwipeTableViewCell(style, std::move(reuseIdentifier)) {}

std::string PXDCategoryCell::identifier() { return "yvCellCategory"; }

std::shared_ptr<PXDCategoryCell> PXDCategoryCell::initWithObject_stateFlag(const std::shared_ptr<DocRelation>& relation,
                                                                           const std::string& stateFlag) {
  auto detail = relation ? relation->docDetail() : nullptr;
  const bool folder = detail && detail->dataSize().value_or(0) == -1;
  auto cell = std::make_shared<PXDCategoryCell>(
      folder ? ui::TableViewCellStyle::Default : ui::TableViewCellStyle::Subtitle, identifier());
  cell->cellType_ = folder ? 0 : 1;
  cell->stateFlag_ = stateFlag;
  cell->setCellInfo(relation);
  return cell;
}

void PXDCategoryCell::setCellInfo(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  const std::string name = pxddocument::nameWithoutLineBreaks(detail ? detail->docName().value_or("") : "");
  const bool folder = isFolderEntry(relation);

  auto nameLabel = mainTextLabel();
  nameLabel->setText(name);
  nameLabel->setBackgroundColor(ui::Color::clearColor());
  nameLabel->setNumberOfLines(2);
  nameLabel->setFont(ui::Font::systemFontOfSize(16));
  nameLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  const double width = nameLabel->frame().width();
  const bool twoLines = ui::sizeWithFont(name, nameLabel->font()).width > width;
  nameLabel->setFrame(twoLines ? ui::RectMake(60, 3, width, 48) : ui::RectMake(60, 20, width, 20));

  leftImageView()->setImage(pxddocument::typeIcon(name, folder));

  auto second = subTextLable();
  second->setFrame(ui::RectMake(60, 48, 100, 20));
  second->setTextColor(kRowSubtextColor);
  auto size = subStoreLabel();
  if (folder) {
    auto root = detail ? detail->rootFolderDetail() : nullptr;
    const bool fake = root && root->isFake().value_or(false);
    second->setText(fake ? "" : pxddocument::dateText(detail->modified()));
    size->setText("");
  } else {
    second->setText(pxddocument::dateText(detail && detail->modified() ? detail->modified()
                                                                         : (detail ? detail->client_mtime() : std::nullopt)));
    size->setText(pxddocument::sizeText(detail ? detail->dataSize().value_or(0) : 0));
    size->setBackgroundColor(ui::Color::clearColor());
    size->setFont(ui::Font::systemFontOfSize(11));
    size->setTextColor(kRowSubtextColor);
    size->setFrame(ui::RectMake(165, 48, 55, 20));
    size->setTextAlignment(ui::TextAlignment::Left);
  }
}
