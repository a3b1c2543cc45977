// The way the entry action panels of both generations go: the dimming fades
// out and leaves, the sheet slides below the screen and leaves.
#pragma once

#include <functional>
#include <memory>

namespace ui {
class View;
}

namespace browser {

// Over `duration`; `dimmed` runs once the dimming has gone, `closed` once
// the sheet has. Views already gone are skipped.
void closePanelSheet(const std::shared_ptr<ui::View>& dimming, const std::shared_ptr<ui::View>& sheet,
                     double duration, std::function<void()> dimmed, std::function<void()> closed);

}  // namespace browser
