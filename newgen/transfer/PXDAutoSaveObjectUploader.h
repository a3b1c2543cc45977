// The album backup engine of the new generation: one per process, over the
// engine both generations share (common/transfer/AlbumBackupEngine). It
// reads the camera roll through the photo library, exports each asset (or
// finds the library's own file) before its parts are cut from that file,
// sends the steps through PXDPhotoAutoUploadRequest, and tells the new
// transfer screen's backup header and the new folder lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/transfer/AlbumBackupStoreEngine.h"
#include "platform/foundation/Object.h"

class DocPhotoAutoUpload;
class PXDData;

class PXDAutoSaveObjectUploader : public ns::Object,
                                  public AlbumBackupStoreEngine<PXDData>,
                                  public std::enable_shared_from_this<PXDAutoSaveObjectUploader> {
 public:
  PXDAutoSaveObjectUploader() = default;
  static std::shared_ptr<PXDAutoSaveObjectUploader> shareManger();
  std::string className() const override { return "PXDAutoSaveObjectUploader"; }
  // The change inside one synchronous perform of the document tree's
  // context, then saved there (without a store: the change alone).
  static void changeRecordAndSave(const std::function<void()>& change);

  // "photo", "video" or "isAll": new items become waiting records (stored
  // before the marks move to the time the library was read), the header is
  // told, and the next record is taken. Nothing while both backups are off.
  // Album access nobody has asked for yet is asked for first.
  void checkAlbumForStartBackupType(const std::string& type);

  // Exports the record's asset (or finds the library's own file), then
  // starts it on autoSaveQueue. A record whose asset cannot be read fails.
  void getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record) override;

 protected:
  std::shared_ptr<AlbumBackupEngine> engineSelf() override { return shared_from_this(); }
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rowsOfTemplate(const std::string& name) const override;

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
  std::optional<std::string> assetPartSource(const DocPhotoAutoUpload& record) const override;
  bool cutAssetPart(const DocPhotoAutoUpload& record, std::uint64_t index, std::uint64_t total, std::int64_t size,
                    std::int64_t partSize, const std::string& partFile, ns::ErrorPtr* error,
                    std::optional<ns::FileVersion>* version) override;
  void assetConfirmed() override;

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
};
