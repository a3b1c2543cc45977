/*
 * Keeps one history record per document tree entry and sorts those records into five age groups.
 * Opening an entry refreshes the record linked to it, or inserts and links a new one, then saves
 * the context. Reading back fetches the records, sorts them newest first and deals them out
 * through groupOf, whose result is an index into Groups and so also into kGroupTitleKeys.
 */
#include "common/store/RecentFileManager.h"

#include <algorithm>
#include <optional>

#include "common/helpers/NSDate+Utilities.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TreeFetch.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace {

// The group of a record opened at the date, as of now; none past thirty days.
std::optional<std::size_t> groupOf(const ns::Date& opened, const ns::Date& now) {
  // The order of the tests matters: a date of today would also pass the seven and thirty day
  // tests, so the narrower groups come first.
  if (isToday(opened)) return 0;
  if (isYesterday(opened)) return 1;
  // Opened on the 10th plus two days is the 12th, so on the 12th the record falls here.
  if (isToday(dateByAddingDays(opened, 2))) return 2;
  // Opened five days ago, the date plus seven days is still two days ahead of now, which gives
  // group 3.
  if (isEarlierThanDate(now, dateByAddingDays(opened, 7))) return 3;
  if (isEarlierThanDate(now, dateByAddingDays(opened, 30))) return 4;
  return std::nullopt;
}

}  // namespace

void RecentFiles::willOpenFile(const std::shared_ptr<cd::ManagedObjectContext>& context,
                               const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || !context) return;
  ns::Date now = ns::Date::date();
  auto detail = docRelation->docDetail();
  auto download = docRelation->docDownload();
  std::optional<std::string> cachePath = download ? download->cachePath() : std::nullopt;
  std::optional<std::int64_t> dataSize = detail ? detail->dataSize() : std::nullopt;
  if (auto history = docRelation->history()) {
    // A path stored earlier survives an opening without a download; the size below is replaced
    // even by nothing.
    if (cachePath) history->setCachePath(cachePath);
    history->setDataSize(dataSize);
    history->setLastOpenDate(now);
  } else {
    auto made = std::dynamic_pointer_cast<History>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(History::kEntityName, context));
    if (!made) return;
    made->setDocID(docRelation->docID());
    made->setDocName(detail ? detail->docName() : std::nullopt);
    if (cachePath) made->setCachePath(cachePath);
    made->setDataSize(dataSize);
    made->setLastOpenDate(now);
    // This link is what the next opening finds through history(); without it a second record would
    // be inserted for the same entry.
    docRelation->setHistory(made);
  }
  context->save();
}

RecentFiles::Records RecentFiles::fetchAllInfo(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  Records out;
  for (const auto& record : TreeFetch::runTemplate(context, "FETCH_HISTORY_ALL", std::nullopt)) {
    if (auto history = std::dynamic_pointer_cast<History>(record)) out.push_back(history);
  }
  return out;
}

RecentFiles::Groups RecentFiles::recentFiles(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  Records all = fetchAllInfo(context);
  // A record without a date gets the default date here, for the sort and the grouping alike.
  auto openedAt = [](const std::shared_ptr<History>& h) { return h->lastOpenDate().value_or(ns::Date()); };
  // Sorting before the split keeps each group newest first, since push_back preserves the order;
  // equal dates stay in fetch order.
  std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return openedAt(a) > openedAt(b); });
  Groups groups;
  ns::Date now = ns::Date::date();
  for (const auto& record : all) {
    if (auto group = groupOf(openedAt(record), now)) groups[*group].push_back(record);
  }
  return groups;
}
