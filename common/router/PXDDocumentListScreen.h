// What the transfer engine reads and asks of the screens that show download
// marks, without naming their classes: the document list (the folder it
// shows and its row reload) and the frequently-used tab (its favourites'
// marks). The screens implement these.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace cd {
class ManagedObject;
}

class PXDDocumentListScreen {
 public:
  virtual ~PXDDocumentListScreen() = default;
  // parentDoc.docID: the folder the list shows; nothing when none.
  virtual std::optional<std::string> parentDocID() const = 0;
  virtual bool isNotRefresh() const = 0;
  // reloadOneSingleRowWithDownload: the row of the download's entry.
  virtual void reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>& docDownload) = 0;
  // ---- the album backup's folder rows: the folder record the list shows
  // ("parentDoc", a DocRelation); null when none.
  virtual std::shared_ptr<cd::ManagedObject> parentDocRecord() const { return nullptr; }
};

class PXDFavoriteMarksScreen {
 public:
  virtual ~PXDFavoriteMarksScreen() = default;
  // updateDownStatusInFavoriteView
  virtual void updateDownStatusInFavoriteView() = 0;
};
