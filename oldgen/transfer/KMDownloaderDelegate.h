// What a downloader tells the screens that drive it. Kept apart from the
// downloader so that screens can take these roles without its requests.
#pragma once

#include <cstdint>
#include <memory>

class DocRelation;
class TransferRun;

// Told when a preview has been settled (stored or failed).
class KMDownloaderDelegate {
 public:
  virtual ~KMDownloaderDelegate() = default;
  virtual void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) = 0;
};

// Set by the download list; the downloader itself never calls it.
class KMDownloaderInProgressDelegate {
 public:
  virtual ~KMDownloaderInProgressDelegate() = default;
  virtual void progressUpdated_downloadedLen(float progress, std::uint64_t downloadedLen, const TransferRun& run) = 0;
  virtual void progressUpdated(float progress) { (void)progress; }
};
