// What the old store's sign-in success does that the old sign-in screens
// of their own also do.
#pragma once

namespace kmsession {

// The upload in flight of the upload list's uploader, by the network:
// marked waiting for a network or for Wi-Fi (saved, the list refreshed
// later) or started. Main queue.
void resumeUploadInFlight();

}  // namespace kmsession
