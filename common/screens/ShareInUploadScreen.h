// What the share-in upload screens of both generations have in common: the
// one shared screen knows whether it is on screen, and a navigation root
// made for it holds it as its only screen. Files handed over by another
// application are taken, and deleted, only where the platform or the share
// extension puts them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

class ShareInUploadScreen : public ui::ViewController {
 public:
  // In use: from its appearance until it has disappeared, screens pushed
  // over it (the folder chooser) included.
  bool isAppear() const { return isAppear_; }

  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The screen becomes the navigation controller's root; a root made
  // earlier lets it go first, since a screen has one parent.
  static void holdAsRoot(ui::NavigationController& navigation, const std::shared_ptr<ShareInUploadScreen>& screen);

  // The share extension's App Group: the first of the OEM configuration's
  // "App Groups"; empty when the build names none.
  static std::string appGroupName(const ns::Dictionary& oemConfig);
  // A file URL text naming a file inside the Inbox the platform copies
  // opened files into, or inside the App Group's container.
  static bool isReceivedFile(const std::string& fileURLText, const std::string& appGroup);
  // Deletes the listed files that are received files; errors are ignored.
  static void deleteReceivedFiles(const std::vector<std::string>& fileURLTexts, const std::string& appGroup);

  // The path of a file URL text as the file system's bytes (a name need not
  // be UTF-8); nothing for other texts.
  static std::optional<std::string> filePathOfURLText(const std::string& text);
  // The file's modification time; nothing when there is no file.
  static std::optional<ns::Date> modificationDateOf(const std::string& fileURLText);
  // The last path component of a URL text as written (escapes kept).
  static std::string escapedLastComponent(const std::string& fileURLText);
  // The folder the platform copies opened files into.
  static std::string inboxDirectory();

  // ---- what both generations' share-in screens decide alike

  // The folder of the user's cache that keeps received files until their
  // upload has read them.
  static constexpr const char* kCacheInboxFolder = "com.talvio.Corvane-Inbox";
  // Names of this many UTF-16 units or more are refused.
  static constexpr std::size_t kNameLimit = 245;
  // The message key of the first rule a new name breaks (checked on the
  // name trimmed of white space and line breaks); nothing when it passes.
  static std::optional<std::string> renameProblem(const std::string& name);
  // One of \ / : ? * " < > | in the text.
  static bool stringContainsSpecialItem(const std::string& text);
  // Where the rename dialog's caret goes (UTF-16 units): just before the
  // dot of the extension, at the end when there is none.
  static std::size_t renameCaretPosition(const std::string& name);

  // A received file in the Inbox moves into the user's cache (cacheRoot)
  // under kCacheInboxFolder, keeping the escaped last component of its URL
  // text cut to 255 bytes; the relative path it then has
  // ("com.talvio.Corvane-Inbox/name") is returned; the copy there is the
  // user's alone, whatever mode it came with. A file already there is
  // replaced unless an unfinished upload still names it (whether or not its
  // file is there): the new one then takes a free name ("name-1.ext").
  // Nothing (the file stays where it is) for a file outside the Inbox or
  // when the move failed.
  static std::optional<std::string> moveInboxFileIntoCache(
      const std::string& fileURLText, const std::string& cacheRoot,
      const std::function<bool(const std::string& relativePath)>& isNamedByUnfinishedUpload);

  // The path text of a destination folder: the OEM "KAppName" (else the
  // fallback name), "://", then the names from below the top record down
  // to the folder, joined by "/".
  static std::string displayPathOf(const std::shared_ptr<DocRelation>& folder, const std::string& fallbackAppName);

 private:
  bool isAppear_ = false;
};
