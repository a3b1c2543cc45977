#include "common/transfer/BackupFolderPreparation.h"

#include <memory>
#include <mutex>

#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace BackupFolderPreparation {
namespace {

void noticeLater(DataStoreCore& store, const std::string& key) {
  ns::dispatchAfter(kNoticeDelay, ns::DispatchQueue::main(),
                    [&store, key] { store.createMyDefineViewWithTitle_image(key, kFailFace); });
}

// The sign-out codes of the folder's lookup, carried out as every request's
// check carries them out: the sign-out, then the alert "提示" / "好".
void signOutFor(BackupFolderHost& host, std::int64_t code) {
  auto performer = host.folderPerformer();
  if (!performer) return;
  DataStoreCore& store = host.folderStore();
  auto alert = [&](const char* messageKey) {
    ErrorAlert shown;
    shown.title = store.getLocalizableStringForKey_withTable("提示");
    shown.message = store.getLocalizableStringForKey_withTable(messageKey);
    shown.cancelButtonTitle = store.getLocalizableStringForKey_withTable("好");
    performer->showAlert(shown, nullptr);
  };
  if (code == 401001) {
    // The sign-out is only scheduled: the alert still finds the user signed in.
    performer->handleWithIPDisabled();
    if (performer->sFlagIsLogin()) alert("账户已失效或过期,请重新登录");
    return;
  }
  performer->invalidDeviceAndLogout(code == 401010 ? std::optional<std::string>("erase") : std::nullopt);
  alert(code == 401009 ? "本设备已被当前账号禁用，将退出登录" : "远程擦除数据成功，请重新登录");
}

std::optional<std::string> textOf(const ns::Value& value) {
  return value.isString() ? std::optional<std::string>(value.stringValue()) : std::nullopt;
}

std::optional<std::int64_t> codeOf(const ns::Value& answer) {
  const ns::Value& code = answer["errcode"];
  if (code.isNumber()) return code.integerValue();
  if (code.isString()) {
    try {
      return std::stoll(code.stringValue());
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A completion that can be called from several roads but runs once.
template <class... Args>
std::function<void(Args...)> once(std::function<void(Args...)> block) {
  auto flag = std::make_shared<std::once_flag>();
  return [flag, block = std::move(block)](Args... args) {
    std::call_once(*flag, [&] {
      if (block) block(args...);
    });
  };
}

bool isEmptyID(const std::optional<std::string>& id) { return !id || id->empty(); }

}  // namespace

std::string albumNamePath(const DataStoreCore& store) {
  return store.sPName().value_or("") + "/" + kAlbumFolderName;
}

void switchOn(BackupFolderHost& host, Completion completion) {
  auto done = once<bool, const std::string&>(std::move(completion));
  if (DataStoreCore::freeDiskSpaceInBytes() <= kNeededFreeSpace) {
    host.folderStore().createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新上传", kFailFace);
    done(false, "");
    return;
  }
  BackupFolderHost* h = &host;
  isUserFrozen(host, 1, [h, done](bool frozen) {
    if (frozen) return done(false, "");
    libraryID(*h, 1, [h, done](std::optional<std::string> library) {
      if (isEmptyID(library)) return done(false, "");
      albumFolderID(*h, *library, [h, done](std::optional<std::string> folderID) {
        if (isEmptyID(folderID)) return done(false, "");
        listAlbumFolder(*h, *folderID, [done, folderID](bool ok) { done(ok, *folderID); });
      });
    });
  });
}

void recreate(BackupFolderHost& host, std::function<void(bool ok)> completion) {
  auto done = once<bool>(std::move(completion));
  BackupFolderHost* h = &host;
  auto pauseThenNo = [h, done] {
    h->pauseBackup();
    done(false);
  };
  isUserFrozen(host, 2, [h, done, pauseThenNo](bool frozen) {
    if (frozen) return pauseThenNo();
    libraryID(*h, 2, [h, done, pauseThenNo](std::optional<std::string> library) {
      if (isEmptyID(library)) return pauseThenNo();
      albumFolderID(*h, *library, [h, done, pauseThenNo](std::optional<std::string> folderID) {
        if (isEmptyID(folderID)) return pauseThenNo();
        h->useAlbumFolder(*folderID);
        done(true);
      });
    });
  });
}

void isUserFrozen(BackupFolderHost& host, std::int64_t flag, std::function<void(bool frozen)> completion) {
  DataStoreCore* store = &host.folderStore();
  host.askUserRecord([store, flag, completion](std::optional<ns::Value> record) {
    if (!record || !record->isDictionary()) return completion(true);
    if ((*record)["freezestatus"].boolValue()) {
      noticeLater(*store, flag == 1 ? "无法开启自动备份，您的账号已被冻结" : "您的账号已被冻结");
      return completion(true);
    }
    completion(false);
  });
}

void libraryID(BackupFolderHost& host, std::int64_t flag,
               std::function<void(std::optional<std::string> docID)> completion) {
  DataStoreCore* store = &host.folderStore();
  host.lookUpLibrary(store->sPName().value_or(""), [store, flag, completion](std::optional<ns::Value> answer) {
    if (!answer || !answer->isDictionary()) {
      noticeLater(*store, "无法连接服务器");
      return completion(std::string());
    }
    const auto code = codeOf(*answer);
    if (code == 403024) noticeLater(*store, flag == 1 ? "无法开启自动备份，您的个人文档已被关闭" : "您的个人文档已被关闭");
    if (code == 501002) noticeLater(*store, "当前服务器不支持相册备份");
    completion(textOf((*answer)["docid"]));
  });
}

void albumFolderID(BackupFolderHost& host, const std::string& libraryID,
                   std::function<void(std::optional<std::string> docID)> completion) {
  const std::string namePath = albumNamePath(host.folderStore());
  BackupFolderHost* h = &host;
  host.lookUpAlbum(namePath, [h, libraryID, namePath, completion](std::optional<ns::Value> answer, long status) {
    if (answer && !answer->isDictionary()) answer.reset();
    DataStoreCore& store = h->folderStore();
    // The waits below need the request queue to go on delivering: they run
    // on a queue of their own.
    if (answer && codeOf(*answer) == 404006) {
      ns::DispatchQueue::global()->async([h, libraryID, namePath, completion] {
        completion(makeAlbumFolder(*h, libraryID, namePath));
      });
      return;
    }
    if (!answer || (status != 200 && !answer->dictionary().contains("errmsg"))) {
      noticeLater(store, "无法连接服务器");
      return completion(std::nullopt);
    }
    const ns::Dictionary& entry = answer->dictionary();
    if (entry.contains("errmsg")) {
      const auto code = codeOf(*answer);
      if (code == 403065) {
        noticeLater(store, "无法创建备份目录，您的密级权限不足");
      } else if (code == 401009 || code == 401010 || code == 401001) {
        signOutFor(*h, *code);
      } else {
        noticeLater(store, textOf(entry.get("errmsg")).value_or(""));
      }
      return completion(std::nullopt);
    }
    if (entry.get("size").integerValue() < 0) {
      h->setAlbumFolderDic(entry);
      return completion(textOf(entry.get("docid")));
    }
    // A file holds the folder's name: it is renamed first.
    ns::DispatchQueue::global()->async([h, entry, libraryID, namePath, completion] {
      if (!h->renameAlbumHolder(entry)) return completion(std::nullopt);
      completion(makeAlbumFolder(*h, libraryID, namePath));
    });
  });
}

std::optional<std::string> makeAlbumFolder(BackupFolderHost& host, const std::string& libraryID,
                                           const std::string& namePath) {
  auto answer = host.createAlbum(libraryID, namePath);
  if (!answer || !answer->isDictionary() || answer->dictionary().contains("errmsg") ||
      (*answer)["size"].integerValue() >= 0)
    return std::nullopt;
  host.setAlbumFolderDic(answer->dictionary());
  auto id = textOf((*answer)["docid"]);
  if (isEmptyID(id)) return std::nullopt;
  host.showNewAlbumRow(*id);
  return id;
}

bool isFolderListing(const std::optional<ns::Value>& listing) {
  return listing && listing->isDictionary() && !listing->dictionary().find("errcode") &&
         ((*listing)["files"].isArray() || (*listing)["dirs"].isArray());
}

void listAlbumFolder(BackupFolderHost& host, const std::string& folderID, std::function<void(bool ok)> completion) {
  BackupFolderHost* h = &host;
  host.listAlbum(folderID, [h, completion](bool ok, std::optional<ns::Value> listing) {
    if (ok && !isFolderListing(listing)) {
      ns::Log("album backup folder: its listing answered no listing");
      ok = false;
    }
    if (ok) pickPhotoFrom(*h, listing);
    completion(ok);
  });
}

void pickPhotoFrom(BackupFolderHost& host, const std::optional<ns::Value>& listing) {
  ns::Array found;
  if (listing) {
    const ns::Value& files = (*listing)["files"];
    if (files.isArray()) {
      for (const ns::Value& entry : files.array()) {
        const auto type = host.fileTypeOf(textOf(entry["name"]).value_or(""));
        if (type == "img_normal" || type == "video_normal") found.push_back(entry);
      }
    }
  }
  host.setExistPhotoArr(std::move(found));
}

std::shared_ptr<DocRelation> insertAlbumFolderRow(const std::shared_ptr<DocRelation>& library,
                                                  const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                  const std::string& folderID) {
  if (!library) return nullptr;
  auto root = library->parent();
  auto detail = library->docDetail();
  auto rootDetail = detail ? detail->rootFolderDetail() : nullptr;
  if (!root || root->docID() != std::optional<std::string>("/") || !rootDetail ||
      rootDetail->docType() != std::optional<std::int64_t>(1))
    return nullptr;
  if (!context) return nullptr;
  std::shared_ptr<DocRelation> row;
  context->performBlockAndWait([&] {
    row = std::dynamic_pointer_cast<DocRelation>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocRelation::kEntityName, context));
    auto rowDetail = std::dynamic_pointer_cast<DocDetail>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDetail::kEntityName, context));
    if (!row || !rowDetail) return;
    const ns::Date now = ns::Date::date();
    row->setDocID(folderID);
    rowDetail->setDocName(std::string(kAlbumFolderName));
    rowDetail->setDataSize(-1);
    rowDetail->setClient_mtime(now);
    rowDetail->setModified(now);
    row->setDocDetail(rowDetail);
    row->setParent(library);
  });
  return row;
}

}  // namespace BackupFolderPreparation
