#include "tests/support/TestCorvane.h"

#include <stdexcept>

#include "tests/support/CorvaneRoutes.h"
#include "tests/support/ServerText.h"

namespace corvane::test {

TestCorvane::TestCorvane(TestCorvaneOptions options)
    : options_(std::move(options)), version_(options_.serverVersion), org_(Organisation::seeded(options_.alicePassword)) {
  auto serverOptions = [&](const char* name, RouteTable routes) {
    TestServerOptions o;
    o.name = name;
    o.https = options_.https;
    o.certificate = options_.certificate;
    o.prefix = options_.prefix;
    o.routes = std::move(routes);
    o.serverVersion = options_.serverVersion;
    o.failTestOnViolation = options_.failTestOnViolation;
    return o;
  };
  korp_ = std::make_unique<TestServer>(serverOptions("korp", korpRoutes()));
  vlsp_ = std::make_unique<TestServer>(serverOptions("vlsp", vlspRoutes()));
  // The services are the version their configuration answer names, also when
  // a test answers it in its own way.
  // The servers themselves, not the pointers that hold them: an answer in
  // flight while the destructor stops the access-control service still
  // reaches both.
  korp_->observeAnswers([korp = korp_.get(), vlsp = vlsp_.get()](const ServerRequest& in, const ServerResponse& out) {
    if (in.resource != "/auth1" || in.apiMethod() != "getconfig" || out.status != 200) return;
    const ns::Value version = text::parseJSON(out.body)["server_version"];
    if (!version.isString()) return;
    korp->setServerVersion(version.string());
    vlsp->setServerVersion(version.string());
  });

  answerConfiguration();
  // The access-control probe is under the prefix; the file service's is the
  // bare "ping".
  auto pong = [](const ServerRequest&, ServerResponse& out) { out.json(ns::Value(ns::Dictionary{})); };
  korp_->on("/ping", "", pong);
  vlsp_->onPath("/ping", "", pong);
  // The sign-in screen of a server from 6.0.7 on asks whether this client
  // may stay; it may.
  korp_->answerJSON("/update", "check", ns::Value(ns::Dictionary{{"result", "ok"}}));
}

TestCorvane::~TestCorvane() {
  // The access-control service's observer reaches the file service, which
  // therefore stops last.
  korp_.reset();
  vlsp_.reset();
}

void TestCorvane::answerConfiguration() {
  korp_->on("/auth1", "getconfig", [this](const ServerRequest&, ServerResponse& out) {
    ns::Dictionary changes;
    {
      std::lock_guard lock(configMutex_);
      changes = configChanges_;
    }
    out.json(ns::Value(serverConfigWith(changes)));
  });
}

void TestCorvane::setServerVersion(std::string version) {
  {
    std::lock_guard lock(configMutex_);
    version_ = version;
  }
  options_.serverVersion = version;
  korp_->setServerVersion(version);
  vlsp_->setServerVersion(version);
  answerConfiguration();
}

ns::Dictionary TestCorvane::serverConfig() const {
  ns::Dictionary d;
  {
    std::lock_guard lock(configMutex_);
    d.set("server_version", version_);
  }
  d.set("https", options_.https);
  d.set("vcode_login_config", ns::Dictionary{{"isenable", false}, {"passwderrcnt", 0}});
  d.set("dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", false},
                                                        {"auth_by_email", false},
                                                        {"auth_by_OTP", false},
                                                        {"auth_by_Ukey", false}});
  d.set("vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 0}, {"send_vcode_by_email", 0}});
  d.set("enable_secret_mode", 0);
  d.set("enable_doc_comment", 1);
  d.set("enable_outlink_watermark", false);
  d.set("extapp", ns::Dictionary{{"enable_dirozorododu", 0}});
  d.set("strong_pwd_length", 8);
  return d;
}

std::string TestCorvane::signIn(const std::string& account) {
  auto user = org_->userByAccount(account);
  if (!user) throw std::out_of_range("no user " + account);
  return org_->signIn(user->id);
}

ns::Dictionary TestCorvane::entryInfo(const OrgEntry& entry) {
  ns::Dictionary d;
  d.set("docid", entry.docid);
  d.set("name", entry.name);
  d.set("rev", entry.rev);
  d.set("size", entry.size());
  d.set("modified", entry.modified);
  d.set("client_mtime", entry.modified);
  d.set("attr", 0);
  d.set("creator", entry.creatorId);
  return d;
}

