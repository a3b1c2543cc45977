/*
 * Fills and places one message row from its record, and fetches the record's missing thumbnail.
 * setModel swaps the record and asks for layout; layoutSubviews then fills the labels before
 * placing them. The thumbnail takes its own path: name-path lookup, document id, picture bytes,
 * square crop, cache file, and finally the path stored in the record, where later fills find it.
 * Request callbacks hold the cell weakly and the record strongly, and go to the main queue before
 * changing either. The subviews must exist before the first layout, since the fill uses them
 * unchecked.
 */
#include "common/metadata/ShareMessageCellCore.h"

#include "common/helpers/NameTexts.h"
#include "common/helpers/NSString+FileString.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/metadata/MessageRules.h"
#include "common/request/BaseRequestCore.h"
#include "common/sharing/PermTransferToolCore.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

namespace {

const ui::Color kMessageGrey{127 / 255.0, 127 / 255.0, 127 / 255.0, 1};

std::shared_ptr<ui::Label> cellLine(double size, bool grey, int lines = 1) {
  auto label = ui::Label::create();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setNumberOfLines(lines);
  if (grey) label->setTextColor(kMessageGrey);
  return label;
}

// Nil and null become an empty string, so callers that must tell them from real empty text check
// the value first.
std::string cellTextOf(const ns::Value& v) { return v.isNilOrNull() ? std::string() : v.stringValue(); }

// The lookup's refusals that hold for good: no permission, gone, renamed.
bool refusedForGood(std::int64_t code) { return code == 403002 || code == 404006 || code == 403024; }

}  // namespace

// Called by make after make_shared has returned, so the cell already has a shared owner when it
// registers itself as the button's target. A second call would add a second set of subviews over
// the first.
void ShareMessageCellCore::buildSubviews() {
  msgImage = std::make_shared<ui::ImageView>(ui::Rect{});
  redPoint = std::make_shared<ui::ImageView>(ui::Rect{});
  msgFileName = cellLine(16, false);
  msgFileName->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  msgShareTime = cellLine(13, true);
  msgShareTime->setTextAlignment(ui::TextAlignment::Right);
  msgSenderName = cellLine(14, true);
  msgAuthority = cellLine(14, true);
  msgDeny = cellLine(14, true);
  msgEndTime = cellLine(14, true);
  hasReadBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
  hasReadBtn->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
  hasReadBtn->addTarget_action_forControlEvents(sharedAs<ShareMessageCellCore>(), &ShareMessageCellCore::readTheMsg,
                                                ui::ControlEvents::TouchUpInside, "readTheMsg:");
  // Zero lines means no line limit: a long days line wraps into the taller frame setCellFrame
  // gives it.
  duedays = cellLine(14, true, 0);
  duedate = cellLine(14, true);
  duecontent = cellLine(14, true);
  auto content = contentView();
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           msgImage, redPoint, msgFileName, msgShareTime, msgSenderName, msgAuthority, msgDeny, msgEndTime, hasReadBtn,
           duedays, duedate, duecontent})
    content->addSubview(v);
}

// Returns a shared copy taken under the lock, so the caller's record stays alive even if the cell
// is given another one meanwhile.
std::shared_ptr<MessageRecord> ShareMessageCellCore::model() const {
  std::lock_guard lock(modelMutex_);
  return model_;
}

void ShareMessageCellCore::setModel(std::shared_ptr<MessageRecord> model) {
  {
    // The lock covers the swap alone. Layout reads the record through model(), which takes the
    // same non-recursive mutex, so it must be free again by then.
    std::lock_guard lock(modelMutex_);
    model_ = std::move(model);
  }
  setNeedsLayout();
}

void ShareMessageCellCore::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // Filling comes first because setCellFrame measures the days label's text to choose its height;
  // the other order would measure the previous message's text.
  setCellData();
  setCellFrame();
}

void ShareMessageCellCore::readTheMsg(const std::shared_ptr<ui::Button>&) {
  // The owner of the list supplies the block and gets the cell itself, from which it can read the
  // record; without a block a tap does nothing.
  if (readMsgBlock_) readMsgBlock_(*this);
}

// ---------------------------------------------------------------- filling

