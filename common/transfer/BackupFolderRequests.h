// The backup folder's steps sent with a generation's store, engine and
// requests (the user's record, the path lookup, the folder's creation, its
// listing, the rename): both generations' classes have the same calls, so
// one host serves both. A generation adds the performer of the folder's
// sign-outs and the new folder's row in its documents list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/PathLookupCalls.h"
#include "common/transfer/BackupFolderPreparation.h"
#include "common/transfer/JudgedReading.h"
#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/JSON.h"

template <class Store, class Engine, class UserRequest, class LookupRequest, class CreateRequest, class ListRequest,
          class RenameRequest>
class BackupFolderRequestHost : public BackupFolderHost {
 public:
  DataStoreCore& folderStore() const override { return *Store::sharedInstance(); }
  std::optional<std::string> fileTypeOf(const std::string& name) const override {
    return Store::getFileTypeFromName(name);
  }

  void askUserRecord(std::function<void(std::optional<ns::Value>, bool)> completion) override {
    auto request = UserRequest::init();
    request->setRequestFlag(std::string("userMessage"));
    request->sendAsyncReadingWithCompletion([completion](TransferAnswers::Reading reading) {
      const bool told = reading.checked;
      completion(reading.object ? std::optional<ns::Value>(ns::Value(std::move(*reading.object))) : std::nullopt, told);
    });
  }
  void lookUpAlbum(const std::string& namePath, std::function<void(const RequestOutcome&)> completion) override {
    auto request = LookupRequest::initWithNamePath(namePath);
    request->setNotCheckError(true);
    // Read by the step's row rather than through the lookup's own result,
    // which gives "missing" and "no answer" alike.
    ns::URLRequest built = request->sendRequestNativeAsync();
    built.setTimeoutInterval(PathLookupCalls::kSendTimeout);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt,
        [request, completion](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          completion(RequestOutcome{std::move(data), std::move(response), std::move(error)});
        });
  }
  bool renameAlbumHolder(const ns::Dictionary& fileInfo) override { return renameHolder(fileInfo); }
  BackupFolderPreparation::CreationAnswer createAlbum(const std::string& libraryID) override {
    using BackupFolderPreparation::CreationAnswer;
    auto request = CreateRequest::initWithGNS_folderName(libraryID, BackupFolderPreparation::kAlbumFolderName);
    auto built = request->sendRequestNativeSync();
    if (!built) return CreationAnswer::Failed;
    RequestOutcome outcome = request->sendRequestAndWait(*built);
    const CreationAnswer created = BackupFolderPreparation::judgeCreation(
        this->answerTable().row(TransferAnswers::kAlbumFolderCreation), outcome);
    if (created == CreationAnswer::Failed)
      request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    else if (created == CreationAnswer::Made)
      request->afterSend(ns::Value());
    return created;
  }
  void listAlbum(const std::string& folderID,
                 std::function<void(const BackupFolderPreparation::ListingAnswer&, bool)> completion) override {
    listAlbumWith(this->answerTable().row(TransferAnswers::kAlbumFolderListing), folderID, true,
                  std::move(completion));
  }

  void setAlbumFolderDic(const ns::Dictionary& entry) override { Engine::shareManger()->setFolderDic(entry); }
  void setExistPhotoArr(ns::Array found) override { Engine::shareManger()->setExistPhotoArr(std::move(found)); }
  void pauseBackup() override { Engine::shareManger()->autoSavePause(); }
  BackupKinds kindsBeingSwitchedOn() const override { return Engine::shareManger()->kindsBeingSwitchedOn(); }
  void switchingOnFailed(BackupKinds kinds) override { Engine::shareManger()->switchingOnFailed(kinds); }
  void useAlbumFolder(const std::string& folderID) override {
    Engine::shareManger()->setUploadPathID(folderID);
    Store::sharedInstance()->savePhotoInfoToFile();
  }

  // The folder's listing read by the generation's `row`; mapFailure: a
  // failure the row sends to the check goes through the listing's error
  // mapping. The last flag: the server answered.
  static void listAlbumWith(const TransferAnswers::Row& row, const std::string& folderID, bool mapFailure,
                            std::function<void(const BackupFolderPreparation::ListingAnswer&, bool)> completion) {
    auto request = ListRequest::initWithGNS(folderID);
    auto built = request->sendRequestNativeSync();
    // Nothing was sent: there is nothing to tell of it.
    if (!built) return completion({.checks = true}, true);
    built->setTimeoutInterval(BackupFolderPreparation::kListTimeout);
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::string("OpenCategory"), std::nullopt,
        [request, row = &row, mapFailure, completion](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                      ns::ErrorPtr error) {
          const BackupFolderPreparation::ListingAnswer listing =
              BackupFolderPreparation::readListing(*row, RequestOutcome{data, response, error});
          // An answer the run could not read, or too long to read, came all
          // the same.
          const bool answered = !error || error->domain() != ns::NSURLErrorDomain ||
                                RequestAnswer::isUnreadableAnswerError(error) ||
                                error->code() == ns::NSURLErrorDataLengthExceedsMaximum;
          completion(listing, answered);
          if (mapFailure && listing.checks) request->checkDataException_withResponse_withError(data, response, error);
        });
  }

  // Waits for the rename of the file holding the folder's name; YES only by
  // the rename's own success.
  static bool renameHolder(const ns::Dictionary& fileInfo) {
    const ns::Value& docid = fileInfo.get("docid");
    auto request = RenameRequest::initWithGNS_changeToName_ondup(
        docid.isString() ? docid.stringValue() : std::string(), BackupFolderPreparation::kRenamedFileName, "2");
    request->setOldName(BackupFolderPreparation::kAlbumFolderName);
    auto built = request->getURLRequest();
    if (!built) return false;
    RequestOutcome outcome = request->sendRequestAndWait(*built);
    // The entry is a file (the lookup said so): the examination needs no
    // record of it.
    return request
        ->sendSynchronousRequest_rename_data_error_response_relation(*built, outcome.data, outcome.error,
                                                                     outcome.response, nullptr)
        .renamed;
  }
};
