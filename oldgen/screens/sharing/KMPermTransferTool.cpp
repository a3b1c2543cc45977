/*
 * Hands the shared permission tool a text lookup that asks the KMData singleton.
 */
#include "oldgen/screens/sharing/KMPermTransferTool.h"

#include "oldgen/store/KMData.h"

KMPermTransferTool::KMPermTransferTool()
    : PermTransferToolCore([](std::string_view key) {
        return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
      }) {}