void ShareMessageCellCore::setCellData() {
  // One copy serves the whole fill, so all labels describe the same message. Without a record the
  // subviews keep what they showed.
  auto record = model();
  if (!record) return;
  const std::string name = messagerules::messageFileName(record->url);
  msgFileName->setText(name);

  const std::string cached = record->cachePath();
  // A recorded path is not enough, as the file may have been removed since; the row then falls
  // back to the folder or type icon.
  if (!cached.empty() && ns::FileManager::defaultManager()->fileExistsAtPath(cached)) {
    msgImage->setImage(ui::Image::imageWithContentsOfOwnFile(cached));
  } else if (record->isdir.integerValue() != 0) {
    msgImage->setImage(iconForType("folder"));
  } else {
    const auto extension = extensionName(name);
    msgImage->setImage(iconForType(extension ? ns::lowercaseString(*extension) : std::string()));
  }

  hasReadBtn->setImage_forState(loadBundleImage("标为已读"), ui::ControlState::Normal);
  // An isread that is absent or not a number counts as read, so neither the dot nor the button
  // appears.
  const bool unread = record->isread.isNumber() && record->isread.integerValue() == 0;
  redPoint->setHidden(!unread);
  hasReadBtn->setHidden(!unread);
  auto dot = loadBundleImage("default");
  // Template mode drops the picture's own colours and keeps its shape, which lets the red tint
  // below take effect.
  redPoint->setImage(dot ? dot->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr);
  redPoint->setTintColor(ui::Color::redColor());

  ns::DateFormatter formatter;
  formatter.setDateFormat(text("yyyy/MM/dd HH:mm"));
  msgShareTime->setText(formatter.stringFromDate(dateOf(record->time)));

  const auto user = signedInUser();
  const ns::Value account = user ? user->get("account") : ns::Value();
  const std::string accessor = cellTextOf(record->accessorName);
  // The accessor becomes "您" when the name equals the signed-in account. The null test matters
  // because accessor is already flattened to an empty string, which would match an empty account.
  const std::string who =
      !record->accessorName.isNilOrNull() && account.isString() && account.stringValue() == accessor ? text("您") : accessor;
  const std::int64_t kind = record->type.integerValue();
  if (kind == 1 || kind == 3)
    msgSenderName->setText(
        nametexts::quoting(nametexts::Place::MessageRow, text("%@给%@共享了文档"), {cellTextOf(record->sender), who}));
  else if (kind == 2 || kind == 4)
    msgSenderName->setText(
        nametexts::quoting(nametexts::Place::MessageRow, text("%@给%@取消了共享"), {cellTextOf(record->sender), who}));
  else
    msgSenderName->setText("");  // a kind without a sender line shows none, also in a reused row

  const std::int64_t a = record->allowValue.integerValue();
  const std::int64_t d = record->denyValue.integerValue();
  // Neither granted nor denied bits means the owner's permission, shown on the allow line.
  if (a + d == 0) {
    msgAuthority->setText(text("允许") + ": " + text("所有者权限"));
    msgDeny->setText("");
  } else {
    // The tool turns each permission number into names, using this cell's wording. A side without
    // names gets an empty label instead of a bare "允许: " or "拒绝: ".
    PermTransferToolCore tool([this](std::string_view key) { return text(key); });
    const auto allowed = tool.getPermNameString(a);
    const auto denied = tool.getPermNameString(d);
    msgAuthority->setText(allowed && !allowed->empty() ? text("允许") + ": " + *allowed : std::string());
    msgDeny->setText(denied && !denied->empty() ? text("拒绝") + ": " + *denied : std::string());
  }
  // "有效期：" then "永久有效", or "至" and the date.
  auto validity = [&](const ns::Value& until) {
    // Absent, null and -1 all mean no expiry; the share's end and the reminder's due date share
    // this rule.
    if (until.isNilOrNull() || until.integerValue() == -1) return text("有效期：") + text("永久有效");
    ns::DateFormatter day;
    day.setDateFormat(text(validityDateFormat()));
    return text("有效期：") + text("至") + day.stringFromDate(dateOf(until));
  };
  msgEndTime->setText(validity(record->end));
  duedate->setText(validity(record->duedate));
  // -1 is what messagerules::dueDays returns without an expiry, so it must not be printed as a
  // number of days.
  if (record->duedays.integerValue() == -1)
    duedays->setText(text("到期时间：---"));
  else
    duedays->setText(fillTextPlaceholders(text("提醒您文档还有%@天到期"), {std::to_string(record->duedays.integerValue())}));
  if (record->duecontent.isNilOrNull())
    duecontent->setText(text("提醒内容：---"));
  else
    duecontent->setText(text("提醒内容：") + text(record->duecontent.stringValue()));
}

