// The clear button of the transfer screens in multi-select mode: "清除(n)"
// and enabled with a selection, "清除" and disabled without one. The summary
// row of unfinished transfers counts as one.
#pragma once

#include <cstdint>

namespace ui {
class Button;
}

void showTransferClearCount(ui::Button& button, std::uint64_t count);
