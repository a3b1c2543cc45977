// The old album backup's folder preparation, in its least form: the photo
// map's re-creation of a backup folder that is gone.
#pragma once

#include <functional>

class prepareForAutoSaveTool {
 public:
  // Makes the backup folder again; the completion (called once) says
  // whether it was made. Without the folder's lookups the folder cannot be
  // made: the backup pauses, and the completion hears NO.
  static void creatNewFolderCompletion(std::function<void(bool ok)> completion);
};
