// The old generation's album backup engine: one per process, over the
// engine both generations share (common/transfer/AlbumBackupEngine). It
// reads the camera roll through the asset library (records keep the
// asset's "assets-library" URL and its default representation's name and
// size), reads each part's bytes from the representation at its offset,
// sends the steps through KMPhotoAutoUploadRequest, and tells the old
// upload list's backup header and the old folder lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/AlbumBackupStoreEngine.h"

class DocPhotoAutoUpload;
class KMData;
namespace ph {
class AssetRepresentation;
class AssetsLibrary;
}  // namespace ph

class KMAutoSaveObjectUploader : public AlbumBackupStoreEngine<KMData>,
                                 public std::enable_shared_from_this<KMAutoSaveObjectUploader> {
 public:
  KMAutoSaveObjectUploader() = default;
  static std::shared_ptr<KMAutoSaveObjectUploader> shareManger();
  // The change inside one perform-and-wait of the old tree's context, then
  // saved there (without a store: the change alone).
  static void changeRecordAndSave(const std::function<void()>& change);

  // "photo", "video" or "isAll": the saved photos are enumerated through a
  // new asset library (its answers come on the main queue); at the end of
  // the group the shared scan makes the records, moves the marks, tells the
  // header and takes the next record. Nothing while both backups are off;
  // a library that refuses logs "访问失败" and changes nothing.
  void checkAlbumForStartBackupType(const std::string& type);

  // The record's asset again by its URL through a new asset library: gone
  // (no representation URL) fails the record and takes the next; found
  // starts it with its representation on autoSaveQueue; a library failure
  // shows its description and ends the road (the next trigger takes again).
  void getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record) override;
  void startUploadWith_andRepresentation(const std::shared_ptr<DocPhotoAutoUpload>& record,
                                         const std::shared_ptr<ph::AssetRepresentation>& representation);

  // The representation of the asset in flight and the library it was read
  // through (each replaced by the next asset).
  std::shared_ptr<ph::AssetRepresentation> representation() const;
  void setRepresentation(std::shared_ptr<ph::AssetRepresentation> representation);
  std::shared_ptr<ph::AssetsLibrary> assetLibrary() const;

 protected:
  std::shared_ptr<AlbumBackupEngine> engineSelf() override { return shared_from_this(); }
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rowsOfTemplate(const std::string& name) const override;
  ph::Asset assetAsRecorded(const ph::Asset& asset) const override;
  bool recordsKeepFileSize() const override { return true; }

  void headerStatus(std::int64_t code) override;
  void headerShowPaused() override;
  void headerBytes(std::int64_t sent, std::int64_t total, std::int64_t code, std::optional<TransferRun> run) override;
  void headerAfterScan() override;
  void countWhatIsLeft() override;
  void showTransferMarks() override;
  void showBackupSwitches() override;

  std::size_t transferStackDepth() const override;
  bool addRowInDocumentsFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) override;
  void addRowInTransferFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) override;
  bool putInDocumentTree(const std::shared_ptr<DocPhotoAutoUpload>& record) override;

  std::string partFolder() const override;
  std::int64_t assetSizeOf(const DocPhotoAutoUpload& record) const override;
  bool cutAssetPart(const DocPhotoAutoUpload& record, std::uint64_t index, std::uint64_t total, std::int64_t size,
                    std::int64_t partSize, const std::string& partFile, ns::ErrorPtr* error,
                    std::optional<ns::FileVersion>* version) override;
  std::optional<std::string> assetPartSource(const DocPhotoAutoUpload& record) const override;

  std::optional<ns::Dictionary> sendPartSizeStep() override;
  std::optional<ns::Dictionary> sendOpeningStep(std::optional<ns::Data> body) override;
  ns::Dictionary sendPartStep(const ns::Dictionary& body) override;
  void startPartTransfer(const ns::Dictionary& answer, const std::string& partFile) override;
  void holdPartTransfer(const std::shared_ptr<ns::URLSessionTask>& task) override;
  void openPartSession() override;
  ns::Data sendCompletionStep(const ns::Dictionary& body) override;
  bool sendJoinStep(const ns::Dictionary& request, const ns::Data& body) override;
  std::optional<ns::Dictionary> sendEndStep(const ns::Dictionary& body) override;
  const TransferAnswers::Table& backupAnswerTable() const override;

 private:
  mutable std::mutex libraryMutex_;
  std::shared_ptr<ph::AssetRepresentation> representation_;
  std::shared_ptr<ph::AssetsLibrary> assetLibrary_;
};
