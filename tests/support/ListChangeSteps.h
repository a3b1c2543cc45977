// The changes a transfer list's read tests make to its records, step by
// step: one saved through the list's own context, and one written by
// another context of the same store (which the list cannot have seen).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/coredata/ManagedObjectContext.h"

namespace corvane::test {

// The change, then a save, on the context's queue.
inline std::function<void()> savedIn(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                      std::function<void()> change) {
  return [context, change = std::move(change)] {
    context->performBlockAndWait([&] {
      change();
      context->save();
    });
  };
}

// The change made to the record as another context sees it, and saved there.
template <class Record>
void changeInAnotherContext(const std::shared_ptr<cd::ManagedObjectContext>& context,
                            const std::shared_ptr<Record>& record, const std::function<void(Record&)>& change) {
  auto other = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
  other->setPersistentStoreCoordinator(context->persistentStoreCoordinator());
  const auto id = record->objectID();
  other->performBlockAndWait([&] {
    auto mine = std::dynamic_pointer_cast<Record>(other->objectWithID(id));
    ASSERT_TRUE(mine);
    change(*mine);
    ASSERT_TRUE(other->save());
  });
}

}  // namespace corvane::test
