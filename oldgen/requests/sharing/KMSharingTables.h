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

class KMSharingTables {
 public:
  static std::shared_ptr<const ErrorTable> member(KMRequestMember member);
  static std::shared_ptr<const ErrorTable> map(KMSharingMap map);
};
