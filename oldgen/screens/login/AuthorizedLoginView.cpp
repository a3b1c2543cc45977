#include "oldgen/screens/login/AuthorizedLoginView.h"

#include "common/HandOverParameters.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

void AuthorizedLoginView::verifyLoginMessage_dicConfig_isHexmoorNordvale(const ns::Dictionary& params,
                                                                         const ns::Dictionary& config,
                                                                         bool isHexmoorNordvale) {
  const bool tokenRoad = !isHexmoorNordvale && handover::carriesSession(params);
  if (!tokenRoad && !handover::thirdAuthID(config)) {
    KMData::sharedInstance()->createMyDefineViewWithTitle_image(handover::kNoThirdAuthText, handover::kFailureFace);
    enableButton();
    return;
  }
  ns::Log(tokenRoad ? "an old server's hand-over: the old token check is not available"
                    : "an old server's hand-over: the old outside-party sign-in is not available");
  enableButton();
}

void AuthorizedLoginView::enableButton() {
  auto button = thirdPartyButton_;
  if (!button) return;
  ns::DispatchQueue::main()->async([button] { button->setEnabled(true); });
}
