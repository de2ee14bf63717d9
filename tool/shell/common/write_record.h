#pragma once
// What a job sent to the drive, item by item, as the drive answered it: the
// one source of the job's report. A job plans its items in the order it
// sends them, grouped under the names the report uses ("parameters"), marks
// each item when its request goes out and when its answer comes, and reads
// its report from the record, never from how far its loop got:
//   - acknowledged: the drive took it;
//   - refused: the drive answered with an error;
//   - unknown: sent, and the link was lost before an answer came;
//   - not written: never sent;
//   - skipped: the job had nothing to send for it (not reported).
//
//   WriteRecord record;
//   record.group("parameters");
//   for (int no : nos) record.plan("#" + std::to_string(no));
//   ...
//   record.sent(i);
//   record.answered(i, writeOutcome(rc, linkDown(...)));
//
// The report names runs of three or more items alike by their first and
// last ("parameters #0 to #40, #42 to #44") where the group asks for ranges,
// and a named group of several items all of which fared alike (none skipped)
// by its name alone. A named group otherwise names only its items in the
// list, after its name for one item ("parameter #3") or for several.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tool/shell/common/work_report.h"
#include "tool/shell/common/write_outcome.h"

namespace tev::shell {

class WriteRecord {
 public:
  enum class State { NotSent, Sent, Acknowledged, Refused, Skipped };
  // How the report names a group's runs of items alike: by their first and
  // last (a long list in order: "#0 to #40"), or each item (a few items whose
  // names skip: "#20, #21, #98").
  enum class Runs { Ranges, Each };

  // Begins a group: the items planned after it belong to it. `one` names
  // a single item of the group ("parameter"); empty: the same as `name`.
  void group(std::string name, Runs runs = Runs::Ranges);
  void group(std::string name, std::string one, Runs runs = Runs::Ranges);
  // Plans the next item of the current group; its index.
  std::size_t plan(std::string item);
  // The item's request goes out now: until its answer the item is unknown.
  void sent(std::size_t item);
  // The answer: acknowledged, refused, or (a lost link) still unknown.
  void answered(std::size_t item, WriteOutcome outcome);
  void acknowledged(std::size_t item) { answered(item, WriteOutcome::Written); }
  void refused(std::size_t item) { answered(item, WriteOutcome::Refused); }
  // The job had nothing to send for the item.
  void skipped(std::size_t item);
  // The item's request did not go out after all (the link was lost before
  // its write reached the line): not sent, not unknown.
  void unsent(std::size_t item);

  State state(std::size_t item) const;
  std::size_t size() const { return items_.size(); }
  bool any(State state) const;
  // The item's name as planned.
  const std::string& name(std::size_t item) const;
  void clear();

  // The report's lists: written, refused, unknown and not written. An item
  // `toldApart` is left out of them: the report says it in a note of its
  // own ("The drive was not restarted"), once.
  void fill(WorkReport& report, std::optional<std::size_t> toldApart = std::nullopt) const;

 private:
  struct Item {
    std::string name;
    std::size_t group = 0;
    State state = State::NotSent;
  };
  struct Group {
    std::string name;
    std::string one;
    Runs runs = Runs::Ranges;
  };
  // The entries of one list for the items of group `g` in `state`: the
  // group's name with its runs, or (unnamed) each run alone.
  std::vector<std::string> describe(std::size_t g, State state) const;

  std::vector<Group> groups_;
  std::vector<Item> items_;
};

// "%1 to %2": a run of items from its first to its last.
inline constexpr std::int32_t kTextRange = 7050;
// "%1 %2": a group's name before the runs of its items.
inline constexpr std::int32_t kTextGroupItems = 7051;

}  // namespace tev::shell
