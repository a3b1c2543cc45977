/*
 * Lays out the upload list's page and table and the backup header's labels. The caller keeps the
 * returned labels to change their texts later, and adds the table to its page itself.
 */
#include "common/transfer/TransferListPage.h"

#include "common/views/PXDNavigationBar.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableView.h"

namespace transfer_lists {

ui::Rect uploadListPageFrame(double stripHeight, double width) {
  const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
  const double bars = statusBar + NavigationBarCore::kContentHeight;
  // A status bar of exactly 20 still gets 49; one of 44 gets 83. The page's top, its height and
  // this value add up to the screen's height.
  const double tabBar = statusBar > 20 ? 83 : 49;
  return ui::RectMake(0, bars + stripHeight, width,
                      ui::Screen::mainScreen().bounds().height() - stripHeight - bars - tabBar);
}

std::shared_ptr<ui::TableView> uploadListTable(ui::Rect bounds, std::weak_ptr<ui::TableViewDelegate> delegate,
                                               std::weak_ptr<ui::TableViewDataSource> dataSource) {
  auto table = ui::TableView::create(bounds, ui::TableViewStyle::Plain);
  table->setAllowsMultipleSelectionDuringEditing(true);
  table->setDelegate(std::move(delegate));
  table->setDataSource(std::move(dataSource));
  // A plain table draws separators for empty rows below its content unless it has a footer; an
  // empty view is enough.
  table->setTableFooterView(std::make_shared<ui::View>(ui::RectZero));
  return table;
}

BackupHeaderLabels addBackupHeaderLabels(ui::View& header, double top, double width) {
  auto label = [](ui::Rect frame, double fontSize, bool grey) {
    auto made = ui::Label::create(frame);
    made->setFont(ui::Font::systemFontOfSize(fontSize));
    if (grey) made->setTextColor(ui::Color(127 / 255.0, 127 / 255.0, 127 / 255.0, 1));
    return made;
  };
  BackupHeaderLabels labels;
  labels.title = label(ui::RectMake(60, top, width - 120, 25), 14, false);
  // The status ends where the progress begins, at width - 156. With a width of 375 the status runs
  // from 60 to 219 and the progress from 219 to 339.
  labels.status = label(ui::RectMake(60, top + 25, width - 216, 20), 12, true);
  labels.progress = label(ui::RectMake(width - 156, top + 25, 120, 20), 12, true);
  labels.progress->setTextAlignment(ui::TextAlignment::Right);
  labels.title->setText("自动备份");
  labels.status->setText("准备中");
  labels.progress->setText("");
  header.addSubview(labels.title);
  header.addSubview(labels.status);
  header.addSubview(labels.progress);
  return labels;
}

}  // namespace transfer_lists
