// What a download list reads from its store, for each generation's suite:
// a table of records (ties of date, album saves, handle types of none and
// 0, every state) changed step by step as the program changes them (saved,
// unsaved, rolled back, deleted, written by another context); after each
// step the list's picks and its two sections must be what a full fetch and
// sort gives, every record once, and the picks and the redraw must read no
// more rows than they may.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadSchedule.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/foundation/Date.h"
#include "tests/support/ListChangeSteps.h"

namespace corvane::test {

// One generation's list, as the suite reaches it.
struct DownloadListUnderTest {
  using Records = std::vector<std::shared_ptr<DocDownload>>;
  std::shared_ptr<cd::ManagedObjectContext> context;
  // The list's picks, and whether any record is left unfinished (the
  // transfer tab's dot).
  std::function<std::shared_ptr<DocDownload>()> current, waitingHead;
  std::function<bool()> anyUnfinished;
  // The list's sections after a redraw.
  std::function<void()> redraw;
  std::function<Records()> unfinished, finished;
  // The full fetches the picks and sections must agree with.
  std::function<Records()> allOldestFirst, waitingInQueueOrder, unfinishedInQueueOrder, finishedNewestFirst;
};

inline std::vector<std::string> idsOf(const DownloadListUnderTest::Records& records) {
  std::vector<std::string> ids;
  for (const auto& r : records) ids.push_back(r ? r->docID().value_or("?") : "null");
  return ids;
}

inline std::string idOf(const std::shared_ptr<DocDownload>& r) { return r ? r->docID().value_or("?") : "none"; }

inline std::uint64_t rowsRead(const DownloadListUnderTest& list) {
  return list.context->persistentStoreCoordinator()->persistentStore()->rowsRead();
}

inline void checkDownloadListReads(const DownloadListUnderTest& list) {
  using S = DocDownloadStatus;
  auto& context = list.context;
  struct Made {
    const char* id;
    std::optional<S> status;
    double date;
    std::optional<std::int64_t> handle;
  };
  const std::vector<Made> table = {
      {"dl-a", S::Waiting, 50, std::nullopt}, {"dl-b", S::Waiting, 50, 0},           {"dl-c", S::Waiting, 30, std::nullopt},
      {"dl-d", S::Waiting, 70, 1},            {"dl-e", S::Waiting, 70, 1},           {"dl-f", S::Downloading, 90, std::nullopt},
      {"dl-g", S::WaitingForWiFi, 20, 0},     {"dl-h", S::Finished, 40, std::nullopt}, {"dl-i", S::Finished, 40, 0},
      {"dl-j", S::Finished, 80, 0},           {"dl-k", S::Failed, 10, 0},            {"dl-l", S::Paused, 60, 0},
      {"dl-m", S::AccountRelogin, 65, 0},     {"dl-n", std::nullopt, 55, 0},
  };
  std::map<std::string, std::shared_ptr<DocDownload>> byID;
  auto make = [&](const Made& m) {
    auto d = std::dynamic_pointer_cast<DocDownload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDownload::kEntityName, context));
    d->setDocID(std::string(m.id));
    d->setDocName(std::string(m.id) + ".bin");
    if (m.status) d->setStatus(statusValue(*m.status));
    d->setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(m.date));
    d->setHandleType(m.handle);
    byID[m.id] = d;
    return d;
  };
  context->performBlockAndWait([&] {
    for (const auto& m : table) make(m);
    context->save();
  });
  // A task's event finds its record by the document's id through an index.
  context->performBlockAndWait([&] {
    auto store = context->persistentStoreCoordinator()->persistentStore();
    const auto scanned = store->rowsScanned();
    auto request = context->managedObjectModel()->fetchRequestFromTemplateWithName_substitutionVariables(
        "FETCH_DOCDOWNLOAD_BY_DOCID", ns::Dictionary{{"DOCID", "dl-e"}});
    ASSERT_TRUE(request);
    auto found = context->executeFetchRequest_error(*request);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), byID["dl-e"]);
    EXPECT_EQ(store->rowsScanned() - scanned, 0u);
  });

  struct Step {
    const char* what;
    std::function<void()> change;
    bool sameContext;  // only then the redraw may read nothing whole
    std::uint64_t unsaved = 0;  // records changed in memory, judged there
  };
  auto saved = [&](std::function<void()> change) { return savedIn(context, std::move(change)); };

  const std::vector<Step> steps = {
      {"as made", [] {}, true},
      {"the running one finishes", saved([&] { byID["dl-f"]->setStatus(statusValue(S::Finished)); }), true},
      {"one waiting for Wi-Fi is paused", saved([&] { byID["dl-g"]->setStatus(statusValue(S::Paused)); }), true},
      {"a new one ties on date", saved([&] { make({"dl-o", S::Waiting, 50, std::nullopt}); }), true},
      {"a finished one is deleted", saved([&] { context->deleteObject(byID["dl-h"]); }), true},
      {"an album save is queued", saved([&] { byID["dl-c"]->setHandleType(1); }), true},
      {"an unsaved start", [&] { byID["dl-a"]->setStatus(statusValue(S::Downloading)); }, true, 1},
      {"which is rolled back", [&] { context->performBlockAndWait([&] { context->rollback(); }); }, true},
      {"another context finishes one",
       [&] {
         changeInAnotherContext<DocDownload>(context, byID["dl-b"], [](DocDownload& mine) {
           mine.setStatus(statusValue(S::Finished));
           mine.setDownloadDate(ns::Date::dateWithTimeIntervalSince1970(95));
         });
       },
       false},
      {"a paused one is queued again", saved([&] { byID["dl-l"]->setStatus(statusValue(S::Waiting)); }), true},
  };

  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();

    auto store = context->persistentStoreCoordinator()->persistentStore();
    const auto scannedBefore = store->rowsScanned();
    const auto beforePicks = rowsRead(list);
    const auto current = list.current();
    const auto afterCurrent = rowsRead(list);
    const auto head = list.waitingHead();
    const auto afterHead = rowsRead(list);
    const bool anyUnfinished = list.anyUnfinished();
    const auto afterAny = rowsRead(list);
    EXPECT_LE(afterCurrent - beforePicks, 1u + step.unsaved) << "the current download is one row";
    EXPECT_LE(afterHead - afterCurrent, 1u + step.unsaved) << "the waiting list's head is one row";
    EXPECT_LE(afterAny - afterHead, 1u + step.unsaved) << "whether any is left is one row";
    // Through the index: a batch of thousands costs each pick what a few do.
    EXPECT_EQ(store->rowsScanned() - scannedBefore, 0u) << "a pick scanned every record";

    const auto beforeRedraw = rowsRead(list);
    list.redraw();
    const auto redrawRows = rowsRead(list) - beforeRedraw;
    if (step.sameContext && std::string(step.what) != "as made") {
      EXPECT_EQ(redrawRows, 0u) << "a redraw after the list's own context saved reads no row";
    }

    EXPECT_EQ(idOf(current), idOf(DownloadSchedule::currentDownload(list.allOldestFirst())));
    const auto waiting = list.waitingInQueueOrder();
    EXPECT_EQ(idOf(head), idOf(waiting.empty() ? nullptr : waiting.front()));
    EXPECT_EQ(idsOf(list.unfinished()), idsOf(list.unfinishedInQueueOrder()));
    EXPECT_EQ(idsOf(list.finished()), idsOf(list.finishedNewestFirst()));
    EXPECT_EQ(anyUnfinished, !list.unfinishedInQueueOrder().empty());
  }

  context->performBlockAndWait([&] {
    for (auto& [id, record] : byID)
      if (!record->isDeleted() && record->managedObjectContext()) context->deleteObject(record);
    context->save();
  });
}

}  // namespace corvane::test
