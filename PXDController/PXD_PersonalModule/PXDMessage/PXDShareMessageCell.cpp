#include "PXDController/PXD_PersonalModule/PXDMessage/PXDShareMessageCell.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDPermTransferTool.h"
#include "common/NSString+FileString.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/metadata/MessageRules.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

using pxdscreen::localized;

namespace {

const ui::Color kMessageGrey{127 / 255.0, 127 / 255.0, 127 / 255.0, 1};

std::shared_ptr<ui::Label> cellLine(double size, bool grey, int lines = 1) {
  auto label = ui::Label::create();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setNumberOfLines(lines);
  if (grey) label->setTextColor(kMessageGrey);
  return label;
}

std::string cellWithoutLineBreaks(std::string text) {
  std::erase(text, '\n');
  std::erase(text, '\r');
  return text;
}

std::string cellTextOf(const ns::Value& v) { return v.isNilOrNull() ? std::string() : v.stringValue(); }

// "有效期：" then "永久有效", or "至" and the date.
std::string cellValidity(const ns::Value& until, const ns::DateFormatter& formatter) {
  if (until.isNilOrNull() || until.integerValue() == -1) return localized("有效期：") + localized("永久有效");
  return localized("有效期：") + localized("至") + formatter.stringFromDate(PXDData::getDateFromNumberTime(until));
}

}  // namespace

std::shared_ptr<PXDShareMessageCell> PXDShareMessageCell::initWithStyle_reuseIdentifier(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<PXDShareMessageCell>(style, reuseIdentifier);
  cell->msgImage = std::make_shared<ui::ImageView>(ui::Rect{});
  cell->redPoint = std::make_shared<ui::ImageView>(ui::Rect{});
  cell->msgFileName = cellLine(16, false);
  cell->msgFileName->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  cell->msgShareTime = cellLine(13, true);
  cell->msgShareTime->setTextAlignment(ui::TextAlignment::Right);
  cell->msgSenderName = cellLine(14, true);
  cell->msgAuthority = cellLine(14, true);
  cell->msgDeny = cellLine(14, true);
  cell->msgEndTime = cellLine(14, true);
  cell->hasReadBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
  cell->hasReadBtn->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
  cell->hasReadBtn->addTarget_action_forControlEvents(cell, &PXDShareMessageCell::readTheMsg,
                                                      ui::ControlEvents::TouchUpInside, "readTheMsg:");
  cell->duedays = cellLine(14, true, 0);
  cell->duedate = cellLine(14, true);
  cell->duecontent = cellLine(14, true);
  auto content = cell->contentView();
  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{cell->msgImage, cell->redPoint, cell->msgFileName,
                                                        cell->msgShareTime, cell->msgSenderName, cell->msgAuthority,
                                                        cell->msgDeny, cell->msgEndTime, cell->hasReadBtn,
                                                        cell->duedays, cell->duedate, cell->duecontent})
    content->addSubview(v);
  return cell;
}

std::shared_ptr<PXDMessageModel> PXDShareMessageCell::model() const {
  std::lock_guard lock(modelMutex_);
  return model_;
}

void PXDShareMessageCell::setModel(std::shared_ptr<PXDMessageModel> model) {
  {
    std::lock_guard lock(modelMutex_);
    model_ = std::move(model);
  }
  setNeedsLayout();
}

void PXDShareMessageCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  setCellData();
  setCellFrame();
}

void PXDShareMessageCell::readTheMsg(const std::shared_ptr<ui::Button>&) {
  if (readMsgBlock_) readMsgBlock_(*this);
}

// ---------------------------------------------------------------- filling

