// The link permission picker: one row per permission (preview, download,
// upload for a folder) within the administrator's maximum, download always
// with preview. "保存" hands a changed permission to the delegate and
// closes; nothing is sent from here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/PXDNavigationBar.h"
#include "common/sharing/ExternalLinkDelegates.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class PXDshareAuthorizationViewController : public ui::ViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
 public:
  static std::shared_ptr<PXDshareAuthorizationViewController> initWithPermValue_maxPerm_fileType(const ns::Value& perm,
                                                                                                const ns::Value& maxPerm,
                                                                                                bool isFile);
  std::string className() const override { return "PXDshareAuthorizationViewController"; }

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
  std::shared_ptr<yvshareAuthorizationViewControllerDelegate> shareAuthorizationDelegate() const { return delegate_; }
  void setShareAuthorizationDelegate(std::shared_ptr<yvshareAuthorizationViewControllerDelegate> d) {
    delegate_ = std::move(d);
  }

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

 private:
  std::shared_ptr<PXDshareAuthorizationViewController> self() {
    return sharedAs<PXDshareAuthorizationViewController>();
  }

  std::int64_t perm_ = 0;
  std::int64_t originalPerm_ = 0;
  std::int64_t maxPerm_ = 0;
  bool isFile_ = false;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> okButton_;
  std::string originalMaxPermNumberBinary_;
  std::string currentTemplateNumberBinary_;
  std::string outMaxPermNoticeString_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<yvshareAuthorizationViewControllerDelegate> delegate_;
};
