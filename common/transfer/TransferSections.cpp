#include "common/transfer/TransferSections.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/foundation/Log.h"

namespace {

enum class Section { Unfinished, Finished, None };

// Ties go by the order the records were stored; unsaved ones after every
// stored one, in the order they were made.
std::pair<std::int64_t, std::uint64_t> storedOrderOf(const cd::ManagedObject& record) {
  const cd::ManagedObjectID id = record.objectID();
  return {id.primaryKey() ? id.primaryKey() : std::numeric_limits<std::int64_t>::max(), id.temporaryNumber()};
}

struct SortKey {
  std::int64_t group = 0;  // the download queue's handle type, negated
  double date = 0;         // negated for newest first
  std::pair<std::int64_t, std::uint64_t> stored;
  bool operator<(const SortKey& o) const { return std::tie(group, date, stored) < std::tie(o.group, o.date, o.stored); }
};

template <class Record>
struct Rules;

template <>
struct Rules<DocDownload> {
  static constexpr std::string_view kUnfinished = "FETCH_DOCDOWNLOAD_LOADARR";
  static constexpr std::string_view kFinished = "FETCH_DOCDOWNLOAD_LOADEDARR";
  static Section sectionOf(const DocDownload& record) {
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
  static SortKey keyOf(Section section, const DocDownload& record) {
    const auto date = record.downloadDate();
    const double at = date ? date->timeIntervalSince1970() : 0;
    if (section == Section::Finished) return {0, -at, storedOrderOf(record)};
    return {-record.handleType().value_or(0), at, storedOrderOf(record)};
  }
};

template <>
struct Rules<DocUpload> {
  static constexpr std::string_view kUnfinished = "FETCH_DOCUPLOAD_UNUPLOADED";
  static constexpr std::string_view kFinished = "FETCH_DOCUPLOAD_UPLOADED";
  // As the templates' "status != 1" and "status == 1", a missing status
  // among the unfinished.
  static Section sectionOf(const DocUpload& record) {
    return record.status() == statusValue(DocUploadStatus::Finished) ? Section::Finished : Section::Unfinished;
  }
  static SortKey keyOf(Section section, const DocUpload& record) {
    const auto date = record.uploadDate();
    const double at = date ? date->timeIntervalSince1970() : -std::numeric_limits<double>::infinity();
    return {0, section == Section::Finished ? -at : at, storedOrderOf(record)};
  }
};

template <class Record>
std::vector<std::shared_ptr<Record>> fetchTemplate(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                   std::string_view name) {
  std::vector<std::shared_ptr<Record>> records;
  auto model = context->managedObjectModel();
  auto request = model ? model->fetchRequestTemplateForName(name) : std::nullopt;
  if (!request) return records;
  ns::ErrorPtr error;
  auto rows = context->executeFetchRequest_error(*request, &error);
  if (error) ns::Log("Fetch " + std::string(name) + " failed: " + error->localizedDescription());
  records.reserve(rows.size());
  for (const auto& row : rows)
    if (auto record = std::dynamic_pointer_cast<Record>(row)) records.push_back(std::move(record));
  return records;
}

// Sorted by their keys, each key made once.
template <class Record>
void sortSection(Section section, std::vector<std::shared_ptr<Record>>& list) {
  std::vector<std::pair<SortKey, std::shared_ptr<Record>>> keyed;
  keyed.reserve(list.size());
  for (auto& r : list) keyed.emplace_back(Rules<Record>::keyOf(section, *r), std::move(r));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) list[i] = std::move(keyed[i].second);
}

// Fewer changed records than this go in one by one; more, and the section
// is sorted again.
constexpr std::size_t kResortFrom = 64;

}  // namespace

// What the save observer and the list share: whether the lists stand for
// the store as of `stamp`, with `pending` saved since.
template <class Record>
struct TransferSections<Record>::Shared {
  std::mutex m;
  bool synced = false;
  std::uint64_t stamp = 0;
  Records pending;
};

template <class Record>
TransferSections<Record>::~TransferSections() {
  if (auto context = context_.lock(); context && observer_) context->removeSaveObserver(observer_);
}

template <class Record>
void TransferSections<Record>::forget() {
  if (!shared_) return;
  std::lock_guard lock(shared_->m);
  shared_->synced = false;
  shared_->pending.clear();
}

template <class Record>
void TransferSections<Record>::watch(const std::shared_ptr<cd::ManagedObjectContext>& context) {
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
        if (auto record = std::dynamic_pointer_cast<Record>(object)) shared->pending.push_back(std::move(record));
  });
}

template <class Record>
void TransferSections<Record>::readWhole(const std::shared_ptr<cd::ManagedObjectContext>& context, Records& unfinished,
                                         Records& finished) {
  unfinished = fetchTemplate<Record>(context, Rules<Record>::kUnfinished);
  sortSection(Section::Unfinished, unfinished);
  finished = fetchTemplate<Record>(context, Rules<Record>::kFinished);
  sortSection(Section::Finished, finished);
}

template <class Record>
void TransferSections<Record>::refresh(const std::shared_ptr<cd::ManagedObjectContext>& context, Records& unfinished,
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
        if (auto record = std::dynamic_pointer_cast<Record>(object)) unsaved.push_back(std::move(record));
    if (whole) {
      readWhole(context, unfinished, finished);
      placedUnsaved_ = std::move(unsaved);
      return;
    }
    changed.insert(changed.end(), placedUnsaved_.begin(), placedUnsaved_.end());
    changed.insert(changed.end(), unsaved.begin(), unsaved.end());
    placedUnsaved_ = std::move(unsaved);
    if (changed.empty()) return;

    std::unordered_set<const Record*> moved;
    for (const auto& record : changed) moved.insert(record.get());
    auto isMoved = [&](const std::shared_ptr<Record>& r) { return moved.count(r.get()) > 0; };
    unfinished.erase(std::remove_if(unfinished.begin(), unfinished.end(), isMoved), unfinished.end());
    finished.erase(std::remove_if(finished.begin(), finished.end(), isMoved), finished.end());

    std::unordered_set<const Record*> placed;
    Records toUnfinished, toFinished;
    for (const auto& record : changed) {
      if (!placed.insert(record.get()).second) continue;
      if (record->isDeleted() || record->managedObjectContext() != context) continue;
      const Section section = Rules<Record>::sectionOf(*record);
      if (section == Section::Unfinished) toUnfinished.push_back(record);
      if (section == Section::Finished) toFinished.push_back(record);
    }
    auto place = [](Section section, Records& list, const Records& records) {
      if (records.size() >= kResortFrom) {
        list.insert(list.end(), records.begin(), records.end());
        sortSection(section, list);
        return;
      }
      for (const auto& record : records) {
        const SortKey key = Rules<Record>::keyOf(section, *record);
        auto at = std::upper_bound(list.begin(), list.end(), key, [section](const SortKey& k, const auto& r) {
          return k < Rules<Record>::keyOf(section, *r);
        });
        list.insert(at, record);
      }
    };
    place(Section::Unfinished, unfinished, toUnfinished);
    place(Section::Finished, finished, toFinished);
  });
}

template class TransferSections<DocDownload>;
template class TransferSections<DocUpload>;
