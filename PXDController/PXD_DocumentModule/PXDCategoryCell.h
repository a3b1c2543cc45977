// The one table row of the new generation's lists, in nine kinds: the
// document row, the search hit and the tag hit; the recent file; the
// finished and the running upload; the finished and the running download;
// and the recycle-bin entry. Each kind is made by its init, which fills it
// (the tag hit is filled by its owner), and is filled again on reuse. The
// row passes taps on to its owner through two delegates.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/openSwipeTableViewCell.h"
#include "newgen/store/PXDThumbnailViews.h"

class DocRelation;
class DocDownload;
class DocUpload;
class DocRecycle;
class History;
class PXDCategoryCell;

// Each message only when the owner answers it (the defaults do nothing).
class PXDCategoryCellDelegate {
 public:
  virtual ~PXDCategoryCellDelegate() = default;
  // The more button was tapped (its selected state already toggled).
  virtual void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                           PXDCategoryCell& cell) {
    (void)button, (void)cell;
  }
  // The expand button of a tag hit was tapped (its state already toggled).
  virtual void didClickFlexLabelBtn_withCell(const std::shared_ptr<ui::Button>& button, PXDCategoryCell& cell) {
    (void)button, (void)cell;
  }
};

class PXDCategoryCellControlDelegate {
 public:
  virtual ~PXDCategoryCellControlDelegate() = default;
  // The control button inside a transfer row's progress ring was tapped.
  virtual void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                               PXDCategoryCell& cell) {
    (void)button, (void)cell;
  }
};

class PXDCategoryCell : public openSwipeTableViewCell, public PXDThumbnailListRow {
 public:
  PXDCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // ---- reuse identifiers
  static std::string identifier();                  // "yvCellCategory"
  static std::string uploadIdentifier();            // "uploadCellCategory"
  static std::string downloadingFirstIdentifier();  // "downloadingFristCellCategory"
  static std::string downloadingIdentifier();       // "downloadingCellCategory"
  static std::string downloadIdentifier();          // "downloadCellCategory"
  static std::string recycleIdentifier();           // "recycleCellCategory"
  static std::string documentLabelIdentifier();     // "documentLabelCellIdentifier"

  // ---- creation, one init per kind
  // A document row (flag "yvCellCategory") or a search hit ("searching"):
  // the file style (cellType 1) unless the size is -1 (folder style, 0).
  static std::shared_ptr<PXDCategoryCell> initWithObject_stateFlag(const std::shared_ptr<DocRelation>& relation,
                                                                   const std::string& stateFlag);
  static std::shared_ptr<PXDCategoryCell> initWithObject_stateFlag_collectAry(
      const std::shared_ptr<DocRelation>& relation, const std::string& stateFlag,
      const std::vector<std::string>& collectAry);
  // A tag hit: not filled (the owner calls setDocumentLabelCellInfo next).
  static std::shared_ptr<PXDCategoryCell> initWithLabelObject_stateFlag_collectAry(
      const std::shared_ptr<DocRelation>& relation, const std::string& stateFlag,
      const std::vector<std::string>& collectAry);
  // A count other than 0 makes the running row of that many transfers.
  static std::shared_ptr<PXDCategoryCell> initWithDownlodObject_stateFlag_count(
      const std::shared_ptr<DocDownload>& record, const std::string& stateFlag, std::int64_t count);
  static std::shared_ptr<PXDCategoryCell> initWithUploadObject_stateFlag_count(const std::shared_ptr<DocUpload>& record,
                                                                               const std::string& stateFlag,
                                                                               std::int64_t count);
  // The flag is not kept.
  static std::shared_ptr<PXDCategoryCell> initWithHistoryObject_stateFlag(const std::shared_ptr<History>& record,
                                                                          const std::string& stateFlag);
  static std::shared_ptr<PXDCategoryCell> initWithRecycleObject_stateFlag(const std::shared_ptr<DocRecycle>& record,
                                                                          const std::string& stateFlag);

