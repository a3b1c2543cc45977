#include "common/screens/ShareInUploadScreen.h"

#include <optional>

#include "common/model/FolderStructEntities.h"
#include "common/store/CachePaths.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

std::optional<std::string> ShareInUploadScreen::filePathOfURLText(const std::string& text) {
  auto url = ns::URL::URLWithString(text);
  if (!url) return std::nullopt;
  // The file's own bytes: a name another application gave need not be UTF-8.
  auto path = url->fileSystemRepresentation();
  if (!path || path->empty()) return std::nullopt;
  return path;
}

std::optional<ns::Date> ShareInUploadScreen::modificationDateOf(const std::string& fileURLText) {
  auto path = filePathOfURLText(fileURLText);
  if (!path) return std::nullopt;
  auto attributes = ns::FileManager::defaultManager()->attributesOfItemAtPath_error(*path);
  if (!attributes) return std::nullopt;
  const ns::Value& date = attributes->get(ns::NSFileModificationDate);
  if (!date.isDate()) return std::nullopt;
  return date.date();
}

namespace {

// The folders a received file may lie in.
std::vector<std::string> receivingFolders(const std::string& appGroup) {
  std::vector<std::string> folders{ShareInUploadScreen::inboxDirectory()};
  if (!appGroup.empty()) folders.push_back(ns::Sandbox::containerForSecurityApplicationGroup(appGroup));
  return folders;
}

// "name-N.ext" for the Nth free try; the extension stays.
std::string shareInNumberedName(const std::string& name, int n) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "-" + std::to_string(n);
  return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
}

}  // namespace

std::string ShareInUploadScreen::escapedLastComponent(const std::string& fileURLText) {
  std::string path = fileURLText;
  if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ShareInUploadScreen::inboxDirectory() { return ns::Sandbox::documentsDirectory() + "/Inbox"; }

std::optional<std::string> ShareInUploadScreen::renameProblem(const std::string& name) {
  const std::string t = ns::stringByTrimmingWhitespaceAndNewlines(name);
  if (t.empty()) return std::string("文件名不能为空");
  if (ns::utf16Length(t) >= kNameLimit) return std::string("文件名长度不能大于244个字符");
  if (stringContainsSpecialItem(t)) return std::string("文件名不包含\\ / : ? * \" < >|字符，请重新输入");
  if (t.back() == '.') return std::string("文件名称不能以\".\"结尾");
  // Only an extension (".pdf"): no name before it.
  if (t.size() >= 2 && t[0] == '.' && t[1] != '.' && t.find('.', 1) == std::string::npos)
    return std::string("文件名不能为空");
  return std::nullopt;
}

bool ShareInUploadScreen::stringContainsSpecialItem(const std::string& text) {
  return text.find_first_of("\\/:?*\"<>|") != std::string::npos;
}

std::size_t ShareInUploadScreen::renameCaretPosition(const std::string& name) {
  const std::size_t length = ns::utf16Length(name);
  const std::string trimmed = ns::stringByTrimmingWhitespaceAndNewlines(name);
  const std::string extension = ns::URL::fileURLWithPath("/" + trimmed).pathExtension();
  if (extension.empty()) return length;
  const std::size_t back = ns::utf16Length(extension) + 1;
  return back > length ? 0 : length - back;
}

std::optional<std::string> ShareInUploadScreen::moveInboxFileIntoCache(
    const std::string& fileURLText, const std::string& cacheRoot,
    const std::function<bool(const std::string& relativePath)>& isNamedByUnfinishedUpload) {
  auto source = filePathOfURLText(fileURLText);
  if (!source || !CachePaths::isPathInside(*source, inboxDirectory())) return std::nullopt;
  // The escaped name stays the file's name in the cache, so the record's
  // relative path names it as it is; it stays one component all the same.
  // Escaping lengthens a name past what the file system takes.
  const std::string name =
      CachePaths::cutToBytesKeepingExtension(CachePaths::pathComponent(escapedLastComponent(fileURLText)));
  const std::string folder = std::string(kCacheInboxFolder);
  auto files = ns::FileManager::defaultManager();
  files->createDirectoryAtPath_withIntermediateDirectories_attributes_error(cacheRoot + "/" + folder, true, {});
  std::string relative = folder + "/" + name;
  // A name a waiting upload holds stays its own even while its file is
  // missing: that upload would otherwise send the new file.
  for (int n = 1; isNamedByUnfinishedUpload && isNamedByUnfinishedUpload(relative); ++n)
    relative = folder + "/" + CachePaths::cutToBytesKeepingExtension(shareInNumberedName(name, n));
  const std::string target = cacheRoot + "/" + relative;
  files->removeItemAtPath_error(target);
  if (!files->moveItemAtPath_toPath_error(*source, target)) return std::nullopt;
  // The sender's mode (often readable by all) came along with the file.
  if (!files->setAttributes_ofItemAtPath_error(ns::Dictionary{{ns::NSFilePosixPermissions, ns::Value(0600)}}, target))
    ns::Log("A received file in the cache could not be made owner-only");
  return relative;
}

void ShareInUploadScreen::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  isAppear_ = true;
}

void ShareInUploadScreen::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // A screen pushed over it (the folder chooser) leaves the share-in open.
  auto navigation = navigationController();
  const bool covered = navigation && navigation->presentingViewController() && !navigation->isBeingDismissed();
  isAppear_ = covered;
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

std::string ShareInUploadScreen::displayPathOf(const std::shared_ptr<DocRelation>& folder,
                                               const std::string& fallbackAppName) {
  std::vector<std::string> names;
  for (auto node = folder; node && node->parent(); node = node->parent()) {
    auto detail = node->docDetail();
    names.push_back(detail ? detail->docName().value_or("") : "");
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
  const ns::Value appName = ns::Value(DataStoreCore::newGeneration().OEMConfig())["KAppName"];
  const std::string name = appName.isString() && !appName.string().empty() ? appName.string() : fallbackAppName;
  return name + "://" + path;
}
