// Clearing transfers in the transfer screens of both generations: which
// records count as unfinished, the confirmation's text, the clear button's
// title, and the removal of one download record, whose steps each
// generation's store supplies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DocDownload;
class DocUpload;
class SingleAlertViewCore;
namespace ui {
class Button;
class TabBar;
}

namespace TransferClearing {

using Localize = std::function<std::string(std::string_view key)>;

// A download waiting, downloading, paused or waiting for Wi-Fi or a
// network (0 to 4); an upload waiting, paused, uploading or waiting for
// Wi-Fi or a network (0, 2, 3, 10, 11). No state is not unfinished.
bool isUnfinishedDownload(std::optional<std::int64_t> status);
bool isUnfinishedUpload(std::optional<std::int64_t> status);
bool holdsUnfinished(const std::vector<std::shared_ptr<DocDownload>>& records);
bool holdsUnfinished(const std::vector<std::shared_ptr<DocUpload>>& records);

// The confirmation's source text for list 0 (downloads) or 1 (uploads).
std::string promptKey(std::int64_t listIndex, bool unfinished);

// "清除(n)" and enabled with a selection, "清除" and disabled without one.
void showClearCount(ui::Button& button, std::uint64_t count, const Localize& localize);

// Asks before a clearing with the prompt's text: on a pad an alert
// ("确定清除" is button 1), on a phone an action sheet from the tab bar
// ("确定清除" is button 0); each is shown on the next turn of the main
// queue. `confirmed` runs only for "确定清除".
void askToClear(const std::shared_ptr<SingleAlertViewCore>& alerts, const std::string& title, bool isPad,
                const Localize& localize, std::function<std::shared_ptr<ui::TabBar>()> tabBar,
                std::function<void()> confirmed);
// The same question in other words (all localised already): the pad's
// alert title and message, the phone's sheet title, and the confirming
// button of both.
struct ClearingQuestion {
  std::string alertTitle;
  std::string alertMessage;
  std::string sheetTitle;
  std::string confirm;
  std::string cancel;
};
void askToClear(const std::shared_ptr<SingleAlertViewCore>& alerts, const ClearingQuestion& question, bool isPad,
                std::function<std::shared_ptr<ui::TabBar>()> tabBar, std::function<void()> confirmed);

// What removing one download record does to the store it lives in.
struct DownloadRemovalHost {
  // The document id the loader at work is on; nothing when none.
  std::function<std::optional<std::string>()> loaderDocID;
  std::function<void()> cancelLoader;
  // Stops the running transfer of the downloading record.
  std::function<void()> cancelRunningTransfer;
  // The shared progress and bytes of the running download back to 0.
  std::function<void()> resetProgress;
  // The folder's listing refreshes its downloaded marks when next shown.
  std::function<void(const std::string& folderID)> markFolder;
  // The document open in the open-file screen; nothing when none. Read
  // only on a pad, where that screen sits beside the lists.
  std::function<std::optional<std::string>()> openDocID;
  std::function<void()> closeOpenScreen;
  // Deletes the cached copy and the record from the tree.
  std::function<void()> deleteCopyAndRecord;
};
// Stops what runs for the record and removes it. YES when the scheduler
// must pick the next record (the record was the current one).
bool removeDownloadRecord(const DocDownload& record, bool isPad, const DownloadRemovalHost& host);

}  // namespace TransferClearing
