/*
 * Keeps the running jobs in a State shared by LinkJobs and its Job handles, and works out from it
 * which names a failed link has to show. begin() adds an entry and returns its handle; sent() and
 * answered() track the entry's one request. end() erases the entry or, on a failure not yet named,
 * leaves it marked cut for linkLost() to collect. The marks cut and told on an entry and named on
 * the whole list steer this, and holds() clears them once the link works again.
 */
#include "tool/shell/link/link_jobs.h"

#include <algorithm>
#include <utility>

#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"

namespace tev::shell {

struct LinkJobs::Job::State {
  enum class Item { None, InFlight, Acknowledged };
  struct Entry {
    std::uint64_t id = 0;
    std::string name;
    const void* owner = nullptr;
    std::string item;
    Item itemState = Item::None;
    bool cut = false;   // ended on the failed link, not yet named
    bool told = false;  // named, or told by its window: not named (again)
  };

  Entry* find(std::uint64_t id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
  }

  bool linkFailing() const { return failing && failing(); }

  // While the link holds, nothing of an earlier failure stands: a job kept
  // as cut off then was never taken (the connection ended first).
  void look() {
    if (!linkFailing()) holds();
  }
  void holds() {
    named = false;
    std::erase_if(entries, [](const Entry& e) { return e.cut; });
    for (Entry& e : entries) e.told = false;
  }

  std::vector<Entry> entries;
  // Starts at 1 because id 0 stands for a Job that holds nothing.
  std::uint64_t nextId = 1;
  std::function<bool()> failing;
  // The main window has named the jobs of the failure that stands.
  bool named = false;
};

LinkJobs::Job::Job(Job&& other) noexcept : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

LinkJobs::Job& LinkJobs::Job::operator=(Job&& other) noexcept {
  if (this != &other) {
    // The job held until now ends first, under the usual rules; otherwise its entry would stay
    // listed with no handle left to end it.
    end();
    registry_ = std::move(other.registry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

LinkJobs::Job::~Job() { end(); }

bool LinkJobs::Job::active() const {
  const auto state = registry_.lock();
  const State::Entry* entry = state ? state->find(id_) : nullptr;
  return entry && !entry->cut;
}

void LinkJobs::Job::sent(std::string item) {
  const auto state = registry_.lock();
  State::Entry* entry = state ? state->find(id_) : nullptr;
  if (!entry || entry->cut) return;
  entry->item = std::move(item);
  entry->itemState = State::Item::InFlight;
}

void LinkJobs::Job::answered(bool taken) {
  const auto state = registry_.lock();
  State::Entry* entry = state ? state->find(id_) : nullptr;
  // Counts only for a request in flight, so a second answer, or one without sent(), changes
  // nothing.
  if (!entry || entry->cut || entry->itemState != State::Item::InFlight) return;
  if (taken) {
    entry->itemState = State::Item::Acknowledged;
  } else {
    entry->itemState = State::Item::None;
    entry->item.clear();
  }
}

bool LinkJobs::Job::end() {
  const auto state = registry_.lock();
  // Emptying the handle first makes a second end(), such as the destructor's after an explicit
  // call, return false and touch nothing.
  const std::uint64_t id = std::exchange(id_, 0);
  registry_.reset();
  if (!state || id == 0) return false;
  State::Entry* entry = state->find(id);
  if (!entry) return false;
  if (entry->cut) return true;
  // Copied now, since the erase below leaves entry dangling and look() may clear told.
  const bool named = entry->told;
  // Ended by the failure before the main window named it: named then.
  if (!named && state->linkFailing() && !state->named) {
    entry->cut = true;
    return true;
  }
  std::erase_if(state->entries, [id](const State::Entry& e) { return e.id == id; });
  state->look();
  return named;
}

// Handles hold weak references, so a Job that outlives this object finds no state and does
// nothing.
LinkJobs::LinkJobs() : state_(std::make_shared<Job::State>()) {}
LinkJobs::~LinkJobs() = default;

void LinkJobs::setFailing(std::function<bool()> failing) { state_->failing = std::move(failing); }

LinkJobs::Job LinkJobs::begin(std::string name, const void* owner) {
  state_->look();
  Job::State::Entry entry;
  entry.id = state_->nextId++;
  entry.name = std::move(name);
  entry.owner = owner;
  state_->entries.push_back(std::move(entry));
  return Job(state_, state_->entries.back().id);
}

void LinkJobs::linkHolds() { state_->holds(); }

std::vector<CutJob> LinkJobs::linkLost() {
  using Item = Job::State::Item;
  std::vector<CutJob> jobs;
  for (Job::State::Entry& e : state_->entries) {
    if (e.told) continue;
    e.told = true;
    // Two jobs named "Scope", one with A in flight and one with B acknowledged, give one CutJob
    // with notKnown A and acknowledged B. Of two in flight, the earlier entry's item stays.
    auto it = std::find_if(jobs.begin(), jobs.end(), [&e](const CutJob& j) { return j.name == e.name; });
    if (it == jobs.end()) {
      if (e.name.empty()) continue;
      jobs.push_back(CutJob{e.name});
      // push_back may move the vector's storage, so the iterator is taken anew.
      it = jobs.end() - 1;
    }
    if (e.itemState == Item::InFlight && it->notKnown.empty()) it->notKnown = e.item;
    if (e.itemState == Item::Acknowledged && it->acknowledged.empty()) it->acknowledged = e.item;
  }
  std::erase_if(state_->entries, [](const Job::State::Entry& e) { return e.cut; });
  state_->named = true;
  return jobs;
}

void LinkJobs::toldBy(const void* owner) {
  // The owner is only compared, never followed; null would match every job begun without an owner.
  std::erase_if(state_->entries, [owner](const Job::State::Entry& e) { return e.cut && e.owner == owner; });
  for (Job::State::Entry& e : state_->entries) {
    if (e.owner == owner) e.told = true;
  }
}

std::vector<std::string> LinkJobs::underWay() const {
  std::vector<std::string> names;
  for (const Job::State::Entry& e : state_->entries) {
    if (!e.cut) names.push_back(e.name);
  }
  return names;
}

std::string jobsCutText(const std::vector<CutJob>& jobs) {
  std::string text;
  for (const CutJob& job : jobs) {
    // Line breaks go between jobs, so the first job adds none in front.
    if (!text.empty()) text += "\n";
    text += services::csGetMsgTextFilled(kMsgJobCut, {job.name});
    if (!job.acknowledged.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgJobAcknowledged, {job.acknowledged});
    if (!job.notKnown.empty()) text += "\n" + services::csGetMsgTextFilled(kMsgJobNotKnown, {job.notKnown});
  }
  return text;
}

std::string initFirstText() { return services::csGetMsgText(kMsgLinkInitFirst); }

}  // namespace tev::shell
