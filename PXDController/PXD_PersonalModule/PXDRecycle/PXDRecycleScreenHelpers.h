// What the recycle-bin screens share: texts, the main queue, the kind of an
// entry and the device facts they lay out by.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Window.h"

class PXDCategoryCell;
class PXDCategoryCellDelegate;
class openSwipeTableViewCellDelegate;
namespace ui {
class TableView;
}

namespace pxdrecycle {

inline std::string textOf(std::string_view key) { return pxddocument::localized(key); }

inline void onMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }

inline bool isFolder(const std::shared_ptr<DocRecycle>& record) { return PXDRecycleRecordRequest::isFolder(record); }

inline double statusBarHeight() { return ui::Application::sharedApplication().statusBarFrame().height(); }

inline bool isPhone() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

// The application's first window in sight (else its first, else the key window).
inline std::shared_ptr<ui::View> firstWindow() {
  auto& app = ui::Application::sharedApplication();
  // A dialog laid over a hidden window is never seen.
  if (auto shown = app.visibleWindows(); !shown.empty()) return shown.front();
  auto windows = app.windows();
  if (!windows.empty()) return windows.front();
  return app.keyWindow();
}

// The list's row for a record: a reused row shows it, a new one is made with
// both delegates; the option button unselected, no option bar, a clear background.
std::shared_ptr<PXDCategoryCell> recycleRow(ui::TableView& tableView, const std::shared_ptr<DocRecycle>& record,
                                            std::weak_ptr<openSwipeTableViewCellDelegate> swipeDelegate,
                                            std::weak_ptr<PXDCategoryCellDelegate> rowDelegate);

// The bin's keeping as both the bin's level and its search read it, by the
// judge's row: any object is the keeping; the server's refusal (a failed
// run, another status) or its error object goes to `check`; a 200 that is
// no object starts no listing, nothing told.
struct RetentionAnswer {
  enum class Kind { Kept, Failed, Refused, NoObject } kind = Kind::Failed;
  ns::Dictionary keeping;
};
RetentionAnswer readRetention(const RequestOutcome& outcome, const std::function<void(const RequestOutcome&)>& check);

// Whether the bin's top level's (TransferAnswers::kRecycleRoots), a
// level's (kRecycleListing) or an entry's size's (kRecycleSize) answer is
// its request's success, by its judge row; read where the answer comes,
// before the converter keeps its server time.
bool isListing(std::string_view request, const RequestOutcome& outcome);
// The same, a failure told by `check` (the screen's first or refresh
// check, the size's check).
bool readListing(std::string_view request, const RequestOutcome& outcome,
                 const std::function<void(const RequestOutcome&)>& check);

}  // namespace pxdrecycle
