#include "newgen/transfer/PXDprepareForAutoSaveTool.h"

#include <memory>
#include <mutex>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDRenameRequest.h"
#include "newgen/store/PXDData.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/RouterObjects.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"

namespace {

constexpr const char* kBackupFailFace = "哭脸";

void backupNoticeLater(const std::string& key) {
  ns::dispatchAfter(PXDprepareForAutoSaveTool::kNoticeDelay, ns::DispatchQueue::main(),
                    [key] { PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, kBackupFailFace); });
}

// The sign-out codes of the folder's lookup, carried out as every request's
// check carries them out: the sign-out, then the alert "提示" / "好".
void backupSignOut(std::int64_t code) {
  auto performer = PXDRequestTableCheck::performer();
  auto store = PXDData::sharedInstance();
  auto alert = [&](const char* messageKey) {
    ErrorAlert shown;
    shown.title = store->getLocalizableStringForKey_withTable("提示");
    shown.message = store->getLocalizableStringForKey_withTable(messageKey);
    shown.cancelButtonTitle = store->getLocalizableStringForKey_withTable("好");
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

std::optional<std::string> backupTextOf(const ns::Value& value) {
  return value.isString() ? std::optional<std::string>(value.stringValue()) : std::nullopt;
}

std::optional<std::int64_t> backupCodeOf(const ns::Value& answer) {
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

std::string albumNamePath() {
  return PXDData::sharedInstance()->sPName().value_or("") + "/" + PXDprepareForAutoSaveTool::kAlbumFolderName;
}

// A completion that can be called from several roads but runs once.
template <class... Args>
std::function<void(Args...)> backupOnce(std::function<void(Args...)> block) {
  auto flag = std::make_shared<std::once_flag>();
  return [flag, block = std::move(block)](Args... args) {
    std::call_once(*flag, [&] {
      if (block) block(args...);
    });
  };
}

bool isEmptyID(const std::optional<std::string>& id) { return !id || id->empty(); }

}  // namespace

void PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(Completion completionHandler) {
  auto done = backupOnce<bool, const std::string&>(std::move(completionHandler));
  if (PXDData::freeDiskSpaceInBytes() <= kNeededFreeSpace) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新上传", kBackupFailFace);
    done(false, "");
    return;
  }
  isUserFrozenWithFlag_completionHandler(1, [done](bool frozen) {
    if (frozen) return done(false, "");
    isMyDocumentFolderExistWithFlag_completionHandler(1, [done](std::optional<std::string> libraryID) {
      if (isEmptyID(libraryID)) return done(false, "");
      CreatMyPhotoAlbumFolderWith_completionHandler(*libraryID, [done](std::optional<std::string> folderID) {
        if (isEmptyID(folderID)) return done(false, "");
        listTargetFolderWithDocid_completionHandler(*folderID, [done, folderID](bool ok) { done(ok, *folderID); });
      });
    });
  });
}

void PXDprepareForAutoSaveTool::isUserFrozenWithFlag_completionHandler(std::int64_t flag,
                                                                       std::function<void(bool frozen)> completion) {
  auto request = PXDGetUserAccountMessageRequest::init();
  request->setRequestFlag(std::string("userMessage"));
  request->sendAsyncRequestWithCompletion([flag, completion](std::optional<ns::Value> record) {
    if (!record || !record->isDictionary()) return completion(true);
    if ((*record)["freezestatus"].boolValue()) {
      backupNoticeLater(flag == 1 ? "无法开启自动备份，您的账号已被冻结" : "您的账号已被冻结");
      return completion(true);
    }
    completion(false);
  });
}

void PXDprepareForAutoSaveTool::isMyDocumentFolderExistWithFlag_completionHandler(
    std::int64_t flag, std::function<void(std::optional<std::string> docID)> completion) {
  auto request = PXDGetInfoByPathRequest::initWithNamePath(PXDData::sharedInstance()->sPName().value_or(""));
  request->setNotCheckError(true);
  request->sendAsyncRequestWithCompletion(
      [flag, completion](std::optional<ns::Value> answer, std::optional<ns::Value>) {
        if (!answer || !answer->isDictionary()) {
          backupNoticeLater("无法连接服务器");
          return completion(std::string());
        }
        const auto code = backupCodeOf(*answer);
        if (code == 403024) backupNoticeLater(flag == 1 ? "无法开启自动备份，您的个人文档已被关闭" : "您的个人文档已被关闭");
        if (code == 501002) backupNoticeLater("当前服务器不支持相册备份");
        completion(backupTextOf((*answer)["docid"]));
      });
}

void PXDprepareForAutoSaveTool::CreatMyPhotoAlbumFolderWith_completionHandler(
    const std::string& libraryID, std::function<void(std::optional<std::string> docID)> completion) {
  const std::string namePath = albumNamePath();
  auto request = PXDGetInfoByPathRequest::initWithNamePath(namePath);
  request->setNotCheckError(true);
  // Read here rather than through the lookup's own result, which gives
  // "missing" and "no answer" alike.
  ns::URLRequest built = request->sendRequestNativeAsync();
  built.setTimeoutInterval(PXDGetInfoByPathRequest::kSendTimeout);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [request, libraryID, namePath, completion](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        const PXDRequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        std::optional<ns::Value> answer = RequestAnswer::parse(outcome.data);
        if (answer && !answer->isDictionary()) answer.reset();
        // The waits below need the request queue to go on delivering: they
        // run on a queue of their own.
        auto createThenAnswer = [libraryID, namePath, completion] {
          ns::DispatchQueue::global()->async([libraryID, namePath, completion] {
            completion(creatNewFolderWithParentDocid_AndRequestPath(libraryID, namePath));
          });
        };
        if (answer && backupCodeOf(*answer) == 404006) return createThenAnswer();
        if (!answer || (outcome.statusCode() != 200 && !answer->dictionary().contains("errmsg"))) {
          backupNoticeLater("无法连接服务器");
          return completion(std::nullopt);
        }
        const ns::Dictionary& entry = answer->dictionary();
        if (entry.contains("errmsg")) {
          const auto code = backupCodeOf(*answer);
          if (code == 403065) {
            backupNoticeLater("无法创建备份目录，您的密级权限不足");
          } else if (code == 401009 || code == 401010 || code == 401001) {
            backupSignOut(*code);
          } else {
            backupNoticeLater(backupTextOf(entry.get("errmsg")).value_or(""));
          }
          return completion(std::nullopt);
        }
        if (entry.get("size").integerValue() < 0) {
          PXDAutoSaveObjectUploader::shareManger()->setFolderDic(entry);
          return completion(backupTextOf(entry.get("docid")));
        }
        // A file holds the folder's name: it is renamed first.
        ns::DispatchQueue::global()->async([entry, libraryID, namePath, completion] {
          if (!renameMyPhotoFileWith(entry)) return completion(std::nullopt);
          completion(creatNewFolderWithParentDocid_AndRequestPath(libraryID, namePath));
        });
      });
}

