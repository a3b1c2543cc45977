// The response checks of the recycle-bin and favourite requests, as tables
// of differences on the engine's base mapping:
//
// - the recycle entries' first-load and refresh checks;
// - the first-load and refresh checks the recycle listing and the
//   retention days share (a transfer failure silent or a notice, and the
//   codes in which they differ);
// - the one-by-one checks of the permanent deletion and the restore, whose
//   every toast is followed by the delegate call that goes on with the next
//   entry (a follow-up of the clause), and the restore's name conflict;
// - the favourites' check (listing and removal) and the favourite add's;
// - the suggested name's check.
//
// The password notices of 401012, 401013 and 401017 lose their prompt in
// every check here: their errors fall to the check's general clause.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/errors/ErrorMapping.h"

class PXDRecycleCheckTables {
 public:
  // Follow-ups the one-by-one checks hand back.
  static constexpr const char* kDeleteNext = "deleteItemOneByOne";
  static constexpr const char* kRestoreNext = "restoreItemOneByOne";
  static constexpr const char* kSameNameConflict = "sameNameConflict";
  // The name of the entry a one-by-one check's texts are filled with.
  static constexpr const char* kDocNameArgument = "docName";
  // The favourite add's texts.
  static constexpr const char* kNameArgument = "name";

  static std::shared_ptr<const ErrorTable> entryFirstLoad();
  static std::shared_ptr<const ErrorTable> entryRefresh();

  static std::shared_ptr<const ErrorTable> firstLoad();
  static std::shared_ptr<const ErrorTable> refresh();

  static std::shared_ptr<const ErrorTable> permanentDeletion();
  static std::shared_ptr<const ErrorTable> restore();

  static std::shared_ptr<const ErrorTable> favourites();
  static std::shared_ptr<const ErrorTable> favouriteAdd();

  static std::shared_ptr<const ErrorTable> suggestedName();

  // The codes for which a check sets the store's IP-disabled flag before
  // anything of its clause: 404027 in the first-load, deletion and restore
  // checks, 404027 and 401031 in the refresh check.
  static std::vector<std::int64_t> marksIPDisabled() { return {404027}; }
  static std::vector<std::int64_t> refreshMarksIPDisabled() { return {404027, 401031}; }
};
