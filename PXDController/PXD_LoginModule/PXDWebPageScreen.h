// The new generation's screens that host a web page: the shared web page
// screen, with its texts from the new store.
#pragma once

#include "common/screens/WebPageScreen.h"

class PXDWebPageScreen : public WebPageScreen {
 public:
  PXDWebPageScreen() : WebPageScreen(StoreGeneration::New) {}
};
