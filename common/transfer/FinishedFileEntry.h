// The tree entry a finished upload got in the save that finished it, held
// from that save to the lists' step after it (both on the main queue), so
// that the step neither enters the file again nor saves again.
#pragma once

#include <memory>
#include <optional>

class DocUpload;

class FinishedFileEntry {
 public:
  void decided(const std::shared_ptr<DocUpload>& record, bool made) {
    record_ = record;
    made_ = made;
  }
  // Whether the entry was made, when it was decided for this record in its
  // finishing save (once); nothing otherwise.
  std::optional<bool> take(const std::shared_ptr<DocUpload>& record) {
    if (!record || record_.lock() != record) return std::nullopt;
    record_.reset();
    return made_;
  }

 private:
  std::weak_ptr<DocUpload> record_;
  bool made_ = false;
};