// ---------------------------------------------------------------- layout

void ShareMessageCellCore::setCellFrame() {
  // Relies on setCellData having run for the same record, because a reminder's layout depends on
  // the text in duedays.
  auto record = model();
  if (!record) return;
  const double W = messagerules::cellLayoutWidth(!ui::isPad(), ui::Screen::mainScreen().bounds().width());
  msgImage->setFrame(ui::RectMake(16, 14, 36, 36));
  redPoint->setFrame(ui::RectMake(46, 11, 10, 10));
  // Half of the 10-point side, which together with clipping makes the dot round.
  redPoint->layer().cornerRadius = 5;
  redPoint->setClipsToBounds(true);
  msgShareTime->setFrame(ui::RectMake(W - 130, 14, 120, 32));
  // The name ends where the time starts: with W = 375 it runs from 62 to 245, and the time begins
  // at 375 - 130 = 245.
  msgFileName->setFrame(ui::RectMake(62, 14, W - 192, 32));
  // Text lines start under the name and stop 10 short of the right edge, since 62 + W - 72 = W -
  // 10.
  const double x = 62, w = W - 72;
  const ui::Rect none{};
  auto at = [&](const std::shared_ptr<ui::Label>& label, double y, double h = 26) {
    label->setFrame(ui::RectMake(x, y, w, h));
  };
  // Every line is collapsed first, so a row reused for the other kind of message does not keep
  // that kind's lines on screen.
  for (const auto& label : {msgSenderName, msgAuthority, msgDeny, msgEndTime, duedays, duedate, duecontent})
    label->setFrame(none);
  double lastTop = 0;
  if (record->type.integerValue() == messagerules::kReminderKind) {
    // A days line too wide for one line gets 44 instead of 26 and pushes the rest down: the
    // content moves from 72 to 90 and the expiry from 98 to 116.
    const double daysHeight = messagerules::lineWidth(duedays->text()) > w ? 44 : 26;
    at(duedays, 46, daysHeight);
    at(duecontent, 46 + daysHeight);
    at(duedate, 46 + daysHeight + 26);
    lastTop = 46 + daysHeight + 26;
  } else {
    const std::int64_t a = record->allowValue.integerValue();
    const std::int64_t d = record->denyValue.integerValue();
    at(msgSenderName, 46);
    // The same test as in recordHeight, which grants the taller row for the extra line; the two
    // have to change together.
    if (a >= 1 && d >= 1) {
      at(msgAuthority, 72);
      at(msgDeny, 98);
      at(msgEndTime, 124);
      lastTop = 124;
    } else {
      // One permission line remains: allow 0 and deny 4 picks the deny label, while allow 0 and
      // deny 0 picks the authority label with the owner text.
      at(a < 1 && a + d != 0 ? msgDeny : msgAuthority, 72);
      at(msgEndTime, 98);
      lastTop = 98;
    }
  }
  // The button sits at the right end of the last line. Last lines at 98, 116 and 124 end at 124,
  // 142 and 150, each 16 short of the row heights 140, 158 and 166, so moving a line means
  // adjusting those constants.
  hasReadBtn->setFrame(ui::RectMake(W - 46, lastTop, 36, 26));
}

// ---------------------------------------------------------------- thumbnail

