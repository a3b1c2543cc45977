// The download records as both generations' download lists read them from
// their store's context: the next record to schedule, read as one row, and
// the list's two sections kept up to date from the rows that changed, so
// that neither a step nor a redraw reads every record again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace cd {
class ManagedObjectContext;
}
class DocDownload;

namespace DownloadLists {

using Records = std::vector<std::shared_ptr<DocDownload>>;

// The orders of the scheduler (DownloadSchedule): oldest first, or queue
// order (album saves first, each group oldest first).
enum class Order { OldestFirst, QueueOrder };

// The first of the template's records in that order (of those in one of
// `states`, when given), as a full fetch and sort would find it; null when
// there is none. At most one row is read for each handle-type group looked
// at (the queue order's groups).
std::shared_ptr<DocDownload> firstOf(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                     std::string_view templateName, Order order,
                                     const std::vector<std::int64_t>& states = {});

// Which section a record belongs in by its state: the unfinished (waiting,
// running, paused, waiting for a network or Wi-Fi, failed) or the
// finished; neither for the others.
enum class Section { Unfinished, Finished, None };
Section sectionOf(const DocDownload& record);
// Whether a comes before b in the section's order; ties by the order the
// records were stored.
bool comesBefore(Section section, const DocDownload& a, const DocDownload& b);

// One list's two sections over one context. The first refresh reads both
// sections whole; later ones take only the records the context saved since,
// and those it holds changed and unsaved. A write to the store that did not
// come through the context (another context, another connection) makes the
// next refresh read whole again.
class Sections {
 public:
  Sections() = default;
  ~Sections();
  Sections(const Sections&) = delete;
  Sections& operator=(const Sections&) = delete;

  // Refills the two lists in place: unfinished in queue order, finished
  // newest first.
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

}  // namespace DownloadLists
