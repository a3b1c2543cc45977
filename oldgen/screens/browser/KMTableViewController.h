// The old generation's base list screen (the browser, search, recent-file
// and transfer lists derive from it). So far only what the data store
// calls: a thumbnail of the list has been settled.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class DocRelation;

class KMTableViewController : public ui::ViewController {
 public:
  // The stored (or failed) thumbnail of the relation: the list shows it in
  // its visible row and starts its next queued thumbnail. The list screens
  // that queue thumbnails say how.
  virtual void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) { (void)docRelation; }

  std::string className() const override { return "KMTableViewController"; }

  // ---- open in another app
  // Checks the download right, refreshes the record and hands the local copy
  // to the open-in menu, or has the open-in overlay download it first (main
  // thread).
  virtual void openFileWithThirdApp(const std::shared_ptr<DocRelation>& entry);
  // The open-in menu for the local file, when the device keeps room enough
  // beyond the download's size; the overlay calls it after its download.
  void showDocControllerWithURL_docRelation(const std::string& url, const std::shared_ptr<DocRelation>& docRelation);
};