void ShareMessageCellCore::getThumbnail() {
  auto record = model();
  // Stops when a file path is already recorded, or when status 2 marks an earlier lasting refusal.
  if (!record || !record->cachePath().empty() || record->cacheStatus() == 2) return;
  std::string method;
  if (record->isdir.integerValue() == 0) {
    const auto type = fileTypeOf(messagerules::lastComponent(cellTextOf(record->url)));
    if (type == "img_normal") method = "thumbnail";
    if (type == "video_online" || type == "video_normal") method = "playthumbnail";
  }
  // Folders and documents that are neither picture nor video end here, before any request is sent.
  if (method.empty()) return;
  // The row may be gone when the answer arrives, so it is held weakly; the record is held
  // strongly, so the result reaches the message it was asked for.
  std::weak_ptr<ShareMessageCellCore> weak = sharedAs<ShareMessageCellCore>();
  const TransferAnswers::Row& row = lookupRow();
  lookUpEntry(cellTextOf(record->url), [weak, record, method, &row](const RequestOutcome& outcome) {
    // Silent: nothing goes to the lookup's check.
    const TransferAnswers::Reading reading = TransferAnswers::read(
        row, outcome, nullptr,
        {.checksFailures = false, .checksErrcodeUnder200 = false, .checksUnproven = false, .handsOnRefusals = false});
    if (reading.succeeded() || (reading.handedOn && TransferAnswers::refusedUnderSuccessStatus(row, outcome))) {
      // The lookup's 200: its entry, when it names one.
      const ns::Value& docid = reading.object->get("docid");
      auto cell = weak.lock();
      // Without a string docid nothing is fetched and the record stays unmarked, so a later call
      // can look it up again.
      if (cell && docid.isString()) cell->getThumbnailWithDocid_AndMethod(record, docid.stringValue(), method);
      return;
    }
    const std::optional<std::int64_t> code = TransferAnswers::refusedErrcode(row, outcome);
    // Other failures, including those without an error code, leave the status alone and the
    // thumbnail may be tried again.
    if (!code || !refusedForGood(*code)) return;
    ns::Log("--------fail--------");
    // The thumbnail state is written on the main queue only.
    ns::DispatchQueue::main()->async([record] { record->setCacheStatus(2); });
  });
}

void ShareMessageCellCore::getThumbnailWithDocid_AndMethod(const std::shared_ptr<MessageRecord>& record,
                                                           const std::string& docid, const std::string& method) {
  std::weak_ptr<ShareMessageCellCore> weak = sharedAs<ShareMessageCellCore>();
  fetchShareThumbnail(docid, method, [weak, record, docid](const ns::Data& data) {
    // The bytes arrive through a request callback, while the image view and the record's thumbnail
    // state belong to the main queue.
    ns::DispatchQueue::main()->async([weak, record, docid, data] {
      auto cell = weak.lock();
      // If the cell has gone, the picture is neither shown nor saved.
      if (!cell) return;
      // At scale 1 the size equals the pixel count, so the crop rectangle is in pixels as well.
      auto picture = ui::Image::imageWithData(data, 1);
      if (!picture) return;
      auto square = cell->cutImage(picture, messagerules::squareCrop(picture->size()));
      if (!square) return;
      // Saved before the check for reuse: the file belongs to the record, which can show it later
      // even if this cell has moved on.
      cell->saveThumbnailDataWithDocid_AndData(record, docid, square->JPEGRepresentation(0.8));
      // A cell reused meanwhile shows its new message, not this picture.
      if (cell->model() == record) cell->msgImage->setImage(square);
    });
  });
}

void ShareMessageCellCore::saveThumbnailDataWithDocid_AndData(const std::shared_ptr<MessageRecord>& record,
                                                              const std::string& docid, const ns::Data& data) {
  const ns::URL folder = shareMessageFolder();
  // Without a folder the record gets no path, so the next fill puts the type icon back.
  if (folder.path().empty()) return;
  // The document's own extension is kept, so the square of a video is JPEG data under the video's
  // extension.
  const std::string path = folder.path() + "/" + messagerules::thumbnailCacheName(docid, cellTextOf(record->url));
  auto files = ns::FileManager::defaultManager();
  // Clears an older file of that name; the result is ignored because there is usually none.
  files->removeItemAtPath_error(path);
  // The path is recorded only after a successful write, since a recorded path stops getThumbnail
  // from asking again.
  if (files->createFileAtPath_contents_attributes(path, data)) record->setCachePath(path);
}