bool PXDprepareForAutoSaveTool::renameMyPhotoFileWith(const ns::Dictionary& fileInfo) {
  auto request = PXDRenameRequest::initWithGNS_changeToName_ondup(backupTextOf(fileInfo.get("docid")).value_or(""),
                                                                  kRenamedFileName, "2");
  request->setOldName(kAlbumFolderName);
  auto built = request->getURLRequest();
  if (!built) return false;
  PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  // The entry is a file (the lookup said so): the examination needs no record of it.
  return request
      ->sendSynchronousRequest_rename_data_error_response_relation(*built, outcome.data, outcome.error, outcome.response,
                                                                   nullptr)
      .renamed;
}

std::optional<std::string> PXDprepareForAutoSaveTool::creatNewFolderWithParentDocid_AndRequestPath(
    const std::string& libraryID, const std::string& namePath) {
  auto request = PXDCreateFolderRequest::initWithGNS_folderName(libraryID, kAlbumFolderName);
  auto built = request->sendRequestNativeSync();
  if (!built) return std::nullopt;
  PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  if (!outcome.isSuccess()) {
    request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  request->afterSend(ns::Value());
  auto lookup = PXDGetInfoByPathRequest::initWithNamePath(namePath);
  lookup->setNotCheckError(true);
  auto answer = lookup->sendRequestNativeSyncResult();
  if (!answer || !answer->isDictionary() || answer->dictionary().contains("errmsg") ||
      (*answer)["size"].integerValue() >= 0)
    return std::nullopt;
  PXDAutoSaveObjectUploader::shareManger()->setFolderDic(answer->dictionary());
  auto id = backupTextOf((*answer)["docid"]);
  if (isEmptyID(id)) return std::nullopt;
  reloadMyPhotoFolderWithDocid(*id);
  return id;
}

void PXDprepareForAutoSaveTool::reloadMyPhotoFolderWithDocid(const std::string& folderID) {
  ns::dispatchAfter(kNewRowDelay, ns::DispatchQueue::main(), [folderID] {
    auto screen = documentsTabFolderScreen();
    auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(screen);
    auto library = list ? std::dynamic_pointer_cast<DocRelation>(list->parentDocRecord()) : nullptr;
    if (!library) return;
    // Only the personal library's top level shows the folder.
    auto root = library->parent();
    auto detail = library->docDetail();
    auto rootDetail = detail ? detail->rootFolderDetail() : nullptr;
    if (!root || root->docID() != std::optional<std::string>("/") || !rootDetail ||
        rootDetail->docType() != std::optional<std::int64_t>(1))
      return;
    auto context = library->managedObjectContext();
    if (!context) return;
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
    if (!row) return;
    ModuleRouter::sharedInstance().Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(
        ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))},
                       {"DocRelation", routerRecordValue(row)}});
  });
}

