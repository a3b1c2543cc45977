#include "common/browser/SortAndViewMode.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"

namespace browser::SortAndViewMode {

void sortList(const std::shared_ptr<SortAndViewHost>& host) {
  host->setCurrentSortMode(ns::UserDefaults::standardUserDefaults()->stringForKey("sortMethod"));
  host->setIsNotRefresh(false);
  host->readSortedRows();
  ns::DispatchQueue::main()->async([host] {
    host->sortedRowsShowing();
    if (host->isGridMode())
      host->grid()->reloadData();
    else
      host->table()->reloadData();
    host->setIsNotRefresh(true);
  });
  host->unSelectBtn();
}

void changeCurrentViewFormMode(const std::shared_ptr<SortAndViewHost>& host, bool grid, bool isRefresh) {
  ns::DispatchQueue::main()->async([host, grid, isRefresh] {
    std::shared_ptr<ui::ScrollView> leaving = grid ? std::static_pointer_cast<ui::ScrollView>(host->table())
                                                   : std::static_pointer_cast<ui::ScrollView>(host->grid());
    std::shared_ptr<ui::ScrollView> coming = grid ? std::static_pointer_cast<ui::ScrollView>(host->grid())
                                                  : std::static_pointer_cast<ui::ScrollView>(host->table());
    leaving->removeFromSuperview();
    host->removeRefreshHeader();
    coming->addSubview(host->makeRefreshHeader());
    host->screenView()->addSubview(coming);
    host->viewModeShown(grid);
    if (!isRefresh) return;
    if (grid)
      host->grid()->reloadData();
    else
      host->table()->reloadData();
  });
}

}  // namespace browser::SortAndViewMode
