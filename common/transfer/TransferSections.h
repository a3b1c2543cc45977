// A transfer list's two sections (unfinished, finished) over one context,
// kept up to date from the rows that changed, so that a redraw does not read
// every record again. Both generations' download lists (DocDownload) and
// upload lists (DocUpload) use it; which records go where, and in what
// order, is each kind's own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace cd {
class ManagedObjectContext;
}
class DocDownload;
class DocUpload;

// The first refresh reads both sections whole; later ones take only the
// records the context saved since, and those it holds changed and unsaved.
// A write to the store that did not come through the context (another
// context, another connection) makes the next refresh read whole again.
//   DocDownload: unfinished in queue order (album saves first, each group
//                oldest first), finished newest first, by download date.
//   DocUpload:   unfinished oldest first, finished newest first, by upload
//                date (a record without one as the oldest).
// Ties go by the order the records were stored.
template <class Record>
class TransferSections {
 public:
  using Records = std::vector<std::shared_ptr<Record>>;

  TransferSections() = default;
  ~TransferSections();
  TransferSections(const TransferSections&) = delete;
  TransferSections& operator=(const TransferSections&) = delete;

  // Refills the two lists in place.
  void refresh(const std::shared_ptr<cd::ManagedObjectContext>& context, Records& unfinished, Records& finished);
  // The next refresh reads both sections whole.
  void forget();

 private:
  struct Shared;
  void watch(const std::shared_ptr<cd::ManagedObjectContext>& context);
  void readWhole(const std::shared_ptr<cd::ManagedObjectContext>& context, Records& unfinished, Records& finished);

  std::shared_ptr<Shared> shared_;
  std::weak_ptr<cd::ManagedObjectContext> context_;
  std::uint64_t observer_ = 0;
  // Placed by their unsaved state at the last refresh: placed again at the
  // next, in case that state was rolled back.
  Records placedUnsaved_;
};

extern template class TransferSections<DocDownload>;
extern template class TransferSections<DocUpload>;
