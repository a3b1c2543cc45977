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
    o.keepsConnections = options_.keepsConnections;
    o.address = options_.address;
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
  // The access-control service's observer reaches the file service, whose
  // steps sign requests of the storage service: they stop in this order.
  korp_.reset();
  vlsp_.reset();
  storage_.reset();
  stream_.reset();
  streamTls_.reset();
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
  // The classification levels' names and numbers.
  d.set("csf_level_enum", ns::Dictionary{{"非密", 5}, {"内部", 6}, {"秘密", 7}, {"机密", 8}});
  d.set("enable_outlink_watermark", false);
  d.set("extapp", ns::Dictionary{{"enable_dirozorododu", org_->extAppAddress() ? 1 : 0}});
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

struct LibraryView {
  int doctype = 0;
  std::string name;
  std::string typeName;
};

// The library's own view when it names one, else the standard group of its
// type and owner.
LibraryView libraryViewFor(const OrgLibrary& lib, const std::string& userId) {
  if (lib.viewDoctype) return {*lib.viewDoctype, lib.viewName, lib.viewDoctypeName};
  const bool own = lib.ownerId == userId;
  switch (lib.type) {
    case LibraryType::User: return own ? LibraryView{10, "个人文档", "个人文档"} : LibraryView{11, "共享文档", "个人文档"};
    case LibraryType::Group:
      return own ? LibraryView{20, "个人群组文档", "群组文档"} : LibraryView{21, "共享群组文档", "群组文档"};
    case LibraryType::Custom: return {30, "文档库", "文档库"};
    case LibraryType::Shared: return {11, "共享文档", "共享文档"};
    case LibraryType::Archive: return {40, "归档库", "归档库"};
  }
  return {};
}

bool isFolderId(const Organisation& org, const std::string& docid) {
  if (org.library(docid)) return true;
  auto e = org.entry(docid);
  return e && e->isFolder;
}

std::string bodyText(const ServerRequest& in, const char* key) { return in.json[key].stringValue(); }

// Permission bits of an entry.
constexpr int kCreateBit = 8;
constexpr int kDeleteBit = 32;
constexpr int kCopyBit = 64;

// Why a replace or merge cannot be done, as the error answer says it.
struct Refusal {
  int status;
  long errcode;
  std::string message;
  std::string causemsg = {};
};

// What stops `source` from replacing (a file) or merging into (a folder) the
// same-name `target`: another kind, a same-name file someone else holds
// locked (named in "causemsg"), no right to change the same-name entry.
std::optional<Refusal> replaceRefusal(const Organisation& org, const OrgUser& user, const OrgEntry& source,
                                      const OrgEntry& target, bool isMove) {
  if (source.isFolder != target.isFolder) return Refusal{403, 403041, "same name, another type"};
  if (!source.isFolder) {
    auto locker = org.lockHolder(target.docid);
    if (locker && *locker != user.id) {
      return Refusal{403, isMove ? 403175 : 403031, "same-name file locked", "file " + target.docid + " locked"};
    }
  }
  if (!org.holdsPermission(user.id, target.docid, TestCorvane::kModifyBit)) return Refusal{403, 403040, "no right to change"};
  if (!source.isFolder) return std::nullopt;
  for (const OrgEntry& child : org.children(source.docid)) {
    auto same = org.childNamed(target.docid, child.name);
    if (!same) continue;
    if (auto refusal = replaceRefusal(org, user, child, *same, isMove)) return refusal;
  }
  return std::nullopt;
}

// Puts `source` into the folder, replacing a same-name file or merging into
// a same-name folder. Returns the entry at the destination.
std::optional<OrgEntry> placeInto(Organisation& org, const OrgEntry& source, const std::string& destParent,
                                  bool isMove) {
  auto same = org.childNamed(destParent, source.name);
  if (same && source.isFolder) {
    for (const OrgEntry& child : org.children(source.docid)) placeInto(org, child, same->docid, isMove);
    if (isMove) org.remove(source.docid);
    return org.entry(same->docid);
  }
  if (same) org.remove(same->docid);
  return isMove ? org.moveEntry(source.docid, destParent, source.name)
                : org.copyEntry(source.docid, destParent, source.name);
}

