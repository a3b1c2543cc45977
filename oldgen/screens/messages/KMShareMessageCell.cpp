#include "oldgen/screens/messages/KMShareMessageCell.h"

#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMPreviewDownloadRequest.h"
#include "platform/uikit/Image.h"

std::shared_ptr<KMShareMessageCell> KMShareMessageCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                                                                     const std::string& reuseIdentifier) {
  auto cell = std::make_shared<KMShareMessageCell>(style, reuseIdentifier);
  cell->buildSubviews();
  return cell;
}

std::string KMShareMessageCell::text(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

std::shared_ptr<ui::Image> KMShareMessageCell::iconForType(const std::string& type) const {
  return KMData::sharedInstance()->iconForType(type);
}

std::optional<ns::Dictionary> KMShareMessageCell::signedInUser() const { return KMData::sharedInstance()->userMessage(); }

ns::Date KMShareMessageCell::dateOf(const ns::Value& time) const { return KMData::getDateFromNumberTime(time); }

std::optional<std::string> KMShareMessageCell::fileTypeOf(const std::string& name) const {
  return KMData::getFileTypeFromName(name);
}

std::shared_ptr<ui::Image> KMShareMessageCell::cutImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect) const {
  return KMData::cut_ImageFromImage_inRect(image, rect);
}

void KMShareMessageCell::lookUpEntry(const std::string& namePath, LookupAnswer answer) {
  auto lookup = KMGetInfoByPathRequest::initWithNamePath(namePath);
  lookup->setNotCheckError(true);
  const ns::URLRequest request = lookup->sendRequestNativeAsync();
  lookup->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::string("Thumbnail"), std::string(),
      [answer](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr) { answer(std::move(data), response); });
}

void KMShareMessageCell::fetchShareThumbnail(const std::string& docid, const std::string& method, ThumbnailBytes handler) {
  auto request = KMPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(docid, nullptr);
  request->getThumbnailForShareMessageWithMethod_completionHandler(method, std::move(handler));
}

ns::URL KMShareMessageCell::shareMessageFolder() const { return KMUserPathManager::getShareMessageURLWithForceCreate(true); }
