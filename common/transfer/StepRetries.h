// The tries of a failing transfer step: every step of every upload road is
// tried again a few times with a growing wait, as the storage join is
// (UploadParts::kJoinAttempts, UploadParts::joinRetryDelay), and then given
// up; nothing goes again on a fixed loop. Counted per upload and step, and
// forgotten once that step answers. Safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "common/transfer/TransferAnswers.h"

namespace StepRetries {

// Names of the storage's own steps, beside the file service's methods.
inline constexpr std::string_view kStoragePart = TransferAnswers::kStoragePart;
inline constexpr std::string_view kStorageJoin = TransferAnswers::kStorageJoin;
// The album backup starts an asset whose joins all failed once more from a
// new upload: counted as a step of its own.
inline constexpr std::string_view kJoinRestart = "storage join restart";
// The album backup makes its folder anew when a step finds it gone, once an
// asset: counted as a step of its own.
inline constexpr std::string_view kFolderMadeAnew = "backup folder made anew";
// The album backup takes an asset found changed while it was sent up again
// from what it is now, a few times: counted as a step of its own.
inline constexpr std::string_view kAssetChanged = "asset changed while sent";

// One more failure of the step of that upload: how many so far (from 1).
int countFailure(std::string_view upload, std::string_view step);
// The failures counted so far (0: none).
int failures(std::string_view upload, std::string_view step);
void forget(std::string_view upload, std::string_view step);
// Whether any failure of any upload is counted: a step's answer names its
// upload (a read of its record, which waits out a save in progress) only
// when there may be something to forget.
bool anyCounted();
void forgetUpload(std::string_view upload);
// Whether an upload whose step failed `failures` times tries it again, and
// after how long.
bool triesAgain(int failures);
// The same for a request whose row allows `tries` in all.
bool triesAgain(int failures, int tries);
double delayAfter(int failures);

// The step whose failed answer this thread hands to a map, while the
// object lives (the maps read it to count the failure where it belongs).
class InHand {
 public:
  explicit InHand(std::string_view step);
  ~InHand();
  InHand(const InHand&) = delete;
  InHand& operator=(const InHand&) = delete;

 private:
  std::string before_;
};
// Empty when no step is in hand.
std::string stepInHand();

}  // namespace StepRetries