  // ---- fills (again on a reused row of the same kind)
  void setCellInfo(const std::shared_ptr<DocRelation>& relation);
  void setSearchCellInfo(const std::shared_ptr<DocRelation>& relation);
  void setDocumentLabelCellInfo_isFlex_key(const std::shared_ptr<DocRelation>& relation, bool isFlex,
                                           const std::string& key);
  void setDownloadCellInfo(const std::shared_ptr<DocDownload>& record);
  void setUploadCellInfo(const std::shared_ptr<DocUpload>& record);
  void setRecentFilesCellInfo(const std::shared_ptr<History>& record);
  void setDownloadingCellInfo_count(const std::shared_ptr<DocDownload>& record, std::int64_t count);
  void setUploadingCellInfo_count(const std::shared_ptr<DocUpload>& record, std::int64_t count);
  void setRecycleCellInfo(const std::shared_ptr<DocRecycle>& record);
  // The progress ring's centre image for a download state and for an
  // upload state; a state without an image in the table leaves it.
  void setCellStateImage(std::int64_t state);
  void setImageStatus(std::int64_t state);

  // ---- buttons (the base calls these)
  void arrowAction_type(const std::shared_ptr<ui::Button>& button, std::int32_t type) override;
  void progressControlByButton(const std::shared_ptr<ui::Button>& button) override;

  // Rows other than document rows keep their size label (and transfer rows
  // the right end of their name) where it is on the screen in edit mode.
  void layoutSubviews() override;

  // ---- fields
  // 0 folder style, 1 file style.
  std::int32_t cellType() const { return cellType_; }
  void setCellType(std::int32_t type) { cellType_ = type; }
  const std::optional<std::string>& stateFlag() const { return stateFlag_; }
  void setStateFlag(std::optional<std::string> flag) { stateFlag_ = std::move(flag); }
  const std::optional<std::string>& propertyFlag() const { return propertyFlag_; }
  void setPropertyFlag(std::optional<std::string> flag) { propertyFlag_ = std::move(flag); }
  const std::vector<std::string>& collectPathAry() const { return collectPathAry_; }
  void setCollectPathAry(std::vector<std::string> paths) { collectPathAry_ = std::move(paths); }
  std::weak_ptr<PXDCategoryCellDelegate> yvcategorycellDelegate() const { return yvcategorycellDelegate_; }
  void setYvcategorycellDelegate(std::weak_ptr<PXDCategoryCellDelegate> d) { yvcategorycellDelegate_ = std::move(d); }
  std::weak_ptr<PXDCategoryCellControlDelegate> yvCategoryCellControlDelegate() const {
    return yvCategoryCellControlDelegate_;
  }
  void setYvCategoryCellControlDelegate(std::weak_ptr<PXDCategoryCellControlDelegate> d) {
    yvCategoryCellControlDelegate_ = std::move(d);
  }

  // The process-wide places the layout step records once (tests start
  // afresh).
  static void resetLayoutValues();

  std::shared_ptr<ui::ImageView> leftImageView() const override { return openSwipeTableViewCell::leftImageView(); }
  std::string className() const override { return "PXDCategoryCell"; }

 private:
  // The name line: clear, up to two lines in 16 points, cut in the middle;
  // two lines (y 3, 48 high) only when the text is wider than the label.
  void setNameLine(const std::string& name, double oneLineHeight = 20);
  // The origin line of search and tag hits (hidden when it has no text).
  void setOriginLine(const std::shared_ptr<DocRelation>& relation, const std::string& plainName);
  // The finished-transfer and recent rows: name, icon, date and size.
  void setFinishedRow(const std::optional<std::string>& name, const std::optional<ns::Date>& date,
                      std::int64_t size, double oneLineHeight);
  // The running rows: the title with the count, the state text and the
  // current record's name.
  void setRunningRow(const std::string& titleKey, const std::string& pictureName, std::int64_t count,
                     const std::optional<std::string>& recordName, std::int64_t size,
                     const std::optional<std::string>& stateText, bool failed);
  void setSizeLabel(std::int64_t size, double fontSize);
  void layoutTags(std::vector<std::string> tags, bool isFlex, const std::string& key);

  std::int32_t cellType_ = 0;
  std::optional<std::string> stateFlag_;
  std::optional<std::string> propertyFlag_;
  std::vector<std::string> collectPathAry_;
  std::weak_ptr<PXDCategoryCellDelegate> yvcategorycellDelegate_;
  std::weak_ptr<PXDCategoryCellControlDelegate> yvCategoryCellControlDelegate_;
};
