#include "common/ShareInUploadScreen.h"

#include <optional>

#include "common/store/CachePaths.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"

namespace {

std::optional<std::string> filePathOfURLText(const std::string& text) {
  auto url = ns::URL::URLWithString(text);
  if (!url || !url->isFileURL() || url->path().empty()) return std::nullopt;
  return url->path();
}

std::string inboxDirectory() { return ns::Sandbox::documentsDirectory() + "/Inbox"; }

// The folders a received file may lie in.
std::vector<std::string> receivingFolders(const std::string& appGroup) {
  std::vector<std::string> folders{inboxDirectory()};
  if (!appGroup.empty()) folders.push_back(ns::Sandbox::containerForSecurityApplicationGroup(appGroup));
  return folders;
}

}  // namespace

void ShareInUploadScreen::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  isAppear_ = true;
}

void ShareInUploadScreen::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  isAppear_ = false;
}

void ShareInUploadScreen::holdAsRoot(ui::NavigationController& navigation,
                                     const std::shared_ptr<ShareInUploadScreen>& screen) {
  if (auto previous = screen->navigationController(); previous && previous.get() != &navigation)
    previous->setViewControllers_animated({}, false);
  navigation.pushViewController_animated(screen, false);
}

std::string ShareInUploadScreen::appGroupName(const ns::Dictionary& oemConfig) {
  const ns::Value groups = oemConfig.get("App Groups");
  if (groups.isArray() && !groups.array().empty() && groups.array().front().isString())
    return groups.array().front().string();
  return {};
}

bool ShareInUploadScreen::isReceivedFile(const std::string& fileURLText, const std::string& appGroup) {
  auto path = filePathOfURLText(fileURLText);
  if (!path) return false;
  for (const auto& folder : receivingFolders(appGroup))
    if (CachePaths::isPathInside(*path, folder)) return true;
  return false;
}

void ShareInUploadScreen::deleteReceivedFiles(const std::vector<std::string>& fileURLTexts,
                                              const std::string& appGroup) {
  const auto folders = receivingFolders(appGroup);
  for (const auto& text : fileURLTexts) {
    auto path = filePathOfURLText(text);
    if (!path) continue;
    for (const auto& folder : folders)
      if (CachePaths::removeFileInside(*path, folder)) break;
  }
}