void PXDprepareForAutoSaveTool::creatNewFolderCompletion(std::function<void(bool ok)> completion) {
  auto done = backupOnce<bool>(std::move(completion));
  auto pauseThenNo = [done] {
    PXDAutoSaveObjectUploader::shareManger()->autoSavePause();
    done(false);
  };
  isUserFrozenWithFlag_completionHandler(2, [done, pauseThenNo](bool frozen) {
    if (frozen) return pauseThenNo();
    isMyDocumentFolderExistWithFlag_completionHandler(2, [done, pauseThenNo](std::optional<std::string> libraryID) {
      if (isEmptyID(libraryID)) return pauseThenNo();
      CreatMyPhotoAlbumFolderWith_completionHandler(*libraryID, [done, pauseThenNo](std::optional<std::string> folderID) {
        if (isEmptyID(folderID)) return pauseThenNo();
        PXDAutoSaveObjectUploader::shareManger()->setUploadPathID(*folderID);
        PXDData::sharedInstance()->savePhotoInfoToFile();
        done(true);
      });
    });
  });
}

void PXDprepareForAutoSaveTool::listTargetFolderWithDocid_completionHandler(const std::string& folderID,
                                                                            std::function<void(bool ok)> completion) {
  auto request = PXDListRequest::initWithGNS(folderID);
  auto built = request->sendRequestNativeSync();
  if (!built) return completion(false);
  built->setTimeoutInterval(kListTimeout);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("OpenCategory"), std::nullopt,
      [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (PXDRequestOutcome{data, response, error}.isSuccess()) {
          std::optional<ns::Value> listing;
          if (data && !data->empty())
            listing = ns::JSONSerialization::JSONObjectWithData_options_error(
                std::span<const std::uint8_t>(data->data(), data->size()));
          pickPhotoFrom(listing);
          return completion(true);
        }
        completion(false);
        request->checkDataException_withResponse_withError(data, response, error);
      });
}

void PXDprepareForAutoSaveTool::pickPhotoFrom(const std::optional<ns::Value>& listing) {
  ns::Array found;
  if (listing) {
    const ns::Value& files = (*listing)["files"];
    if (files.isArray()) {
      for (const ns::Value& entry : files.array()) {
        const auto type = PXDData::getFileTypeFromName(backupTextOf(entry["name"]).value_or(""));
        if (type == "img_normal" || type == "video_normal") found.push_back(entry);
      }
    }
  }
  PXDAutoSaveObjectUploader::shareManger()->setExistPhotoArr(std::move(found));
}
