// The old generation's photo backup: one engine that finds the camera roll's
// photos and videos newer than its cut-offs and queues a backup record for
// each, over the scan both generations share (common/transfer/
// AlbumBackupScan). The cut-offs, the pause mark and the backup folder are
// the user's photo-backup state, which the old store reads and writes; the
// asset in flight is the shared road (common/transfer/AlbumBackupRoad).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/AlbumBackupRoad.h"
#include "common/transfer/AlbumBackupState.h"

class DocPhotoAutoUpload;

class KMAutoSaveObjectUploader : public AlbumBackupState, public AlbumBackupRoad {
 public:
  static std::shared_ptr<KMAutoSaveObjectUploader> shareManger();

  // "photo", "video" or "isAll" (each kind whose backup is on): adds a
  // waiting backup record for every new asset of the kinds that has none
  // yet, stores them, then moves a kind's cut-off to when the library was
  // read and saves the backup state. Nothing while both backups are off;
  // nothing is read without access to the photos.
  void checkAlbumForStartBackupType(const std::string& type);
  // Signed in: the backup is marked paused, its state saved and the row in
  // flight paused; signed out, nothing.
  void autoSavePause();
  // The backup row in flight (of the backups that are on), or null.
  std::shared_ptr<DocPhotoAutoUpload> getIsUploading() const;
  // Before a sign-out each kind's cut-off that is set moves to the newest
  // confirmed backup of that kind (else just before its oldest row), so
  // the next sign-in takes again what was not confirmed; the state is
  // saved.
  void changeFinishTimeWhenLogout();
};
