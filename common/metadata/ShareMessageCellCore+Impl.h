// The hooks of ShareMessageCellOn, for the translation unit of each
// generation's cell (which also includes its store and requests).
#pragma once

#include "common/metadata/ShareMessageCellCore.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/TransferAnswers.h"

template <class Traits>
std::string ShareMessageCellOn<Traits>::text(std::string_view key) const {
  // Date formats pass through here too, so a format can differ by language like any other wording.
  return Traits::localized(key);
}

template <class Traits>
std::shared_ptr<ui::Image> ShareMessageCellOn<Traits>::iconForType(const std::string& type) const {
  // The type is "folder", a lower-cased extension, or an empty string for a name without one.
  return Traits::Store::sharedInstance()->iconForType(type);
}

template <class Traits>
std::optional<ns::Dictionary> ShareMessageCellOn<Traits>::signedInUser() const {
  // Without a value the row compares against a nil account and shows the accessor's own name.
  return Traits::Store::sharedInstance()->userMessage();
}

template <class Traits>
ns::Date ShareMessageCellOn<Traits>::dateOf(const ns::Value& time) const {
  return Traits::Store::getDateFromNumberTime(time);
}

template <class Traits>
std::optional<std::string> ShareMessageCellOn<Traits>::fileTypeOf(const std::string& name) const {
  // No type means getThumbnail picks no method and asks for nothing.
  return Traits::Store::getFileTypeFromName(name);
}

template <class Traits>
std::shared_ptr<ui::Image> ShareMessageCellOn<Traits>::cutImage(const std::shared_ptr<ui::Image>& image,
                                                                ui::Rect rect) const {
  return Traits::Store::cut_ImageFromImage_inRect(image, rect);
}

template <class Traits>
void ShareMessageCellOn<Traits>::lookUpEntry(const std::string& namePath, LookupAnswer answer) {
  auto lookup = Traits::LookupRequest::initWithNamePath(namePath);
  lookup->setNotCheckError(true);
  const ns::URLRequest request = lookup->sendRequestNativeAsync();
  // Silent: no overlay, and no toast when offline.
  lookup->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request, std::string("Thumbnail"), std::string(),
      [answer](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The outcome is a temporary that lives for this call, so an answer that needs its data
        // later must copy it.
        answer(RequestOutcome{std::move(data), std::move(response), std::move(error)});
      });
}

template <class Traits>
const TransferAnswers::Row& ShareMessageCellOn<Traits>::lookupRow() const {
  // getThumbnail keeps this reference inside its asynchronous answer, so the table behind
  // judgeTable has to outlive every running lookup.
  return Traits::judgeTable().row(TransferAnswers::kPathLookup);
}

template <class Traits>
void ShareMessageCellOn<Traits>::fetchShareThumbnail(const std::string& docid, const std::string& method,
                                                     ThumbnailBytes handler) {
  auto request = Traits::PreviewRequest::initWithGNS_withLoadDocThumbnail(docid, nullptr);
  // The method is the word getThumbnail chose, "thumbnail" for a picture or "playthumbnail" for a
  // video.
  request->getThumbnailForShareMessageWithMethod_completionHandler(method, std::move(handler));
}

template <class Traits>
ns::URL ShareMessageCellOn<Traits>::shareMessageFolder() const {
  // An empty path here makes the cell skip saving the thumbnail.
  return Traits::shareMessageFolder();
}

template <class Traits>
std::string ShareMessageCellOn<Traits>::validityDateFormat() const {
  // This is a key, not the final pattern: the validity lines pass it through text() before the
  // formatter gets it.
  return Traits::kValidityDateFormat;
}
