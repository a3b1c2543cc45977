// Saving a picture of the tree into the device's photo album, as both data
// stores do it: from the cached copy when it is current, otherwise after the
// server's permission check and metadata, by a download queued for saving
// that jumps the queue and lands in the album when it finishes. The album
// takes a picture only while more than 100 MiB are free. Each store says
// through its AlbumSavingHands how its requests, screens and paths are
// reached.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocDownload;
class DocRelation;
class SingleAlertViewCore;
struct RequestOutcome;
namespace cd {
class ManagedObjectContext;
}

namespace TransferAnswers {
struct Table;
}

class AlbumSavingHands {
 public:
  virtual ~AlbumSavingHands() = default;

  virtual DataStoreCore& store() = 0;
  virtual std::shared_ptr<cd::ManagedObjectContext> treeContext() = 0;
  // The store's cache paths: a record's file URL text (handle type 2
  // reading) and the removal of its file.
  virtual std::optional<std::string> absolutePath(const std::optional<std::string>& relativePath,
                                                  std::int64_t handleType) = 0;
  virtual void deleteCachedFile(const std::optional<std::string>& relativePath) = 0;
  // saveDownloadFileToCoreData and startDownloadKMData.
  virtual void saveDownloads() = 0;
  virtual void startDownload() = 0;
  // The transfer tab's badge, and the download list's record in flight.
  virtual void showTransferFlag() = 0;
  virtual std::shared_ptr<DocDownload> fileDownloading() = 0;
  // pauseDownloading:withDownloading:todocDownload:withNeedRemoveRightView:
  // with the waiting state and NO.
  virtual void handOver(const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target) = 0;
  // The server probe without a block or notice.
  virtual void probeServer() = 0;
  virtual std::shared_ptr<SingleAlertViewCore> alertView() = 0;

  // The permission check of the download bit for the entry, for the purpose
  // "downloadForSaveImage", sent without waiting; `answer` gets the outcome
  // and, for a failure, the check request's own report.
  using PermissionAnswer = std::function<void(const RequestOutcome& outcome, const std::function<void()>& report)>;
  // The generation's judge of answers, whose row reads the permission.
  virtual const TransferAnswers::Table& answers() = 0;
  virtual void checkDownloadPermission(const std::shared_ptr<DocRelation>& relation, PermissionAnswer answer) = 0;
  // getObjectMetadataMessage:WithRequestFlag:withFileName: with
  // "downloadForSaveImage" (waited for, 7 seconds).
  virtual std::optional<ns::Dictionary> metadata(const std::string& docID, const std::optional<std::string>& docName) = 0;
  // Whether the picture may be saved or downloaded at its size: the new
  // store asks isDiskEnough: (which tells the user), the old one asks
  // nothing before the album's own floor.
  virtual bool hasRoomFor(std::int64_t dataSize) = 0;
};

namespace AlbumSaving {

inline constexpr const char* kSaveImageHandle = "downloadForSaveImage";
// The album takes a picture only with more free bytes than this.
inline constexpr std::int64_t kAlbumReserve = 104857600;

// saveImageByLoad: (main thread). The hands live as long as the process.
void saveImageByLoad(AlbumSavingHands& hands, const std::shared_ptr<DocRelation>& relation);
// loadFileAndSaveData:buttonIndex:updateDic:isSetWifiPromptAppearedFlag:isLoadSingle:handleType:
void loadFileAndSaveData(AlbumSavingHands& hands, const std::shared_ptr<DocRelation>& relation,
                         std::int64_t buttonIndex, const ns::Dictionary& updateDic, bool isSetWifiPromptAppearedFlag,
                         bool isLoadSingle, const std::string& handleType);
// saveImageForAlbum:isNeedLoad:
void saveImageForAlbum(AlbumSavingHands& hands, const std::shared_ptr<DocRelation>& relation, bool isNeedLoad);
// image:didFinishSavingWithError:contextInfo: (and the album's own
// completion): the outcome toast 0.4 s later on the main queue.
void showSaveOutcomeLater(AlbumSavingHands& hands, const ns::ErrorPtr& error);

}  // namespace AlbumSaving
