#include "common/transfer/DownloadLists.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "common/model/FolderStructEntities.h"
#include "common/transfer/DownloadSchedule.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/foundation/Log.h"

namespace DownloadLists {

namespace {

std::optional<cd::FetchRequest> templateNamed(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                              std::string_view name) {
  auto model = context->managedObjectModel();
  return model ? model->fetchRequestTemplateForName(name) : std::nullopt;
}

Records recordsOf(const std::vector<std::shared_ptr<cd::ManagedObject>>& rows) {
  Records records;
  records.reserve(rows.size());
  for (const auto& row : rows)
    if (auto record = std::dynamic_pointer_cast<DocDownload>(row)) records.push_back(std::move(record));
  return records;
}

Records fetchTemplate(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name) {
  auto request = templateNamed(context, name);
  if (!request) return {};
  ns::ErrorPtr error;
  auto rows = context->executeFetchRequest_error(*request, &error);
  if (error) ns::Log("Fetch " + std::string(name) + " failed: " + error->localizedDescription());
  return recordsOf(rows);
}

double dateOf(const DocDownload& record) {
  const auto date = record.downloadDate();
  return date ? date->timeIntervalSince1970() : 0;
}

// Ties go by the order the records were stored; unsaved ones after every
// stored one, in the order they were made.
std::pair<std::int64_t, std::uint64_t> storedOrderOf(const DocDownload& record) {
  const cd::ManagedObjectID id = record.objectID();
  return {id.primaryKey() ? id.primaryKey() : std::numeric_limits<std::int64_t>::max(), id.temporaryNumber()};
}

struct SortKey {
  std::int64_t handle = 0;  // queue order only
  double date = 0;          // negated for newest first
  std::pair<std::int64_t, std::uint64_t> stored;
  bool operator<(const SortKey& o) const {
    return std::tie(handle, date, stored) < std::tie(o.handle, o.date, o.stored);
  }
};

SortKey keyOf(Section section, const DocDownload& record) {
  if (section == Section::Finished) return {0, -dateOf(record), storedOrderOf(record)};
  return {-record.handleType().value_or(0), dateOf(record), storedOrderOf(record)};
}

constexpr std::size_t kResortFrom = 64;

}  // namespace

std::shared_ptr<DocDownload> firstOf(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                     std::string_view templateName, Order order,
                                     const std::vector<std::int64_t>& states) {
  std::shared_ptr<DocDownload> found;
  if (!context) return found;
  context->performBlockAndWait([&] {
    auto request = templateNamed(context, templateName);
    if (!request) return;
    if (!states.empty()) {
      ns::Array values;
      for (std::int64_t state : states) values.push_back(ns::Value(state));
      const cd::Predicate inStates = cd::Expression::keyPath("status").in(values);
      request->setPredicate(request->predicate() ? *request->predicate() && inStates : inStates);
    }
    const cd::SortDescriptor byDate("downloadDate", true);
    const cd::SortDescriptor byHandle("handleType", false);
    auto first = [&](std::optional<cd::Predicate> also, std::vector<cd::SortDescriptor> sorts) {
      cd::FetchRequest one = *request;
      if (also) one.setPredicate(one.predicate() ? *one.predicate() && *also : *also);
      one.setSortDescriptors(std::move(sorts));
      one.setFetchLimit(1);
      ns::ErrorPtr error;
      auto rows = recordsOf(context->executeFetchRequest_error(one, &error));
      if (error) ns::Log("Fetch " + std::string(templateName) + " failed: " + error->localizedDescription());
      return rows.empty() ? nullptr : rows.front();
    };
    if (order == Order::OldestFirst) {
      found = first(std::nullopt, {byDate});
      return;
    }
    // A record without a handle type counts as type 0, which the store's
    // order would put after every type: the groups are asked one by one.
    const auto handle = cd::Expression::keyPath("handleType");
    found = first(handle > ns::Value(0), {byHandle, byDate});
    if (!found) found = first(handle == ns::Value() || handle == ns::Value(0), {byDate});
    if (!found) found = first(handle < ns::Value(0), {byHandle, byDate});
  });
  return found;
}

Section sectionOf(const DocDownload& record) {
  const auto status = record.status();
  if (!status) return Section::None;
  switch (*status) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
      return Section::Unfinished;
    case 5:
      return Section::Finished;
    default:
      return Section::None;
  }
}

bool comesBefore(Section section, const DocDownload& a, const DocDownload& b) {
  return keyOf(section, a) < keyOf(section, b);
}

// What the save observer and the list share: whether the lists stand for
// the store as of `stamp`, with `pending` saved since.
struct Sections::Shared {
  std::mutex m;
  bool synced = false;
  std::uint64_t stamp = 0;
  Records pending;
};

Sections::~Sections() {
  if (auto context = context_.lock(); context && observer_) context->removeSaveObserver(observer_);
}

