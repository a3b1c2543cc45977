// The error maps of the old sharing requests and their neighbours, on the
// old base mapping (oldgen/request/KMErrorTables.h) with the sharing rows of
// common/errors/SharingTables.h in the old words.
//
// Two families. The old requests' member copies: the internal-link
// template, the permission entries and the two play requests, which differ in
// the codes they know, how a connection failure shows (the one-second notice
// box or a toast), how a missing file reads and whether the frozen codes and
// 500001 have handlers; every copy leaves the live list on every way out.
// The sharing maps: share-link authority, link detail, departments, link
// opening and link template, where only the authority and department maps
// take the request off the live list, and only they offer the password
// change (the others show a password notice as a plain alert).
#pragma once

#include <memory>

#include "common/errors/ErrorMapping.h"

enum class KMRequestMember {
  InterLinkTemplate,  // KMGetInterLinkTemplateRequest
  Authority,          // KMGetAuthorityRequest
  VideoOLPlayPort,    // KMVideoOLPlayPortRequest
  VideoKMList,        // VideoKMListRequest
};

enum class KMSharingMap {
  Authority,   // KMGetShareLinkAuthorityRequest
  Detail,      // KMGetSharedLinkRequest
  Department,  // KMGetDepartmentInfoRequest
  Create,      // KMCreateSharedLinkRequest
  Template,    // KMGetShareLinkTemplateRequest
};

// The old sharing writes and the visitor search, whose checkers follow one
// design with a column for each.
enum class KMSharingChecker {
  InterLinkPerm,      // KMSetInterLinkPermRequest
  OwnerInfo,          // KMOwnerInfoRequset
  DepartmentSearch,   // KMDepartmentSearchRequest
  SharedLinkProperty, // KMSetSharedLinkPropertyRequest
};

class KMSharingTables {
 public:
  // The check arguments the permission entries' limits are worded from: the
  // allowed permissions' names and the longest validity in days.
  static constexpr const char* kPermErrorString = "permErrorString";
  static constexpr const char* kTimeErrorString = "timeErrorString";

  // The permission entries, owner query and visitor search share the
  // permission frame with the one-second notice box and leave the live list
  // on every way out; they differ in the frozen codes' words and handlers and
  // in the internal-link write codes (the permission entries alone). The
  // link change stands on the link opening's map and stays listed.
  static std::shared_ptr<const ErrorTable> checker(KMSharingChecker checker);
  // The permission check: the old base with 404006 worded by the purpose,
  // the frozen codes in alerts, and isIPDisabled set before the sign-outs
  // of a refused client (401011, 401031, 404027).
  static std::shared_ptr<const ErrorTable> authorityCheck();
  // The owner write: the old base's sign-in and account codes with the
  // frozen codes in alerts, and the permission and owner codes; the
  // one-second notice box for a connection failure.
  static std::shared_ptr<const ErrorTable> setOwner();
  static std::shared_ptr<const ErrorTable> member(KMRequestMember member);
  static std::shared_ptr<const ErrorTable> map(KMSharingMap map);
};
