// The old sharing requests and the old requests' member copies as subjects
// of the map suites: each built by its class (a new request per run, as the
// screens make them), the media members' tables checked on a call of the
// suites' own.
#pragma once

#include <map>
#include <string>

#include "oldgen/requests/sharing/KMCreateSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMGetAuthorityRequest.h"
#include "oldgen/requests/sharing/KMGetDepartmentInfoRequest.h"
#include "oldgen/requests/sharing/KMGetInterLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMGetSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMSharingTables.h"
#include "tests/oldgen/sharing/OldSharingFixture.h"

class OldSharingMaps : public OldSharingFixture {
 protected:
  static constexpr std::int64_t kEnd = 4102444800000000;

  Subject authority() {
    auto r = KMGetShareLinkAuthorityRequest::init();
    return {"Authority", r, r->sendRequestNativeSync(), true, "/perm1", "getsharedocconfig"};
  }
  Subject detail(std::shared_ptr<DocRelation> entry = nullptr) {
    auto r = KMGetSharedLinkRequest::initWithGNS(docid("Alice/Documents"));
    r->setSharedDocRelation(std::move(entry));
    return {"Detail", r, r->sendRequestNativeSync(), false, "/link", "getdetail"};
  }
  Subject department() {
    auto r = KMGetDepartmentInfoRequest::initWithGNS_AndMethod("", "getroots");
    return {"Department", r, r->sendRequestNativeSync(), true, "/department", "getroots"};
  }
  Subject create(ns::Dictionary linkTemplate = {}, std::shared_ptr<DocRelation> entry = nullptr) {
    auto r = KMCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
        docid("Alice/Documents"), false, 3, kEnd, -1, std::move(linkTemplate));
    r->setSharedDocRelation(std::move(entry));
    return {"Create", r, r->sendRequestNativeSync(), false, "/link", "open"};
  }
  Subject linkTemplate() {
    auto r = KMGetShareLinkTemplateRequest::init();
    return {"Template", r, r->sendRequestNativeSync_setExternalSharedLinkTemplate(), true, "/perm1",
            "getexternallinktemplate"};
  }
  Subject interLinkTemplate() {
    auto r = KMGetInterLinkTemplateRequest::init();
    return {"InterLinkTemplate", r, r->sendRequestNativeSync(), true, "/perm1", "getinternallinktemplate"};
  }
  Subject permissionEntries() {
    auto r = KMGetAuthorityRequest::initWithGNS(docid("Alice/Documents"));
    return {"Authority", r, r->sendRequestNativeSync(), true, "/perm1", "get"};
  }
  // A member whose class is another's: its table on a call of the suite's.
  Subject memberTable(const std::string& name, KMRequestMember member) {
    auto r = std::make_shared<KMBaseRequest>();
    KMRequestManager::sharedManager()->addRequest(r);
    Subject s{name, r, fileServiceRequest("/runner", "list"), false, "/runner", "list"};
    s.check = [member](KMBaseRequest& request, const std::optional<ns::Data>& d, const ns::URLResponsePtr& resp,
                       const ns::ErrorPtr& e) {
      request.checkWithTable(KMSharingTables::member(member), d, resp, e, true);
    };
    return s;
  }

  Subject mapSubject(const std::string& name) {
    if (name == "Authority") return authority();
    if (name == "Detail") return detail();
    if (name == "Department") return department();
    if (name == "Create") return create();
    return linkTemplate();
  }
  Subject memberSubject(const std::string& name) {
    if (name == "InterLinkTemplate") return interLinkTemplate();
    if (name == "Authority") return permissionEntries();
    if (name == "VideoOLPlayPort") return memberTable(name, KMRequestMember::VideoOLPlayPort);
    return memberTable(name, KMRequestMember::VideoKMList);
  }
};

inline const std::vector<std::string> kMaps = {"Authority", "Detail", "Department", "Create", "Template"};
inline const std::vector<std::string> kMembers = {"InterLinkTemplate", "Authority", "VideoOLPlayPort", "VideoKMList"};

inline std::string alertOf(const std::string& message) { return "alert:提示|" + message + "|好"; }
inline std::string noticeOf(const std::string& text) { return "notice:" + text + "|哭脸"; }
inline std::string questionOf(const std::string& message) { return "alert:登录失败|" + message + "|否|是"; }
inline const Lines kServerAlert = {alertOf("服务器的原话")};

// What one errcode shows: the same for every map or member but those named.
struct CodeRow {
  long errcode;
  Lines shown;
  std::map<std::string, Lines> by = {};

  const Lines& of(const std::string& subject) const {
    auto it = by.find(subject);
    return it == by.end() ? shown : it->second;
  }
};
