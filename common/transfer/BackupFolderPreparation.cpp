#include "common/transfer/BackupFolderPreparation.h"

#include <memory>
#include <mutex>
#include <utility>

#include "common/errors/ErrorMapping.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/UploadParts.h"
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
  BackupFolderHost* h = &host;
  const BackupKinds switching = host.kindsBeingSwitchedOn();
  auto done = once<bool, const std::string&>(
      Completion([h, switching, completion = std::move(completion)](bool success, const std::string& docID) {
        if (!success) h->switchingOnFailed(switching);
        if (completion) completion(success, docID);
      }));
  if (DataStoreCore::freeDiskSpaceInBytes() <= kNeededFreeSpace) {
    host.folderStore().createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新上传", kFailFace);
    done(false, "");
    return;
  }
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
  host.askUserRecord([store, flag, completion](std::optional<ns::Value> record, bool told) {
    if (!record || !record->isDictionary()) {
      // An answer that is no record (a 200 with no body) the record's check
      // leaves untold: the road stops, and the person hears it.
      if (!told) noticeLater(*store, AlbumBackupErrors::kBackupFailedText);
      return completion(true);
    }
    if ((*record)["freezestatus"].boolValue()) {
      noticeLater(*store, flag == 1 ? "无法开启自动备份，您的账号已被冻结" : "您的账号已被冻结");
      return completion(true);
    }
    completion(false);
  });
}

namespace {

// A refusal without a text of its own here: the server's message, or the
// backup's own failure text when it gave none (it answered: never the
// failed connection's text).
void noticeRefusal(DataStoreCore& store, const std::optional<ns::Value>& answer) {
  std::optional<std::string> message;
  if (answer && answer->isDictionary()) message = textOf((*answer)["errmsg"]);
  noticeLater(store, message && !message->empty() ? *message : AlbumBackupErrors::kBackupFailedText);
}

using LookedUp = std::function<void(std::optional<ns::Value>, FolderAnswer)>;

// The lookup read by its row, tried again while it answers without proof;
// the completion gets the last answer.
void lookUpJudged(BackupFolderHost& host, const std::string& namePath, std::string_view rowName, int tried,
                  LookedUp completion) {
  BackupFolderHost* h = &host;
  const TransferAnswers::Row* row = &host.answerTable().row(rowName);
  host.lookUpAlbum(namePath, [h, namePath, row, tried, completion](const RequestOutcome& outcome) {
    JudgedLookup judged = judgeLookup(*row, outcome);
    if (judged.judged == FolderAnswer::Unproven && StepRetries::triesAgain(tried + 1, row->tries)) {
      ns::Log("album backup folder: the lookup answered no entry; it is asked again");
      ns::dispatchAfter(StepRetries::delayAfter(tried + 1), ns::DispatchQueue::global(), [h, namePath, row, tried, completion] {
        lookUpJudged(*h, namePath, row->request, tried + 1, completion);
      });
      return;
    }
    completion(std::move(judged.answer), judged.judged);
  });
}

// The backup folder's lookup, waited for (on a queue of its own, never the
// request queue).
std::pair<std::optional<ns::Value>, FolderAnswer> lookUpJudgedNow(BackupFolderHost& host, const std::string& namePath) {
  struct Wait {
    std::mutex m;
    std::optional<ns::Value> answer;
    FolderAnswer judged = FolderAnswer::NoAnswer;
    ns::Semaphore done;
  };
  auto wait = std::make_shared<Wait>();
  lookUpJudged(host, namePath, TransferAnswers::kAlbumFolderLookup, 0,
               [wait](std::optional<ns::Value> answer, FolderAnswer judged) {
                 {
                   std::lock_guard lock(wait->m);
                   wait->answer = std::move(answer);
                   wait->judged = judged;
                 }
                 wait->done.signal();
               });
  wait->done.wait();
  std::lock_guard lock(wait->m);
  return {wait->answer, wait->judged};
}

}  // namespace

JudgedLookup judgeLookup(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  // Nothing goes to a check: every error comes back here.
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, nullptr);
  std::optional<ns::Value> answer = TransferAnswers::answerOf(reading);
  if (reading.succeeded()) return {FolderAnswer::Entry, std::move(answer)};
  if (reading.handedOn) {
    const FolderAnswer judged = codeOf(*answer) == 404006 ? FolderAnswer::Missing : FolderAnswer::Refused;
    return {judged, std::move(answer)};
  }
  if (reading.verdict == TransferAnswers::Verdict::Unproven) return {FolderAnswer::Unproven, std::nullopt};
  // No answer, or a gateway's page in place of the server: it was not
  // reached.
  return {FolderAnswer::NoAnswer, std::nullopt};
}

CreationAnswer judgeCreation(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  switch (TransferAnswers::judge(row, outcome)) {
    case TransferAnswers::Verdict::Success: return CreationAnswer::Made;
    case TransferAnswers::Verdict::Unproven: return CreationAnswer::Unproven;
    case TransferAnswers::Verdict::Refused:
    case TransferAnswers::Verdict::NoAnswer: break;
  }
  return CreationAnswer::Failed;
}

