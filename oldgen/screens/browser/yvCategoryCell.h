// The one table row of the old generation's lists, in five kinds: the
// folder-listing row and the search hit (initWithObject), the recent file,
// the upload and the download. Each kind is made by its init, which fills
// it, and is filled again on reuse. The row passes taps on to its owner
// through two delegates.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/views/openSwipeTableViewCell.h"
#include "platform/foundation/Date.h"

class DocRelation;
class DocDownload;
class DocUpload;
class History;
class yvCategoryCell;

// Each message only when the owner answers it (the defaults do nothing).
class yvCategoryCellDelegate {
 public:
  virtual ~yvCategoryCellDelegate() = default;
  // The more button was tapped (its selected state already toggled).
  virtual void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                           yvCategoryCell& cell) {
    (void)button, (void)cell;
  }
};

class yvCategoryCellControlDelegate {
 public:
  virtual ~yvCategoryCellControlDelegate() = default;
  // The control button inside a transfer row's progress ring was tapped.
  virtual void didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                               yvCategoryCell& cell) {
    (void)button, (void)cell;
  }
};

class yvCategoryCell : public openSwipeTableViewCell {
 public:
  // The protocol's name is also the property's.
  using ControlDelegate = ::yvCategoryCellControlDelegate;
  using openSwipeTableViewCell::openSwipeTableViewCell;

  // ---- reuse identifiers
  static std::string identifier();          // "yvCellCategory"
  static std::string uploadIdentifier();    // "uploadCellCategory"
  static std::string downloadIdentifier();  // "downloadCellCategory"

  // ---- creation, one init per kind
  // A folder-listing row, or a search hit with the flag "searching": the
  // default style and cellType 0 for a size of exactly -1, else the
  // subtitle style and 1.
  static std::shared_ptr<yvCategoryCell> initWithObject_stateFlag(const std::shared_ptr<DocRelation>& relation,
                                                                  const std::string& stateFlag);
  static std::shared_ptr<yvCategoryCell> initWithDownlodObject_stateFlag(const std::shared_ptr<DocDownload>& record,
                                                                         const std::string& stateFlag);
  // The flag is not kept.
  static std::shared_ptr<yvCategoryCell> initWithHistoryObject_stateFlag(const std::shared_ptr<History>& record,
                                                                         const std::string& stateFlag);
  static std::shared_ptr<yvCategoryCell> initWithUploadObject_stateFlag(const std::shared_ptr<DocUpload>& record,
                                                                        const std::string& stateFlag);

  // ---- fills (again on a reused row of the same kind)
  void setCellInfo(const std::shared_ptr<DocRelation>& relation);
  void setSearchCellInfo(const std::shared_ptr<DocRelation>& relation);
  void setDownloadCellInfo(const std::shared_ptr<DocDownload>& record);
  void setUploadCellInfo(const std::shared_ptr<DocUpload>& record);
  void setRecentFilesCellInfo(const std::shared_ptr<History>& record);
  // The progress ring's centre image for a download state and for an
  // upload state; a state without an image in the table leaves it.
  void setCellStateImage(std::int64_t state);
  void setImageStatus(std::int64_t state);

  // ---- buttons (the base calls these)
  void arrowAction_type(const std::shared_ptr<ui::Button>& button, std::int32_t type) override;
  void progressControlByButton(const std::shared_ptr<ui::Button>& button) override;

  // The size label (and a transfer row's name width) keeps its place on
  // the screen in the table's edit mode.
  void layoutSubviews() override;

  // ---- fields
  // 0 folder style, 1 file style.
  std::int32_t cellType() const { return cellType_; }
  void setCellType(std::int32_t type) { cellType_ = type; }
  const std::optional<std::string>& stateFlag() const { return stateFlag_; }
  void setStateFlag(std::optional<std::string> flag) { stateFlag_ = std::move(flag); }
  const std::optional<std::string>& propertyFlag() const { return propertyFlag_; }
  void setPropertyFlag(std::optional<std::string> flag) { propertyFlag_ = std::move(flag); }
  // Held weakly: the screen that owns the list is the usual receiver.
  std::shared_ptr<yvCategoryCellDelegate> yvcategorycellDelegate() const { return yvcategorycellDelegate_.lock(); }
  void setYvcategorycellDelegate(std::weak_ptr<yvCategoryCellDelegate> d) { yvcategorycellDelegate_ = std::move(d); }
  std::shared_ptr<ControlDelegate> yvCategoryCellControlDelegate() const {
    return yvCategoryCellControlDelegate_.lock();
  }
  void setYvCategoryCellControlDelegate(std::shared_ptr<ControlDelegate> d) {
    yvCategoryCellControlDelegate_ = std::move(d);
  }

  // The process-wide places the layout step records once (tests start
  // afresh).
  static void resetLayoutValues();

  std::string className() const override { return "yvCategoryCell"; }

 private:
  // The finished-transfer and recent rows: name, icon, size and date.
  void setFileRow(const std::optional<std::string>& name, std::int64_t size, const std::optional<ns::Date>& date,
                  std::optional<double> oneLineHeight);

  std::int32_t cellType_ = 0;
  std::optional<std::string> stateFlag_;
  std::optional<std::string> propertyFlag_;
  std::weak_ptr<yvCategoryCellDelegate> yvcategorycellDelegate_;
  // Weak: the list that is the delegate holds its rows.
  std::weak_ptr<ControlDelegate> yvCategoryCellControlDelegate_;
};