namespace {

// The signed-in user of a call, or the session error already written.
std::optional<OrgUser> sessionUser(const Organisation& org, const ServerRequest& in, ServerResponse& out) {
  auto user = org.userForToken(in.queryValue("tokenid"));
  if (!user) out.error(401, 401001, "invalid token");
  return user;
}

bool isFolderId(const Organisation& org, const std::string& docid) {
  if (org.library(docid)) return true;
  auto e = org.entry(docid);
  return e && e->isFolder;
}

std::string bodyText(const ServerRequest& in, const char* key) { return in.json[key].stringValue(); }

}  // namespace

void TestCorvane::addEntryResources() {
  Organisation& org = *org_;
  vlsp_->on("/dir", "create", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    const std::string parent = bodyText(in, "docid");
    std::string name = bodyText(in, "name");
    if (!isFolderId(org, parent)) return out.error(404, 404006, "folder not found");
    if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
      return out.error(400, 400002, "invalid name");
    if (org.childNamed(parent, name)) {
      // "ondup" 2 keeps both: the new folder gets a free numbered name.
      if (bodyText(in, "ondup") != "2") return out.error(403, 403039, "name exists");
      const std::string stem = name;
      for (int n = 2; org.childNamed(parent, name); ++n) name = stem + "(" + std::to_string(n) + ")";
    }
    OrgEntry made = org.addFolder(parent, name);
    ns::Dictionary answer{{"docid", made.docid}, {"name", made.name}, {"rev", made.rev},
                          {"modified", made.modified}, {"create_time", made.modified}};
    out.json(ns::Value(answer));
  });
  vlsp_->on("/dir", "list", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    const std::string docid = bodyText(in, "docid");
    if (!isFolderId(org, docid)) return out.error(404, 404006, "folder not found");
    // A folder the user may not display.
    if (!org.holdsPermission(user->id, docid, 1)) return out.error(403, 403002, "no permission");
    ns::Array dirs, files;
    for (const OrgEntry& e : org.children(docid)) (e.isFolder ? dirs : files).push_back(ns::Value(entryInfo(e)));
    out.json(ns::Value(ns::Dictionary{{"dirs", dirs}, {"files", files}}));
  });
  vlsp_->on("/file", "getinfobypath", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    auto e = org.entryAtNamePath(bodyText(in, "namepath"));
    if (!e) return out.error(404, 404006, "path not found");
    out.json(ns::Value(entryInfo(*e)));
  });
  vlsp_->on("/file", "metadata", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    auto e = org.entry(bodyText(in, "docid"));
    if (!e || e->isFolder) return out.error(404, 404006, "file not found");
    ns::Dictionary answer = entryInfo(*e);
    answer.set("needdownloadwatermark", false);
    out.json(ns::Value(answer));
  });
  korp_->on("/entrydoc", "get", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    ns::Array docinfos;
    for (const OrgLibrary& lib : org.librariesOf(user->id)) docinfos.push_back(ns::Value(libraryInfo(lib)));
    out.json(ns::Value(ns::Dictionary{{"docinfos", docinfos}}));
  });
  vlsp_->on("/file", "convertpath", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    auto path = org.namePathOf(bodyText(in, "docid"));
    if (!path) return out.error(404, 404006, "entry not found");
    out.json(ns::Value(ns::Dictionary{{"namepath", *path}}));
  });
  addEntryDetailResources();
}

std::string TestCorvane::libraryKindText(LibraryType type) {
  switch (type) {
    case LibraryType::User:
      return "userdoc";
    case LibraryType::Group:
      return "groupdoc";
    case LibraryType::Custom:
      return "customdoc";
    case LibraryType::Shared:
      return "sharedoc";
    case LibraryType::Archive:
      return "archivedoc";
  }
  return {};
}

ns::Dictionary TestCorvane::libraryInfo(const OrgLibrary& library) {
  return ns::Dictionary{
      {"docid", library.docid}, {"docname", library.name}, {"doctype", libraryKindText(library.type)}, {"size", -1}};
}

void TestCorvane::setFullTextSearchInstalled(bool installed) { fullTextSearch_->store(installed); }

}  // namespace corvane::test
