#include "PXDController/PXD_PersonalModule/PXDMessage/PXDShareMessageCell.h"

#include "PXDController/PXDScreenHelpers.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/uikit/Image.h"

std::shared_ptr<PXDShareMessageCell> PXDShareMessageCell::initWithStyle_reuseIdentifier(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<PXDShareMessageCell>(style, reuseIdentifier);
  cell->buildSubviews();
  return cell;
}

std::string PXDShareMessageCell::text(std::string_view key) const { return pxdscreen::localized(key); }

std::shared_ptr<ui::Image> PXDShareMessageCell::iconForType(const std::string& type) const {
  return PXDData::sharedInstance()->iconForType(type);
}

std::optional<ns::Dictionary> PXDShareMessageCell::signedInUser() const { return PXDData::sharedInstance()->userMessage(); }

ns::Date PXDShareMessageCell::dateOf(const ns::Value& time) const { return PXDData::getDateFromNumberTime(time); }

std::optional<std::string> PXDShareMessageCell::fileTypeOf(const std::string& name) const {
  return PXDData::getFileTypeFromName(name);
}

std::shared_ptr<ui::Image> PXDShareMessageCell::cutImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect) const {
  return PXDData::cut_ImageFromImage_inRect(image, rect);
}

void PXDShareMessageCell::lookUpEntry(const std::string& namePath, LookupAnswer answer) {
  auto lookup = PXDGetInfoByPathRequest::initWithNamePath(namePath);
  lookup->setNotCheckError(true);
  const ns::URLRequest request = lookup->sendRequestNativeAsync();
  lookup->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::string("Thumbnail"), std::string(),
      [answer](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr) { answer(std::move(data), response); });
}

void PXDShareMessageCell::fetchShareThumbnail(const std::string& docid, const std::string& method, ThumbnailBytes handler) {
  auto request = PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(docid, nullptr);
  request->getThumbnailForShareMessageWithMethod_completionHandler(method, std::move(handler));
}

ns::URL PXDShareMessageCell::shareMessageFolder() const { return PXDUserPathManager::getShareMessageURLWithForceCreate(true); }
