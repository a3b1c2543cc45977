#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDPermTransferTool.h"

#include "newgen/store/PXDData.h"

PXDPermTransferTool::PXDPermTransferTool()
    : PermTransferToolCore([](std::string_view key) {
        return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
      }) {}