void PXDShareMessageCell::setCellData() {
  auto record = model();
  if (!record) return;
  auto store = PXDData::sharedInstance();
  const std::string name = cellWithoutLineBreaks(messagerules::lastComponent(cellTextOf(record->url)));
  msgFileName->setText(name);

  const std::string cached = record->cachePath();
  if (!cached.empty() && ns::FileManager::defaultManager()->fileExistsAtPath(cached)) {
    msgImage->setImage(ui::Image::imageWithContentsOfFile(cached));
  } else if (record->isdir.integerValue() != 0) {
    msgImage->setImage(store->iconForType("folder"));
  } else {
    const auto extension = extensionName(name);
    msgImage->setImage(store->iconForType(extension ? ns::lowercaseString(*extension) : std::string()));
  }

  hasReadBtn->setImage_forState(loadBundleImage("标为已读"), ui::ControlState::Normal);
  const bool unread = record->isread.isNumber() && record->isread.integerValue() == 0;
  redPoint->setHidden(!unread);
  hasReadBtn->setHidden(!unread);
  auto dot = loadBundleImage("default");
  redPoint->setImage(dot ? dot->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate) : nullptr);
  redPoint->setTintColor(ui::Color::redColor());

  ns::DateFormatter formatter;
  formatter.setDateFormat(localized("yyyy/MM/dd HH:mm"));
  msgShareTime->setText(formatter.stringFromDate(PXDData::getDateFromNumberTime(record->time)));

  const auto user = store->userMessage();
  const ns::Value account = user ? user->get("account") : ns::Value();
  const std::string accessor = cellTextOf(record->accessorName);
  const std::string who =
      !record->accessorName.isNilOrNull() && account.isString() && account.stringValue() == accessor ? localized("您")
                                                                                                    : accessor;
  const std::int64_t kind = record->type.integerValue();
  if (kind == 1 || kind == 3)
    msgSenderName->setText(fillTextPlaceholders(localized("%@给%@共享了文档"), {cellTextOf(record->sender), who}));
  else if (kind == 2 || kind == 4)
    msgSenderName->setText(fillTextPlaceholders(localized("%@给%@取消了共享"), {cellTextOf(record->sender), who}));
  else
    msgSenderName->setText("");  // a kind without a sender line shows none, also in a reused row

  const std::int64_t a = record->allowValue.integerValue();
  const std::int64_t d = record->denyValue.integerValue();
  if (a + d == 0) {
    msgAuthority->setText(localized("允许") + ": " + localized("所有者权限"));
    msgDeny->setText("");
  } else {
    PXDPermTransferTool tool;
    const auto allowed = tool.getPermNameString(a);
    const auto denied = tool.getPermNameString(d);
    msgAuthority->setText(allowed && !allowed->empty() ? localized("允许") + ": " + *allowed : std::string());
    msgDeny->setText(denied && !denied->empty() ? localized("拒绝") + ": " + *denied : std::string());
  }
  msgEndTime->setText(cellValidity(record->end, formatter));
  duedate->setText(cellValidity(record->duedate, formatter));
  if (record->duedays.integerValue() == -1)
    duedays->setText(localized("到期时间：---"));
  else
    duedays->setText(fillTextPlaceholders(localized("提醒您文档还有%@天到期"), {std::to_string(record->duedays.integerValue())}));
  if (record->duecontent.isNilOrNull())
    duecontent->setText(localized("提醒内容：---"));
  else
    duecontent->setText(localized("提醒内容：") + localized(record->duecontent.stringValue()));
}

// ---------------------------------------------------------------- layout

void PXDShareMessageCell::setCellFrame() {
  auto record = model();
  if (!record) return;
  const double W = messagerules::cellLayoutWidth(!ui::isPad(), ui::Screen::mainScreen().bounds().width());
  msgImage->setFrame(ui::RectMake(16, 14, 36, 36));
  redPoint->setFrame(ui::RectMake(46, 11, 10, 10));
  redPoint->layer().cornerRadius = 5;
  redPoint->setClipsToBounds(true);
  msgShareTime->setFrame(ui::RectMake(W - 130, 14, 120, 32));
  msgFileName->setFrame(ui::RectMake(62, 14, W - 192, 32));
  const double x = 62, w = W - 72;
  const ui::Rect none{};
  auto at = [&](const std::shared_ptr<ui::Label>& label, double y, double h = 26) {
    label->setFrame(ui::RectMake(x, y, w, h));
  };
  for (const auto& label : {msgSenderName, msgAuthority, msgDeny, msgEndTime, duedays, duedate, duecontent})
    label->setFrame(none);
  double lastTop = 0;
  if (record->type.integerValue() == messagerules::kReminderKind) {
    const double daysHeight = messagerules::lineWidth(duedays->text()) > w ? 44 : 26;
    at(duedays, 46, daysHeight);
    at(duecontent, 46 + daysHeight);
    at(duedate, 46 + daysHeight + 26);
    lastTop = 46 + daysHeight + 26;
  } else {
    const std::int64_t a = record->allowValue.integerValue();
    const std::int64_t d = record->denyValue.integerValue();
    at(msgSenderName, 46);
    if (a >= 1 && d >= 1) {
      at(msgAuthority, 72);
      at(msgDeny, 98);
      at(msgEndTime, 124);
      lastTop = 124;
    } else {
      at(a < 1 && a + d != 0 ? msgDeny : msgAuthority, 72);
      at(msgEndTime, 98);
      lastTop = 98;
    }
  }
  hasReadBtn->setFrame(ui::RectMake(W - 46, lastTop, 36, 26));
}

