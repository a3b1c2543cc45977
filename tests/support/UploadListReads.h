// What an upload list reads from its store at a redraw, for each
// generation's suite: a table of records (ties of date, no date, every
// state, no state) changed step by step as the program changes them (saved,
// unsaved, rolled back, deleted, written by another context); after each
// step the list's two sections must be what a full fetch and sort gives,
// every record once, and a redraw after the list's own context saved must
// read no row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadList.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/coredata/PersistentStoreCoordinator.h"
#include "platform/foundation/Date.h"
#include "tests/support/ListChangeSteps.h"

namespace corvane::test {

// One generation's list, as the suite reaches it.
struct UploadListUnderTest {
  using Records = std::vector<std::shared_ptr<DocUpload>>;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::function<void()> redraw;
  std::function<Records()> unfinished, finished;
};

inline std::vector<std::string> uploadNamesOf(const UploadListUnderTest::Records& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r ? r->docName().value_or("?") : "null");
  return names;
}

// The template's records as fetched whole, in the list's order: what the
// list drew before it read only what changed.
inline UploadListUnderTest::Records wholeUploadSection(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                       const char* name, bool newestFirst) {
  UploadListUnderTest::Records records;
  context->performBlockAndWait([&] {
    auto request = context->managedObjectModel()->fetchRequestTemplateForName(name);
    ASSERT_TRUE(request) << name;
    for (const auto& row : context->executeFetchRequest_error(*request))
      if (auto record = std::dynamic_pointer_cast<DocUpload>(row)) records.push_back(record);
  });
  if (newestFirst)
    UploadList::sortNewestFirst(records);
  else
    UploadList::sortOldestFirst(records);
  return records;
}

inline void checkUploadListReads(const UploadListUnderTest& list) {
  using S = DocUploadStatus;
  auto& context = list.context;
  auto rowsRead = [&] { return context->persistentStoreCoordinator()->persistentStore()->rowsRead(); };
  struct Made {
    const char* name;
    std::optional<S> status;
    std::optional<double> date;
  };
  const std::vector<Made> table = {
      {"up-a", S::Waiting, 50},        {"up-b", S::Waiting, 50},          {"up-c", S::Uploading, 30},
      {"up-d", S::Paused, std::nullopt}, {"up-e", S::Failed, 70},         {"up-f", S::WaitingForWiFi, 20},
      {"up-g", S::WaitingForNetwork, 90}, {"up-h", S::Finished, 40},      {"up-i", S::Finished, 40},
      {"up-j", S::Finished, 80},       {"up-k", S::Finished, std::nullopt}, {"up-l", std::nullopt, 60},
  };
  std::map<std::string, std::shared_ptr<DocUpload>> byName;
  auto make = [&](const Made& m) {
    auto u = std::dynamic_pointer_cast<DocUpload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocUpload::kEntityName, context));
    u->setDocName(std::string(m.name));
    u->setDataSize(1024);
    if (m.status) u->setStatus(statusValue(*m.status));
    if (m.date) u->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(*m.date));
    byName[m.name] = u;
    return u;
  };
  context->performBlockAndWait([&] {
    for (const auto& m : table) make(m);
    context->save();
  });

  struct Step {
    const char* what;
    std::function<void()> change;
    bool readsNothing;  // the list's own context saved it
  };
  auto saved = [&](std::function<void()> change) { return savedIn(context, std::move(change)); };

  const std::vector<Step> steps = {
      {"as made", [] {}, false},
      {"the running one finishes",
       saved([&] {
         byName["up-c"]->setStatus(statusValue(S::Finished));
         byName["up-c"]->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(95));
       }),
       true},
      {"one waiting for Wi-Fi is paused", saved([&] { byName["up-f"]->setStatus(statusValue(S::Paused)); }), true},
      {"a new one ties on date", saved([&] { make({"up-m", S::Waiting, 50}); }), true},
      {"a new one without a date", saved([&] { make({"up-n", S::Waiting, std::nullopt}); }), true},
      {"a finished one is deleted", saved([&] {
         context->deleteObject(byName["up-h"]);
         byName.erase("up-h");
       }), true},
      {"a failed one is started again", saved([&] { byName["up-e"]->setStatus(statusValue(S::Waiting)); }), true},
      {"an unsaved start", [&] { byName["up-a"]->setStatus(statusValue(S::Uploading)); }, false},
      {"which is rolled back", [&] { context->performBlockAndWait([&] { context->rollback(); }); }, false},
      {"another context finishes one",
       [&] {
         changeInAnotherContext<DocUpload>(context, byName["up-b"], [](DocUpload& mine) {
           mine.setStatus(statusValue(S::Finished));
         });
       },
       false},
      {"a paused one is queued again", saved([&] { byName["up-d"]->setStatus(statusValue(S::Waiting)); }), true},
  };

  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const auto before = rowsRead();
    list.redraw();
    const auto read = rowsRead() - before;
    if (step.readsNothing) EXPECT_EQ(read, 0u) << "a redraw after the list's own context saved reads no row";
    const auto unfinished = wholeUploadSection(context, "FETCH_DOCUPLOAD_UNUPLOADED", false);
    const auto finished = wholeUploadSection(context, "FETCH_DOCUPLOAD_UPLOADED", true);
    EXPECT_EQ(uploadNamesOf(list.unfinished()), uploadNamesOf(unfinished));
    EXPECT_EQ(uploadNamesOf(list.finished()), uploadNamesOf(finished));
    std::multiset<std::string> listed;
    for (const auto& section : {list.unfinished(), list.finished()})
      for (const auto& r : section) listed.insert(r->docName().value_or("?"));
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), byName.size()) << "every record";
    EXPECT_EQ(listed.size(), byName.size()) << "each once";
  }

  context->performBlockAndWait([&] {
    for (auto& [name, record] : byName)
      if (!record->isDeleted() && record->managedObjectContext()) context->deleteObject(record);
    context->save();
  });
}

// Whether a row's progress text is that of a count the engine had sent at
// some point while the row was drawn: a part's body still goes out on the
// session's thread (into the socket's buffers) while its answer is held, so
// the count read before the draw and the one read after may differ.
inline bool drawsASentCountBetween(const std::string& text, std::int64_t before, std::int64_t after,
                                   std::int64_t total) {
  for (std::int64_t sent = before; sent < after; sent += 1024)
    if (text == UploadList::progressText(sent, total)) return true;
  return text == UploadList::progressText(after, total);
}

}  // namespace corvane::test
