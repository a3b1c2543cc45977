// The six sharing calls as one list, for tests that run the same answer
// through every class's check: which service and route each goes to, and
// the request made and built for it with the values its check reads.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/requests/sharing/PXDCreateSharedLinkRequest.h"
#include "newgen/requests/sharing/PXDGetAuthorityRequest.h"
#include "newgen/requests/sharing/PXDGetSharedLinkRequest.h"
#include "newgen/requests/sharing/PXDSetInterLinkPermRequest.h"
#include "newgen/requests/sharing/PXDSetOwnerRequest.h"
#include "tests/newgen/sharing/SharingFixture.h"

enum class Subject { LinkDetail, LinkOpening, LinkHost, PermissionRead, PermissionWrite, OwnerWrite };

inline const char* subjectName(Subject s) {
  switch (s) {
    case Subject::LinkDetail: return "link detail";
    case Subject::LinkOpening: return "link opening";
    case Subject::LinkHost: return "link host";
    case Subject::PermissionRead: return "permission read";
    case Subject::PermissionWrite: return "permission write";
    case Subject::OwnerWrite: return "owner write";
  }
  return "";
}

struct SubjectRoute {
  bool accessControl;
  const char* resource;
  const char* method;
};

// On a server from 6.0.5-20190215-2625 on.
inline SubjectRoute routeOf(Subject s) {
  switch (s) {
    case Subject::LinkDetail: return {false, "/link", "getdetail"};
    case Subject::LinkOpening: return {false, "/link", "open"};
    case Subject::LinkHost: return {true, "/redirect", "gethostinfo"};
    case Subject::PermissionRead: return {true, "/perm2", "get"};
    case Subject::PermissionWrite: return {true, "/perm2", "set"};
    case Subject::OwnerWrite: return {true, "/owner", "set"};
  }
  return {};
}

// What a check reads besides the answer.
struct SubjectValues {
  std::shared_ptr<DocRelation> record;
  ns::Dictionary linkTemplate;
  std::optional<std::string> permErrorString;
  ns::Value timeErrorString;
};

struct MadeRequest {
  std::shared_ptr<PXDSharingRequest> request;
  ns::URLRequest built;
};

inline MadeRequest makeSubject(Subject s, const std::string& docid, const SubjectValues& values) {
  switch (s) {
    case Subject::LinkDetail: {
      auto r = PXDGetSharedLinkRequest::initWithGNS(docid);
      r->setSharedDocRelation(values.record);
      return {r, *r->sendRequestNativeSync()};
    }
    case Subject::LinkOpening:
    case Subject::LinkHost: {
      auto r = s == Subject::LinkHost
                   ? PXDCreateSharedLinkRequest::initWithGNS(docid)
                   : PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
                         docid, false, 3, 4102444800000000, -1, values.linkTemplate, std::nullopt);
      r->setSharedDocRelation(values.record);
      return {r, s == Subject::LinkHost ? r->sendPortRequestNativeSync() : *r->sendRequestNativeSync()};
    }
    case Subject::PermissionRead: {
      auto r = PXDGetAuthorityRequest::initWithGNS(docid);
      return {r, *r->sendRequestNativeSync()};
    }
    case Subject::PermissionWrite: {
      auto r = PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(ns::Array{}, docid, true);
      r->setPermErrorString(values.permErrorString);
      r->setTimeErrorString(values.timeErrorString);
      return {r, *r->sendRequestNativeSync()};
    }
    case Subject::OwnerWrite: {
      auto r = PXDSetOwnerRequest::initWithArray_AndGns(ns::Array{}, docid);
      return {r, *r->sendRequestNativeSync()};
    }
  }
  return {};
}

// The maps of the internal-link reads and writes take the request off the
// live list; the external-link maps leave it there.
inline bool checkLeavesTheLiveList(Subject s) {
  return s == Subject::PermissionRead || s == Subject::PermissionWrite || s == Subject::OwnerWrite;
}
