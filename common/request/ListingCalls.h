// The folder listing, the top-level listing and the listing of the top-level
// entries of one kind, as both generations' classes send them, and the
// check tables they share. Building any listing first cancels the running
// folder and top-level listings of its generation and joins the live list,
// as one step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "common/request/FileServiceCall.h"
#include "platform/kits/router/ClassToken.h"

class RequestManagerCore;

namespace ListingCalls {

// The two listings' own time-out (the kind listing keeps the builder's).
constexpr double kListingTimeout = 15;
// The id sent for a folder listing made without one.
constexpr const char* kPlaceholderDocid = "gns://CD000A00A0000000B0B0A00A0EAB00D0";

// "/dir" "list" on the file service, {"docid", "attr": true}.
FileServiceCall::Call folderListing(const RequestManagerCore& manager, const std::optional<std::string>& gns);
// "/entrydoc" "get" on the access-control service, no body.
FileServiceCall::Call rootListing(const RequestManagerCore& manager);
// "/entrydoc" "getbytype" on the access-control service, {"doctype"} as given.
FileServiceCall::Call entryTypeListing(const RequestManagerCore& manager, std::int64_t doctype);

// The generation's running folder and top-level listings (and those of
// classes derived from them) are cancelled and taken off its list, then the
// listing joins it.
template <class Manager, class Request>
void cancelListingsAndRegister(Manager& manager, const kit::ClassTokenPtr& folderListingClass,
                               const kit::ClassTokenPtr& rootListingClass, const std::shared_ptr<Request>& listing) {
  manager.cancelRequestsAndAdd({folderListingClass, rootListingClass}, listing);
}

// The top-level listing's checks: the generation's base table without these
// codes, and the password and account codes take the server's text. With
// barredClientOnlyWhileSignedIn, 401033 counts only while a user is signed
// in and then signs out keeping the cache before its alert; otherwise it is
// the base table's row, whoever is signed in.
ErrorTable rootTable(const ErrorTable& base, std::vector<std::int64_t> withoutCodes,
                     bool barredClientOnlyWhileSignedIn);

// Where the two checks of the kind listing differ; everything else is the
// same routine.
struct EntryTypeCheck {
  // A transport failure is a notice instead of nothing.
  bool connectionFailureIsNotice = false;
  // 500001 is its own class, told by a notice.
  bool serverInternalErrorRow = false;
  // 401036, 403171, 403172 and 404027 get fixed texts and classes of their
  // own, all told by a plain alert.
  bool fixedTextRows = false;
  // 401051 signs out clearing the cache and tells its own text.
  bool idCardSignInClosedRow = false;
  // The IP-range and bound-device reactions set the store's IP flag before
  // their sign-out.
  bool setsIPFlagFirst = false;
};
EntryTypeCheck plainEntryTypeCheck();
EntryTypeCheck refreshEntryTypeCheck();
// The kind listing's table for a check, from the generation's base table; it
// leaves the live list alone.
ErrorTable entryTypeTable(const ErrorTable& base, const EntryTypeCheck& variant);
// The codes whose reactions set the IP flag first, where the variant says so.
std::vector<std::int64_t> entryTypeIPFlagCodes(const EntryTypeCheck& variant);

}  // namespace ListingCalls