ListingAnswer readListing(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  ListingAnswer listing;
  const TransferAnswers::Reading reading =
      TransferAnswers::read(row, outcome, [&listing](const RequestOutcome&) { listing.checks = true; });
  listing.ok = reading.succeeded();
  listing.handedOn = reading.handedOn;
  // A failure's object only gives the message told.
  if (auto object = reading.object ? reading.object : RequestAnswer::dictionary(outcome.data))
    listing.body = ns::Value(std::move(*object));
  return listing;
}

int folderStepTries() { return UploadParts::kJoinAttempts; }

void libraryID(BackupFolderHost& host, std::int64_t flag,
               std::function<void(std::optional<std::string> docID)> completion) {
  DataStoreCore* store = &host.folderStore();
  lookUpJudged(host, store->sPName().value_or(""), TransferAnswers::kAlbumLibraryLookup, 0,
               [store, flag, completion](std::optional<ns::Value> answer, FolderAnswer judged) {
                 switch (judged) {
                   case FolderAnswer::Entry: return completion(textOf((*answer)["docid"]));
                   case FolderAnswer::NoAnswer:
                   case FolderAnswer::Missing:
                     noticeLater(*store, "无法连接服务器");
                     return completion(std::string());
                   case FolderAnswer::Unproven:
                     noticeLater(*store, AlbumBackupErrors::kBackupFailedText);
                     return completion(std::string());
                   case FolderAnswer::Refused: break;
                 }
                 const auto code = codeOf(*answer);
                 if (code == 403024) {
                   noticeLater(*store, flag == 1 ? "无法开启自动备份，您的个人文档已被关闭" : "您的个人文档已被关闭");
                 } else if (code == 501002) {
                   noticeLater(*store, "当前服务器不支持相册备份");
                 } else {
                   noticeRefusal(*store, answer);
                 }
                 completion(std::string());
               });
}

void albumFolderID(BackupFolderHost& host, const std::string& libraryID,
                   std::function<void(std::optional<std::string> docID)> completion) {
  const std::string namePath = albumNamePath(host.folderStore());
  BackupFolderHost* h = &host;
  lookUpJudged(host, namePath, TransferAnswers::kAlbumFolderLookup, 0,
               [h, libraryID, namePath, completion](std::optional<ns::Value> answer, FolderAnswer judged) {
    DataStoreCore& store = h->folderStore();
    switch (judged) {
      case FolderAnswer::Missing:
        // The waits below need the request queue to go on delivering: they
        // run on a queue of their own.
        ns::DispatchQueue::global()->async([h, libraryID, namePath, completion] {
          completion(makeAlbumFolder(*h, libraryID, namePath));
        });
        return;
      case FolderAnswer::NoAnswer:
        noticeLater(store, "无法连接服务器");
        return completion(std::nullopt);
      case FolderAnswer::Unproven:
        noticeLater(store, AlbumBackupErrors::kBackupFailedText);
        return completion(std::nullopt);
      case FolderAnswer::Refused: {
        const auto code = codeOf(*answer);
        if (code == 403065) {
          noticeLater(store, "无法创建备份目录，您的密级权限不足");
        } else if (code == 401009 || code == 401010 || code == 401001) {
          signOutFor(*h, *code);
        } else {
          noticeRefusal(store, answer);
        }
        return completion(std::nullopt);
      }
      case FolderAnswer::Entry: break;
    }
    const ns::Dictionary& entry = answer->dictionary();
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
  DataStoreCore& store = host.folderStore();
  const int tries = host.answerTable().row(TransferAnswers::kAlbumFolderCreation).tries;
  for (int tried = 0;;) {
    if (host.createAlbum(libraryID) == CreationAnswer::Failed) return std::nullopt;
    // An answer that proves nothing may still have made the folder: it is
    // looked up before any second creation, which would make a numbered
    // folder beside it.
    auto [answer, found] = lookUpJudgedNow(host, namePath);
    if (found == FolderAnswer::Entry && (*answer)["size"].integerValue() < 0) {
      host.setAlbumFolderDic(answer->dictionary());
      auto id = textOf((*answer)["docid"]);
      host.showNewAlbumRow(*id);
      return id;
    }
    if (found == FolderAnswer::NoAnswer) {
      noticeLater(store, "无法连接服务器");
      return std::nullopt;
    }
    if (found == FolderAnswer::Refused) {
      noticeRefusal(store, answer);
      return std::nullopt;
    }
    ++tried;
    if (!StepRetries::triesAgain(tried, tries)) {
      noticeLater(store, AlbumBackupErrors::kBackupFailedText);
      return std::nullopt;
    }
    ns::Log("album backup folder: its creation left no folder; it is made again");
    ns::Semaphore().wait(StepRetries::delayAfter(tried));
  }
}

void listAlbumFolder(BackupFolderHost& host, const std::string& folderID, std::function<void(bool ok)> completion) {
  BackupFolderHost* h = &host;
  host.listAlbum(folderID, [h, completion](const ListingAnswer& listing, bool answered) {
    // The switch goes off again: the person hears why, by the backup's own
    // words for a server it could not reach.
    if (!answered) noticeLater(h->folderStore(), "无法连接服务器");
    if (listing.ok) {
      pickPhotoFrom(*h, listing.body);
      return completion(true);
    }
    if (!listing.checks) {
      // The switch goes off again: the person hears why.
      ns::Log("album backup folder: its listing answered no listing");
      noticeRefusal(h->folderStore(), listing.body);
    }
    completion(false);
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
