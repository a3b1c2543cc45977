// One page of the old picture pager: from the picture's preview and
// download records it shows a current rendition or downloaded copy fitted
// and zoomable, or a notice, or asks the pager through its start callback
// for a server rendition (YES) or a conversion of the downloaded file (NO).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/preview/GalleryPageCell.h"
#include "platform/uikit/Label.h"

class DocRelation;

class KMFileCell : public GalleryPageCell {
 public:
  using StartDownloadBlock = std::function<void(const std::shared_ptr<DocRelation>&, bool)>;

  KMFileCell() = default;
  explicit KMFileCell(ui::Rect frame) : GalleryPageCell(frame) {}
  std::string className() const override { return "KMFileCell"; }

  void setStartDownloadBlock(StartDownloadBlock block) { startDownloadBlock_ = std::move(block); }

  void addImagefromLocalOrNetwork(const std::shared_ptr<DocRelation>& relation);
  // A new notice view in the content view; its label, whose text the caller
  // may replace.
  std::shared_ptr<ui::Label> creatNotShowViewCellWidth_cellHeight(double width, double height);

  std::shared_ptr<ui::ImageView> noticeView() const { return noticeView_; }
  // The file of a relative cache path, for reading.
  static std::optional<std::string> pageFileOf(const std::optional<std::string>& relative);

 private:
  void start(const std::shared_ptr<DocRelation>& relation, bool isNeedDownload);

  StartDownloadBlock startDownloadBlock_;
  std::shared_ptr<ui::ImageView> noticeView_;
};
