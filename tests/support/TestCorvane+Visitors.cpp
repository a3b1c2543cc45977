// The calls behind the internal-link screen's visitors on the access-control
// service: a document's owners, the organisation's departments and users
// level by level and by search, and the internal-link template; and the
// organisation's side of them.
#include <algorithm>

#include "tests/support/TestCorvane.h"

namespace corvane::test {

// ---- the organisation's side

std::optional<OrgDepartment> Organisation::department(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = departments_.find(id);
  if (it == departments_.end()) return std::nullopt;
  return it->second;
}

std::vector<OrgDepartment> Organisation::subDepartments(const std::string& parentId) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<OrgDepartment> found;
  for (const auto& [id, d] : departments_)
    if (d.parentId == parentId) found.push_back(d);
  return found;
}

std::vector<OrgUser> Organisation::usersIn(const std::string& departmentId) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<OrgUser> found;
  for (const auto& [id, u] : users_)
    if (std::find(u.departmentIds.begin(), u.departmentIds.end(), departmentId) != u.departmentIds.end())
      found.push_back(u);
  return found;
}

void Organisation::setDepartmentConfigable(const std::string& id, bool configable) {
  std::lock_guard<std::mutex> lock(mu_);
  departments_.at(id).isConfigable = configable;
}

std::vector<OrgDepartment> Organisation::departmentsMatching(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<OrgDepartment> found;
  if (text.empty()) return found;
  for (const auto& [id, d] : departments_)
    if (d.name.find(text) != std::string::npos) found.push_back(d);
  return found;
}

std::vector<OrgUser> Organisation::usersMatching(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<OrgUser> found;
  if (text.empty()) return found;
  for (const auto& [id, u] : users_)
    if (u.name.find(text) != std::string::npos || u.account.find(text) != std::string::npos) found.push_back(u);
  return found;
}

OrgInternalLinkTemplate Organisation::internalLinkTemplate() const {
  std::lock_guard<std::mutex> lock(mu_);
  return internalLinkTemplate_;
}

void Organisation::setInternalLinkTemplate(OrgInternalLinkTemplate linkTemplate) {
  std::lock_guard<std::mutex> lock(mu_);
  internalLinkTemplate_ = linkTemplate;
}

// ---- the service's side

namespace {

ns::Value departmentRecord(const OrgDepartment& d) {
  return ns::Value(ns::Dictionary{{"depid", d.id}, {"name", d.name}, {"isconfigable", d.isConfigable ? 1 : 0}});
}

}  // namespace

void TestCorvane::answerVisitorCalls() {
  Organisation& org = *org_;
  korp_->on("/owner", "check", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUserOf(org, in, out);
    if (!user) return;
    const std::string docid = in.json["docid"].stringValue();
    if (!org.entry(docid) && !org.library(docid)) return out.error(404, 404006, "entry not found");
    out.json(ns::Value(ns::Dictionary{{"isowner", org.isOwner(user->id, docid)}}));
  });
  korp_->on("/owner", "get", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUserOf(org, in, out)) return;
    const std::string docid = in.json["docid"].stringValue();
    if (!org.entry(docid) && !org.library(docid)) return out.error(404, 404006, "entry not found");
    ns::Array owners;
    for (const OrgOwner& o : org.owners(docid)) {
      auto user = org.userById(o.userid);
      owners.push_back(ns::Value(ns::Dictionary{
          {"userid", o.userid}, {"name", user ? user->name : std::string()}, {"inheritpath", o.inheritpath}}));
    }
    out.json(ns::Value(ns::Dictionary{{"ownerinfos", owners}}));
  });

  korp_->on("/department", "getroots", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUserOf(org, in, out)) return;
    ns::Array deps;
    for (const OrgDepartment& d : org.subDepartments("")) deps.push_back(departmentRecord(d));
    out.json(ns::Value(ns::Dictionary{{"depinfos", deps}}));
  });
  for (const char* method : {"getsubdeps", "getsubusers"}) {
    const bool users = std::string(method) == "getsubusers";
    korp_->on("/department", method, [&org, users](const ServerRequest& in, ServerResponse& out) {
      if (!sessionUserOf(org, in, out)) return;
      const std::string depid = in.json["depid"].stringValue();
      if (!org.department(depid)) return out.error(400, 400000, "unknown department");
      ns::Array found;
      if (users) {
        for (const OrgUser& u : org.usersIn(depid))
          found.push_back(ns::Value(ns::Dictionary{{"userid", u.id}, {"name", u.name}}));
        return out.json(ns::Value(ns::Dictionary{{"userinfos", found}}));
      }
      for (const OrgDepartment& d : org.subDepartments(depid)) found.push_back(departmentRecord(d));
      out.json(ns::Value(ns::Dictionary{{"depinfos", found}}));
    });
  }
  korp_->on("/department", "search", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUserOf(org, in, out)) return;
    if (!in.json["key"].isString()) return out.error(400, 400000, "invalid parameter");
    const std::string key = in.json["key"].string();
    ns::Array deps, users;
    for (const OrgDepartment& d : org.departmentsMatching(key))
      deps.push_back(ns::Value(ns::Dictionary{{"depid", d.id}, {"name", d.name}}));
    for (const OrgUser& u : org.usersMatching(key))
      users.push_back(ns::Value(ns::Dictionary{{"userid", u.id}, {"name", u.name}, {"account", u.account}}));
    out.json(ns::Value(ns::Dictionary{{"depinfos", deps}, {"userinfos", users}}));
  });

  korp_->on("/perm1", "getinternallinktemplate", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUserOf(org, in, out)) return;
    const OrgInternalLinkTemplate t = org.internalLinkTemplate();
    out.json(ns::Value(ns::Dictionary{{"allowexpiredays", static_cast<long long>(t.allowexpiredays)},
                                      {"allowowner", t.allowowner ? 1 : 0},
                                      {"allowperm", static_cast<long long>(t.allowperm)},
                                      {"defaultowner", t.defaultowner ? 1 : 0},
                                      {"defaultperm", static_cast<long long>(t.defaultperm)},
                                      {"limitexpiredays", t.limitexpiredays ? 1 : 0}}));
  });
  korp_->on("/perm1", "getexternallinktemplate", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUserOf(org, in, out)) return;
    const OrgLinkTemplate t = org.linkTemplate();
    out.json(ns::Value(ns::Dictionary{{"allowperm", static_cast<long long>(t.allowperm)},
                                      {"defaultperm", static_cast<long long>(t.defaultperm)},
                                      {"limitexpiredays", t.limitexpiredays},
                                      {"allowexpiredays", static_cast<long long>(t.allowexpiredays)},
                                      {"limitaccesstimes", t.limitaccesstimes},
                                      {"allowaccesstimes", static_cast<long long>(t.allowaccesstimes)},
                                      {"accesspassword", t.accesspassword}}));
  });
}

}  // namespace corvane::test
