#include "shell/ProgramEntry.h"

#include "common/helpers/PXUtility.h"
#include "common/helpers/UIFont+ChangeName.h"
#include "common/preview/ConvertedPreviewPDF.h"
#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"

void corvaneProgramEntry() {
  installChangeNameFontSwap();
  if (PXUtility::sharedInstance()->isNewBigVersion())
    PXDData::pauseUpload_Preview();
  else
    KMData::pauseUpload_Preview();
  // What a conversion killed with the last run left goes.
  ConvertedPreviewPDF::removeLeftovers();
}