// "/dir" "move" and "copy": the entry "docid" into the folder "destparent"
// by the same-name rule "ondup".
void moveOrCopy(Organisation& org, const ServerRequest& in, ServerResponse& out, bool isMove) {
  auto user = sessionUser(org, in, out);
  if (!user) return;
  auto source = org.entry(bodyText(in, "docid"));
  if (!source) return out.error(404, 404006, "entry not found");
  const std::string dest = bodyText(in, "destparent");
  if (!isFolderId(org, dest)) return out.error(404, 404013, "destination not found");
  const std::string ondup = bodyText(in, "ondup");
  if (ondup != "1" && ondup != "2" && ondup != "3") return out.error(400, 400002, "invalid ondup");
  if (dest == source->docid || dest.rfind(source->docid + "/", 0) == 0)
    return out.error(400, 400002, "destination inside the entry");
  if (!org.holdsPermission(user->id, source->docid, isMove ? kCopyBit | kDeleteBit : kCopyBit))
    return out.error(403, 403002, "no permission");
  if (!org.holdsPermission(user->id, dest, kCreateBit)) return out.error(403, 403056, "no create permission");
  if (isMove && org.lockedByOther(source->docid, user->id)) return out.error(403, 403031, "locked");

  auto same = org.childNamed(dest, source->name);
  std::optional<OrgEntry> placed;
  if (!same) {
    placed = isMove ? org.moveEntry(source->docid, dest, source->name)
                    : org.copyEntry(source->docid, dest, source->name);
  } else if (ondup == "1") {
    return out.error(403, same->isFolder == source->isFolder ? 403039 : 403041, "name exists");
  } else if (ondup == "2") {
    const std::string name = org.freeName(dest, source->name, source->isFolder);
    placed = isMove ? org.moveEntry(source->docid, dest, name) : org.copyEntry(source->docid, dest, name);
  } else {
    if (auto refusal = replaceRefusal(org, *user, *source, *same, isMove))
      return out.error(refusal->status, refusal->errcode, refusal->message, {}, refusal->causemsg);
    placed = placeInto(org, *source, dest, isMove);
  }
  if (!placed) return out.error(404, 404006, "entry not found");
  out.json(ns::Value(TestCorvane::entryInfo(*placed)));
}

}  // namespace

void TestCorvane::setEmptyFolderListing(EmptyFolderListing answer) { emptyFolderListing_->store(answer); }

void TestCorvane::addEntryResources() {
  Organisation& org = *org_;
  addFavoriteResources();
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
  vlsp_->on("/dir", "list", [&org, empty = emptyFolderListing_](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    const std::string docid = bodyText(in, "docid");
    if (!isFolderId(org, docid)) return out.error(404, 404006, "folder not found");
    // A folder the user may not display.
    if (!org.holdsPermission(user->id, docid, 1)) return out.error(403, 403002, "no permission");
    ns::Array dirs, files;
    for (const OrgEntry& e : org.children(docid)) (e.isFolder ? dirs : files).push_back(ns::Value(entryInfo(e)));
    if (dirs.empty() && files.empty() && empty->load() == EmptyFolderListing::NoBody) return;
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
    answer.set("needdownloadwatermark", e->needDownloadWatermark);
    out.json(ns::Value(answer));
  });
  korp_->on("/entrydoc", "get", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    ns::Array docinfos;
    for (const OrgLibrary& lib : org.librariesOf(user->id)) {
      ns::Dictionary info = libraryInfo(lib);
      // The group of the top level the library is shown in.
      const LibraryView view = libraryViewFor(lib, user->id);
      info.set("view_doctype", view.doctype);
      info.set("view_name", view.name);
      info.set("view_doctypename", view.typeName);
      docinfos.push_back(ns::Value(info));
    }
    out.json(ns::Value(ns::Dictionary{{"docinfos", docinfos}}));
  });
  vlsp_->on("/file", "convertpath", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(org, in, out)) return;
    auto path = org.namePathOf(bodyText(in, "docid"));
    if (!path) return out.error(404, 404006, "entry not found");
    out.json(ns::Value(ns::Dictionary{{"namepath", *path}}));
  });
  vlsp_->on("/dir", "move", [&org](const ServerRequest& in, ServerResponse& out) { moveOrCopy(org, in, out, true); });
  vlsp_->on("/dir", "copy", [&org](const ServerRequest& in, ServerResponse& out) { moveOrCopy(org, in, out, false); });
  vlsp_->on("/file", "rename", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    auto e = org.entry(bodyText(in, "docid"));
    if (!e) return out.error(404, 404006, "entry not found");
    std::string name = bodyText(in, "name");
    if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
      return out.error(400, 400012, "invalid name");
    if (!org.holdsPermission(user->id, e->docid, kModifyBit)) return out.error(403, 403002, "no permission");
    if (org.lockedByOther(e->docid, user->id)) return out.error(403, 403031, "locked");
    if (name == e->name) return out.error(403, 403040, "same name");
    if (auto same = org.childNamed(e->parentDocid, name)) {
      // "ondup" 2 keeps both: the entry gets a free numbered name.
      if (bodyText(in, "ondup") != "2") return out.error(403, same->isFolder == e->isFolder ? 403039 : 403041, "name exists");
      name = org.freeName(e->parentDocid, name, e->isFolder);
    }
    auto renamed = org.renameEntry(e->docid, name);
    out.json(ns::Value(entryInfo(*renamed)));
  });
  vlsp_->on("/file", "delete", [this, &org](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(org, in, out);
    if (!user) return;
    auto e = org.entry(bodyText(in, "docid"));
    if (!e) return out.error(404, 404006, "entry not found");
    if (!org.holdsPermission(user->id, e->docid, kDeleteBit)) return out.error(403, 403002, "no permission");
    if (org.lockedByOther(e->docid, user->id)) return out.error(403, 403031, "locked");
    const std::string docid = e->docid;
    org.remove(docid);
    forgetUploadedContentOf(docid);
    out.json(ns::Value(ns::Dictionary{}));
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
