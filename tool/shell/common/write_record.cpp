/*
 * Keeps one state for each planned item and turns the states into the lists of a WorkReport.
 * group() and plan() lay out the items, then sent() and answered() move them on by the index
 * plan() gave. fill() goes through the groups and asks describe() for the wording of each list. An
 * index out of range changes nothing and reads as not sent with an empty name.
 */
#include "tool/shell/common/write_record.h"

#include <algorithm>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::shell {

void WriteRecord::group(std::string name, Runs runs) { group(std::move(name), {}, runs); }

void WriteRecord::group(std::string name, std::string one, Runs runs) {
  // Copied before `name` is moved from in the next step.
  if (one.empty()) one = name;
  groups_.push_back({std::move(name), std::move(one), runs});
}

std::size_t WriteRecord::plan(std::string item) {
  // Items planned before any group() get an unnamed group, so that the group index below is valid;
  // describe() then lists their runs without a head.
  if (groups_.empty()) groups_.emplace_back();
  items_.push_back({std::move(item), groups_.size() - 1, State::NotSent});
  return items_.size() - 1;
}

void WriteRecord::sent(std::size_t item) {
  if (item < items_.size()) items_[item].state = State::Sent;
}

void WriteRecord::answered(std::size_t item, WriteOutcome outcome) {
  if (item >= items_.size()) return;
  switch (outcome) {
    case WriteOutcome::Written: items_[item].state = State::Acknowledged; break;
    case WriteOutcome::Refused: items_[item].state = State::Refused; break;
    // No answer came: whether the drive took it is not known; an item that
    // never went out (the link went before it) stays not sent.
    case WriteOutcome::LinkLost:
      // Refused or acknowledged items also go back to Sent here; only NotSent is kept.
      if (items_[item].state != State::NotSent) items_[item].state = State::Sent;
      break;
  }
}

void WriteRecord::skipped(std::size_t item) {
  if (item < items_.size()) items_[item].state = State::Skipped;
}

void WriteRecord::unsent(std::size_t item) {
  // Takes back only a request still without an answer: an acknowledged, refused or skipped item
  // keeps its state.
  if (item < items_.size() && items_[item].state == State::Sent) items_[item].state = State::NotSent;
}

WriteRecord::State WriteRecord::state(std::size_t item) const {
  return item < items_.size() ? items_[item].state : State::NotSent;
}

bool WriteRecord::any(State state) const {
  return std::any_of(items_.begin(), items_.end(), [state](const Item& i) { return i.state == state; });
}

const std::string& WriteRecord::name(std::size_t item) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return item < items_.size() ? items_[item].name : none;
}

void WriteRecord::clear() {
  groups_.clear();
  items_.clear();
}

std::vector<std::string> WriteRecord::describe(std::size_t g, State state) const {
  std::vector<const Item*> members;
  for (const Item& i : items_) {
    if (i.group == g) members.push_back(&i);
  }
  // Members hold every item of the group, also the skipped ones, so one skipped item is enough to
  // keep the group from being told by its name alone.
  const auto alike = [state](const Item* i) { return i->state == state; };
  const auto count = static_cast<std::size_t>(std::count_if(members.begin(), members.end(), alike));
  if (count == 0) return {};
  const Group& group = groups_[g];
  // Every item of the group, none skipped: the group by its name.
  if (count == members.size() && count > 1 && !group.name.empty()) return {group.name};
  // The runs of items alike; an item of another state ends a run.
  std::vector<std::string> runs;
  // With #0 to #4 planned and only #3 refused, the acknowledged list gets a run from k = 0 to last
  // = 2, told as a range; #3 is passed over and #4 stands alone.
  for (std::size_t k = 0; k < members.size();) {
    if (!alike(members[k])) {
      ++k;
      continue;
    }
    std::size_t last = k;
    while (last + 1 < members.size() && alike(members[last + 1])) ++last;
    // A difference of 2 means three items; two neighbours are named one by one.
    if (group.runs == Runs::Ranges && last - k >= 2) {
      runs.push_back(services::csGetLangTextFilled(kTextRange, {members[k]->name, members[last]->name}));
    } else {
      for (std::size_t i = k; i <= last; ++i) runs.push_back(members[i]->name);
    }
    k = last + 1;
  }
  if (group.name.empty()) return runs;
  // Counts items, not runs: "#0 to #2" is one run but three items and takes the group's plural
  // name.
  const std::string& name = count == 1 ? group.one : group.name;
  return {services::csGetLangTextFilled(kTextGroupItems, {name, services::listedNames(runs)})};
}

void WriteRecord::fill(WorkReport& report, std::optional<std::size_t> toldApart) const {
  if (toldApart && *toldApart < items_.size()) {
    // Works on a copy, since the record itself must keep the item's true state. Skipped belongs to
    // none of the four lists, and the call without `toldApart` ends the recursion.
    WriteRecord shown = *this;
    shown.items_[*toldApart].state = State::Skipped;
    shown.fill(report);
    return;
  }
  const struct {
    State state;
    std::vector<std::string>& list;
  } lists[] = {{State::Acknowledged, report.written},
               {State::Refused, report.refused},
               {State::Sent, report.unknown},
               {State::NotSent, report.notWritten}};
  // Groups on the outside keep each list in the order the groups were begun; entries are added to
  // what the report already holds.
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    for (const auto& l : lists) {
      for (std::string& entry : describe(g, l.state)) l.list.push_back(std::move(entry));
    }
  }
}

}  // namespace tev::shell
