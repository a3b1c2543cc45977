#include "newgen/store/PXDRecentFileManager.h"

#include <algorithm>
#include <mutex>

#include "common/NSDate+Utilities.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "platform/coredata/EntityDescription.h"

namespace {

std::mutex gMutex;
std::shared_ptr<PXDRecentFileManager> gShared;
// The instance was made, so a later allocation yields nothing.
bool gMade = false;

using pxdstore::treeContext;

// The group of a record opened at the date, as of now; none past thirty days.
std::optional<std::size_t> groupOf(const ns::Date& opened, const ns::Date& now) {
  if (isToday(opened)) return 0;
  if (isYesterday(opened)) return 1;
  if (isToday(dateByAddingDays(opened, 2))) return 2;
  if (isEarlierThanDate(now, dateByAddingDays(opened, 7))) return 3;
  if (isEarlierThanDate(now, dateByAddingDays(opened, 30))) return 4;
  return std::nullopt;
}

}  // namespace

std::shared_ptr<PXDRecentFileManager> PXDRecentFileManager::allocWithZone() {
  std::lock_guard lock(gMutex);
  if (gMade) return nullptr;
  gMade = true;
  gShared = std::shared_ptr<PXDRecentFileManager>(new PXDRecentFileManager());
  return gShared;
}

std::shared_ptr<PXDRecentFileManager> PXDRecentFileManager::sharedInstance() {
  {
    std::lock_guard lock(gMutex);
    if (gShared) return gShared;
  }
  allocWithZone();
  std::lock_guard lock(gMutex);
  return gShared;
}

void PXDRecentFileManager::willOpenFile(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  auto context = treeContext();
  if (!context) return;
  ns::Date now = ns::Date::date();
  auto detail = docRelation->docDetail();
  auto download = docRelation->docDownload();
  std::optional<std::string> cachePath = download ? download->cachePath() : std::nullopt;
  std::optional<std::int64_t> dataSize = detail ? detail->dataSize() : std::nullopt;
  if (auto history = docRelation->history()) {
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
    docRelation->setHistory(made);
  }
  context->save();
}

PXDRecentFileManager::Records PXDRecentFileManager::fetchAllInfo() {
  Records out;
  for (const auto& record : PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_HISTORY_ALL", std::nullopt)) {
    if (auto history = std::dynamic_pointer_cast<History>(record)) out.push_back(history);
  }
  return out;
}

PXDRecentFileManager::Groups PXDRecentFileManager::recentFiles() {
  Records all = fetchAllInfo();
  auto openedAt = [](const std::shared_ptr<History>& h) { return h->lastOpenDate().value_or(ns::Date()); };
  std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return openedAt(a) > openedAt(b); });
  Groups groups;
  ns::Date now = ns::Date::date();
  for (const auto& record : all) {
    if (auto group = groupOf(openedAt(record), now)) groups[*group].push_back(record);
  }
  return groups;
}
