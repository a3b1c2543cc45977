#include "shell/ProgramEntry.h"

#include "common/helpers/PXUtility.h"
#include "common/helpers/UIFont+ChangeName.h"
#include "common/preview/ConvertedPreviewPDF.h"
#include "common/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

void corvaneProgramEntry() {
  installChangeNameFontSwap();
  // A store that works without its file this launch (a full volume, a file
  // that cannot be replaced) is told to the person, in the words of the
  // generation that runs, once the launch has its window.
  PXDCoreDataOperator::setStoreUnavailableHandler([](const std::string&, const ns::ErrorPtr& error) {
    const std::string text = PXDCoreDataOperator::unavailableText(error);
    ns::DispatchQueue::main()->async([text] {
      DataStoreCore::forGeneration(PXUtility::sharedInstance()->isNewBigVersion() ? StoreGeneration::New
                                                                                  : StoreGeneration::Old)
          .createMyDefineViewWithTitle_image(text, "哭脸");
    });
  });
  if (PXUtility::sharedInstance()->isNewBigVersion())
    PXDData::pauseUpload_Preview();
  else
    KMData::pauseUpload_Preview();
  // What a conversion killed with the last run left goes.
  ConvertedPreviewPDF::removeLeftovers();
}
