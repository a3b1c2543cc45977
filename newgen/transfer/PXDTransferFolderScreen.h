// Where a finished transfer shows in the folder screens: the folder list
// that may show its folder, and the refresh marks of the folders whose
// listing is reloaded when their screen shows next.
#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The documents tab's top list (the one below the search screen when that
// is on top), else the store's top screen of the selected tab; null unless
// it is a folder list (PXDDocumentListScreen).
std::shared_ptr<ui::ViewController> transferFolderScreen();
// Adds the folder to PXDData.viewShouldUpdateArr unless it is there.
void markTransferFolderForRefresh(const std::string& folderID);

// ---- the album backup: the documents tab's top list whatever tab is
// selected (the one below the search screen when that is on top); null
// unless it is a folder list.
std::shared_ptr<ui::ViewController> documentsTabFolderScreen();
// The main tab bar's selected index; -1 without one.
long mainTabBarSelectedIndex();
