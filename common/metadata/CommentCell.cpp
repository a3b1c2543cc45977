/*
 * Shows one comment as a table row. The views are made once, and each layout pass then fills them
 * from the model and places them from top to bottom. Placement prefers the sizes the record stored
 * in getCellHeight and measures the texts itself when those are missing. Both ways use the same
 * column width and measuring function as the record, so the row's contents match the height given
 * to the table.
 */
#include "common/metadata/CommentCell.h"

#include "common/helpers/NameTexts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/metadata/CommentRules.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"

namespace {

const ui::Color kCommentNameColour{43 / 255.0, 123 / 255.0, 240 / 255.0, 1};

}  // namespace

void CommentCellCore::buildViews() {
  imgView = std::make_shared<ui::ImageView>(ui::Rect{});
  nameLabel = ui::Label::create();
  nameLabel->setFont(ui::Font::systemFontOfSize(15));
  nameLabel->setNumberOfLines(0);
  timeLabel = ui::Label::create();
  timeLabel->setFont(ui::Font::systemFontOfSize(13));
  timeLabel->setTextColor(ui::Color::lightGrayColor());
  timeLabel->setNumberOfLines(1);
  commentLabel = ui::Label::create();
  commentLabel->setFont(ui::Font::systemFontOfSize(15));
  commentLabel->setNumberOfLines(0);
  auto content = contentView();
  content->addSubview(imgView);
  content->addSubview(nameLabel);
  content->addSubview(timeLabel);
  content->addSubview(commentLabel);
}

// The model is read here and not in setModel, so assigning it is enough before the first layout; a
// later change shows at the next layout pass.
void CommentCellCore::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  setCellData();
  setCellFrame();
}

void CommentCellCore::setCellData() {
  if (!model) return;
  imgView->setImage(loadBundleImage("评论头像"));
  const std::string header = model->headerText();
  ui::TextAttributes plain;
  plain.font = nameLabel->font();
  ui::AttributedString text(header, plain);
  ui::TextAttributes coloured;
  coloured.foregroundColor = kCommentNameColour;
  // The names as the header draws them, whose lengths the colours follow.
  const std::string commentator = nametexts::shown(nametexts::Place::CommentRow, model->commentator.value_or(""));
  text.addAttributes_range(coloured, 0, ns::utf16Length(commentator));
  const std::string answerto = nametexts::shown(nametexts::Place::CommentRow, model->answerto.value_or(""));
  if (!answerto.empty()) {
    // The answered name is located from the end, which relies on the format closing with two units
    // after it. "Ann 回复 Bob :" has 12 units, so Bob starts at 12 - 2 - 3 = 7.
    const std::size_t length = ns::utf16Length(answerto);
    const std::size_t total = text.length();
    // These lengths are unsigned; without the test a shorter header would wrap round to a huge
    // start.
    if (total >= length + 2) text.addAttributes_range(coloured, total - 2 - length, length);
  }
  nameLabel->setAttributedText(text);
  ns::DateFormatter formatter;
  formatter.setDateFormat(model->localizedText("yyyy/MM/dd HH:mm"));
  timeLabel->setText(formatter.stringFromDate(model->time));
  commentLabel->setText(model->comment.value_or(""));
}

void CommentCellCore::setCellFrame() {
  if (!model) return;
  // On a pad 320 - 80 gives the 240-point column that textColumnWidth answers there.
  const double basis = ui::isPad() ? 320 : ui::Screen::mainScreen().bounds().width();
  imgView->setFrame(ui::RectMake(15, 10, 35, 35));
  const double x = 35 + 15 + 10;
  const double column = basis - 80;
  // A height of 0 means the record has not been measured yet, or has an empty text.
  const double headerHeight = model->nameSize.height > 0
                                  ? model->nameSize.height
                                  : commentrules::measureCommentText(model->headerText(), column).height;
  nameLabel->setFrame(ui::RectMake(x, 10, column, headerHeight));
  const double width = nameLabel->frame().width();
  const double commentHeight = model->contentSize.height > 0
                                   ? model->contentSize.height
                                   : commentrules::measureCommentText(model->comment.value_or(""), width).height;
  commentLabel->setFrame(ui::RectMake(x, headerHeight + 10 + 5, width, commentHeight));
  const ui::Rect comment = commentLabel->frame();
  timeLabel->setFrame(ui::RectMake(x, comment.origin.y + comment.height() + 5, width, 15));
  // With a header of 18 and a comment of 36 the comment starts at 33, the time at 74, and the
  // height is 104, the same as rowHeight gives.
  cellHeight = timeLabel->frame().origin.y + 15 + 15;
}
