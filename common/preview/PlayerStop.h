// How both generations' players let go: the online player's player for
// good, and the way out of a player screen.
#pragma once

namespace media {
class Player;
}
namespace ui {
class ViewController;
}

namespace player {

// Paused, the current item's pending seeks and its asset's loading
// cancelled, no item left and the audio session let go. Nothing without a
// current item.
void stopForGood(media::Player& player);

// Dismisses the presented stack the screen is in (or the screen itself).
void dismissPresentedStack(ui::ViewController& screen);

// The local player's way out of its screen, once it has stopped: the
// landscape flag set again, the presented stack dismissed and the status
// bar's style restored (dark content from system 13 on).
void leaveLocalPlayer(ui::ViewController& screen);

}  // namespace player
