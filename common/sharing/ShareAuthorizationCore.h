// Both generations' external-link permission choosers: one row per
// permission (preview, download, upload) the link holds or the
// administrator allows, download always with preview. "保存" hands a
// changed permission back and closes; nothing is sent from here. Each
// generation names its texts, notice, alerts, bar, row look and how the
// permission is handed back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class SingleAlertViewCore;

class ShareAuthorizationCore : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  std::int64_t perm() const { return perm_; }
  std::int64_t originalPerm() const { return originalPerm_; }
  std::int64_t maxPerm() const { return maxPerm_; }
  bool isFile() const { return isFile_; }
  const std::string& originalMaxPermNumberBinary() const { return originalMaxPermNumberBinary_; }
  const std::string& currentTemplateNumberBinary() const { return currentTemplateNumberBinary_; }
  const std::string& outMaxPermNoticeString() const { return outMaxPermNoticeString_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

  void viewDidLoad() override;
  std::string getNewTemplateNumberBinary();
  static std::string toBinarySystemWithDecimalSystem(std::int64_t decimal);
  void okButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void showNoticeOutAuthority();

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 protected:
  // The rows' cell style and, where it is set, their title's font size.
  ShareAuthorizationCore(ui::TableViewCellStyle rowStyle, std::optional<double> rowFontSize)
      : rowStyle_(rowStyle), rowFontSize_(rowFontSize) {}
  void start(const ns::Value& perm, const ns::Value& maxPerm, bool isFile);

  virtual std::string text(std::string_view key) const = 0;
  virtual std::string noticeOf(std::int64_t maxPerm, bool isFile) const = 0;
  virtual std::shared_ptr<SingleAlertViewCore> alerts() const = 0;
  // The generation's bar of this width; the chooser fills and adds it.
  virtual std::shared_ptr<NavigationBarCore> makeBar(double width) = 0;
  virtual void handBack(std::int64_t perm) = 0;

 private:
  std::shared_ptr<ShareAuthorizationCore> core() { return sharedAs<ShareAuthorizationCore>(); }

  ui::TableViewCellStyle rowStyle_;
  std::optional<double> rowFontSize_;
  std::int64_t perm_ = 0;
  std::int64_t originalPerm_ = 0;
  std::int64_t maxPerm_ = 0;
  bool isFile_ = false;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> okButton_;
  std::string originalMaxPermNumberBinary_;
  std::string currentTemplateNumberBinary_;
  std::string outMaxPermNoticeString_;
  std::shared_ptr<ui::TableView> tableView_;
};