void Sections::forget() {
  if (!shared_) return;
  std::lock_guard lock(shared_->m);
  shared_->synced = false;
  shared_->pending.clear();
}

void Sections::watch(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  if (auto old = context_.lock(); old && observer_) old->removeSaveObserver(observer_);
  shared_ = std::make_shared<Shared>();
  context_ = context;
  placedUnsaved_.clear();
  std::weak_ptr<Shared> weak = shared_;
  observer_ = context->addSaveObserver([weak](const cd::ManagedObjectContext::SavedChanges& saved) {
    auto shared = weak.lock();
    if (!shared) return;
    std::lock_guard lock(shared->m);
    if (!shared->synced) return;
    if (saved.stampBefore != shared->stamp) {
      shared->synced = false;
      shared->pending.clear();
      return;
    }
    shared->stamp = saved.stampAfter;
    for (const auto* list : {&saved.inserted, &saved.updated, &saved.deleted})
      for (const auto& object : *list)
        if (auto record = std::dynamic_pointer_cast<DocDownload>(object)) shared->pending.push_back(std::move(record));
  });
}

void Sections::readWhole(const std::shared_ptr<cd::ManagedObjectContext>& context, Records& unfinished,
                         Records& finished) {
  unfinished = fetchTemplate(context, "FETCH_DOCDOWNLOAD_LOADARR");
  DownloadSchedule::sortQueueOrder(unfinished);
  finished = fetchTemplate(context, "FETCH_DOCDOWNLOAD_LOADEDARR");
  DownloadSchedule::sortNewestFirst(finished);
}

void Sections::refresh(const std::shared_ptr<cd::ManagedObjectContext>& context, Records& unfinished,
                       Records& finished) {
  if (!context) {
    unfinished.clear();
    finished.clear();
    return;
  }
  context->performBlockAndWait([&] {
    if (context_.lock() != context || !shared_) watch(context);
    auto coordinator = context->persistentStoreCoordinator();
    auto store = coordinator ? coordinator->persistentStore() : nullptr;
    const std::uint64_t stamp = store ? store->contentStamp() : 0;
    Records changed;
    bool whole = false;
    {
      std::lock_guard lock(shared_->m);
      if (!store || !shared_->synced || stamp != shared_->stamp) {
        whole = true;
        shared_->synced = store != nullptr;
        shared_->stamp = stamp;
        shared_->pending.clear();
      } else {
        changed = std::move(shared_->pending);
        shared_->pending.clear();
      }
    }
    // Changed in memory and not saved: the lists show them as they are now.
    Records unsaved;
    for (const auto& objects : {context->insertedObjects(), context->updatedObjects(), context->deletedObjects()})
      for (const auto& object : objects)
        if (auto record = std::dynamic_pointer_cast<DocDownload>(object)) unsaved.push_back(std::move(record));
    if (whole) {
      readWhole(context, unfinished, finished);
      placedUnsaved_ = std::move(unsaved);
      return;
    }
    changed.insert(changed.end(), placedUnsaved_.begin(), placedUnsaved_.end());
    changed.insert(changed.end(), unsaved.begin(), unsaved.end());
    placedUnsaved_ = std::move(unsaved);
    if (changed.empty()) return;

    std::unordered_set<const DocDownload*> moved;
    for (const auto& record : changed) moved.insert(record.get());
    auto isMoved = [&](const std::shared_ptr<DocDownload>& r) { return moved.count(r.get()) > 0; };
    unfinished.erase(std::remove_if(unfinished.begin(), unfinished.end(), isMoved), unfinished.end());
    finished.erase(std::remove_if(finished.begin(), finished.end(), isMoved), finished.end());

    std::unordered_set<const DocDownload*> placed;
    Records toUnfinished, toFinished;
    for (const auto& record : changed) {
      if (!placed.insert(record.get()).second) continue;
      if (record->isDeleted() || record->managedObjectContext() != context) continue;
      const Section section = sectionOf(*record);
      if (section == Section::Unfinished) toUnfinished.push_back(record);
      if (section == Section::Finished) toFinished.push_back(record);
    }
    auto place = [](Section section, Records& list, const Records& records) {
      if (records.size() >= kResortFrom) {
        list.insert(list.end(), records.begin(), records.end());
        std::vector<std::pair<SortKey, std::shared_ptr<DocDownload>>> keyed;
        keyed.reserve(list.size());
        for (auto& r : list) keyed.emplace_back(keyOf(section, *r), std::move(r));
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) list[i] = std::move(keyed[i].second);
        return;
      }
      for (const auto& record : records) {
        const SortKey key = keyOf(section, *record);
        auto at = std::upper_bound(list.begin(), list.end(), key,
                                   [section](const SortKey& k, const auto& r) { return k < keyOf(section, *r); });
        list.insert(at, record);
      }
    };
    place(Section::Unfinished, unfinished, toUnfinished);
    place(Section::Finished, finished, toFinished);
  });
}

}  // namespace DownloadLists
