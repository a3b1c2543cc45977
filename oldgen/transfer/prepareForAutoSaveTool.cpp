#include "oldgen/transfer/prepareForAutoSaveTool.h"

#include "oldgen/transfer/KMAutoSaveObjectUploader.h"

void prepareForAutoSaveTool::creatNewFolderCompletion(std::function<void(bool ok)> completion) {
  KMAutoSaveObjectUploader::shareManger()->autoSavePause();
  if (completion) completion(false);
}