// ---------------------------------------------------------------- thumbnail

void PXDShareMessageCell::getThumbnail() {
  auto record = model();
  if (!record || !record->cachePath().empty() || record->cacheStatus() == 2) return;
  std::string method;
  if (record->isdir.integerValue() == 0) {
    const auto type = PXDData::getFileTypeFromName(messagerules::lastComponent(cellTextOf(record->url)));
    if (type == "img_normal") method = "thumbnail";
    if (type == "video_online" || type == "video_normal") method = "playthumbnail";
  }
  if (method.empty()) return;
  auto lookup = PXDGetInfoByPathRequest::initWithNamePath(cellTextOf(record->url));
  lookup->setNotCheckError(true);
  const ns::URLRequest request = lookup->sendRequestNativeAsync();
  std::weak_ptr<PXDShareMessageCell> weak = sharedAs<PXDShareMessageCell>();
  lookup->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::string("Thumbnail"), std::string(),
      [weak, record, method](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr) {
        if (!data || data->empty()) return;
        auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(*data));
        const ns::Dictionary answer = parsed && parsed->isDictionary() ? parsed->dictionary() : ns::Dictionary();
        auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response);
        if (http && http->statusCode() == 200) {
          const ns::Value& docid = answer.get("docid");
          auto cell = weak.lock();
          if (cell && docid.isString()) cell->getThumbnailWithDocid_AndMethod(record, docid.stringValue(), method);
          return;
        }
        const std::int64_t code = answer.get("errcode").integerValue();
        if (code == 403002 || code == 404006 || code == 403024) record->setCacheStatus(2);
      });
}

void PXDShareMessageCell::getThumbnailWithDocid_AndMethod(const std::shared_ptr<PXDMessageModel>& record,
                                                          const std::string& docid, const std::string& method) {
  auto request = PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(docid, nullptr);
  std::weak_ptr<PXDShareMessageCell> weak = sharedAs<PXDShareMessageCell>();
  request->getThumbnailForShareMessageWithMethod_completionHandler(method, [weak, record, docid](const ns::Data& data) {
    ns::DispatchQueue::main()->async([weak, record, docid, data] {
      auto picture = ui::Image::imageWithData(data, 1);
      if (!picture) return;
      auto square = PXDData::cut_ImageFromImage_inRect(picture, messagerules::squareCrop(picture->size()));
      if (!square) return;
      auto cell = weak.lock();
      if (!cell) return;
      cell->saveThumbnailDataWithDocid_AndData(record, docid, square->JPEGRepresentation(0.8));
      if (cell->model() == record) cell->msgImage->setImage(square);
    });
  });
}

void PXDShareMessageCell::saveThumbnailDataWithDocid_AndData(const std::shared_ptr<PXDMessageModel>& record,
                                                             const std::string& docid, const ns::Data& data) {
  const ns::URL folder = PXDUserPathManager::getShareMessageURLWithForceCreate(true);
  if (folder.path().empty()) return;
  const std::string path =
      folder.path() + "/" + messagerules::thumbnailCacheName(docid, cellTextOf(record->url));
  auto files = ns::FileManager::defaultManager();
  files->removeItemAtPath_error(path);
  if (files->createFileAtPath_contents_attributes(path, data)) record->setCachePath(path);
}
