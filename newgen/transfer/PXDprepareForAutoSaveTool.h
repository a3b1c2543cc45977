// The step that finds the album backup's folder before backup is switched
// on.
#pragma once

#include <functional>
#include <string>

class PXDprepareForAutoSaveTool {
 public:
  // Answers (success, the backup folder's document id) exactly once; a
  // failure answers NO and the empty text.
  using Completion = std::function<void(bool success, const std::string& docID)>;
  static void AlbumDocIDForPhotoAutoSaveCompletionHandler(Completion completionHandler);
};
