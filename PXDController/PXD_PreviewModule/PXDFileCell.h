// One page of the picture gallery: decides for its picture between a ready
// rendition, the downloaded copy and a failure notice, asks the gallery for
// a rendition job when one is needed, fits and zooms the picture and tells
// the gallery of taps and long presses by name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/preview/GalleryPageCell.h"
#include "common/preview/GalleryPages.h"
#include "platform/uikit/Label.h"

class DocRelation;

class PXDFileCell : public GalleryPageCell {
 public:
  // (picture, a server rendition is needed)
  using StartDownloadBlock = std::function<void(const std::shared_ptr<DocRelation>&, bool)>;
  // (picture, the picture is shown: NO for a notice)
  using ShowFinishBlock = std::function<void(const std::shared_ptr<DocRelation>&, bool)>;
  PXDFileCell();
  std::string className() const override { return "PXDFileCell"; }

  void setStartDownloadBlock(StartDownloadBlock block) { startDownloadBlock_ = std::move(block); }
  void setShowFinishBlock(ShowFinishBlock block) { showFinishBlock_ = std::move(block); }

  // The request phase (NO) or the display phase (YES).
  void addImagefromLocalOrNetwork_isWillDisplay(const std::shared_ptr<DocRelation>& relation, bool isWillDisplay);
  void PreViewSuccess_previewURL_byDownload(const std::shared_ptr<DocRelation>& relation, const std::string& fileURL,
                                            bool byDownload);
  void PreViewFail_noticeMessage(const std::shared_ptr<DocRelation>& relation,
                                 const std::optional<std::string>& noticeMessage);

  // The facts the page decides on, read from the picture's records and the
  // store.
  static gallery::PageFacts pageFactsFor(const std::shared_ptr<DocRelation>& relation);
  // The file path of a relative cache path for reading, when its file is
  // there.
  static std::optional<std::string> existingFileOf(const std::optional<std::string>& relative);

  bool isNoticeFailed() const { return isNoticeFailed_; }
  std::shared_ptr<ui::ImageView> noticeView() const { return noticeView_; }
  std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }

 private:
  bool isNoticeFailed_ = false;
  StartDownloadBlock startDownloadBlock_;
  ShowFinishBlock showFinishBlock_;
  std::shared_ptr<ui::ImageView> noticeView_;
  std::shared_ptr<ui::Label> messageLabel_;
};
