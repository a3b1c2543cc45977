// What both generations' share-in upload screens do alike around a hand-in:
// their table, the rename dialog opened on the current name, a new name
// checked, the waiting upload record of a received file, and the way out to
// the transfer tab.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/views/MyDefineRenameView.h"
#include "common/model/FolderStructEntities.h"
#include "common/screens/ShareInUploadScreen.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/Window.h"

namespace cd {
class ManagedObjectContext;
}
namespace ui {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;
}  // namespace ui

namespace share_in {

// The screen's plain table of `frame` on a light grey ground, without
// scroll indicators or lines below the last row; the screen adds its
// separators and the table.
std::shared_ptr<ui::TableView> formTable(ui::Rect frame, std::weak_ptr<ui::TableViewDataSource> dataSource,
                                         std::weak_ptr<ui::TableViewDelegate> delegate);

// The dialog in the key window (else in `fallback`) with the screen as its
// delegate, the name in its field and the caret before the extension.
template <class Delegate>
void openRenameDialog(RenameDialogFor<Delegate>& dialog, const std::shared_ptr<ui::View>& fallback,
                      std::weak_ptr<Delegate> delegate, const std::string& name) {
  auto window = ui::Application::sharedApplication().keyWindow();
  dialog.createRenameView(window ? std::static_pointer_cast<ui::View>(window) : fallback);
  dialog.setDelegate(std::move(delegate));
  dialog.tf()->setText(name);
  dialog.setTfString(name);
  dialog.tf()->setSelectedTextRange({ShareInUploadScreen::renameCaretPosition(name), 0});
}

// The dialog's new name once the keyboard is gone; nothing when a rule
// refuses it (`refused` gets the rule's message key).
std::optional<std::string> acceptedNewName(RenameDialogCore& dialog,
                                           const std::function<void(const std::string&)>& refused);

// Whether an unfinished upload record of the store names the file (by its
// path relative to the cache): a waiting upload may still read a received
// file of an earlier hand-in.
template <class Store>
bool isNamedByUnfinishedUpload(const std::string& relative) {
  for (const auto& row : Store::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCUPLOAD_UNUPLOADED", std::nullopt)) {
    auto upload = std::dynamic_pointer_cast<DocUpload>(row);
    if (upload && upload->fileUrl() == relative) return true;
  }
  return false;
}

// A waiting upload record (0, dated now) of the file into the folder, saved
// in the context; `alsoInside` runs there once the record is made. The
// file's own date goes to the server as its modification time.
void insertWaitingUpload(const std::shared_ptr<cd::ManagedObjectContext>& context, std::optional<std::string> name,
                         std::optional<std::string> folderID, std::int64_t size, std::optional<std::string> fileUrl,
                         std::optional<ns::Date> fileDate, const std::function<void()>& alsoInside = nullptr);

// What was presented to show the screen: its navigation controller, else
// the screen itself.
std::shared_ptr<ui::ViewController> presentedScreen(const std::shared_ptr<ui::ViewController>& screen);
// The main tab bar, when it shows, moves to the transfer tab; false when
// there is none to move.
bool selectTransferTab();

}  // namespace share_in
