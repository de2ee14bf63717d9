#include "tool/shell/context/drive_work.h"

#include <algorithm>
#include <utility>

namespace tev::shell {

struct DriveWork::Hold::State {
  struct Entry {
    std::uint64_t id = 0;
    std::string what;
    const void* owner = nullptr;
    std::function<void()> interrupt;
    bool interrupted = false;
    std::string report;
  };

  Entry* find(std::uint64_t id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
  }

  // The last work has ended: the waiting action runs, posted when it can be.
  void runWaiting() {
    if (!entries.empty() || !waiting) return;
    std::function<void()> action = std::move(waiting);
    waiting = nullptr;
    if (post) {
      post(std::move(action));
    } else {
      action();
    }
  }

  std::vector<Entry> entries;
  std::uint64_t nextId = 1;
  std::function<void()> waiting;
  Post post;
  std::vector<std::string> reports;
};

DriveWork::Hold::Hold(Hold&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

DriveWork::Hold& DriveWork::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    end();
    registry_ = std::move(other.registry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

DriveWork::Hold::~Hold() { end(); }

bool DriveWork::Hold::active() const {
  const auto state = registry_.lock();
  return state && state->find(id_) != nullptr;
}

bool DriveWork::Hold::interrupted() const {
  const auto state = registry_.lock();
  const State::Entry* entry = state ? state->find(id_) : nullptr;
  return entry && entry->interrupted;
}

void DriveWork::Hold::report(std::string text) {
  const auto state = registry_.lock();
  if (State::Entry* entry = state ? state->find(id_) : nullptr) entry->report = std::move(text);
}

void DriveWork::Hold::end() {
  const auto state = registry_.lock();
  const std::uint64_t id = std::exchange(id_, 0);
  registry_.reset();
  if (!state || id == 0) return;
  const auto it = std::find_if(state->entries.begin(), state->entries.end(),
                               [id](const State::Entry& e) { return e.id == id; });
  if (it == state->entries.end()) return;
  if (!it->report.empty()) state->reports.push_back(std::move(it->report));
  state->entries.erase(it);
  state->runWaiting();
}

DriveWork::DriveWork() : state_(std::make_shared<Hold::State>()) {}
DriveWork::~DriveWork() = default;

void DriveWork::setPost(Post post) { state_->post = std::move(post); }

DriveWork::Hold DriveWork::begin(std::string what, const void* owner, std::function<void()> interrupt) {
  Hold::State::Entry entry;
  entry.id = state_->nextId++;
  entry.what = std::move(what);
  entry.owner = owner;
  entry.interrupt = std::move(interrupt);
  // Work that begins while an action waits for the work to end ends at its
  // first step.
  entry.interrupted = static_cast<bool>(state_->waiting);
  state_->entries.push_back(std::move(entry));
  return Hold(state_, state_->entries.back().id);
}

bool DriveWork::running() const { return !state_->entries.empty(); }

std::vector<std::string> DriveWork::runningWorkBesides(const void* owner) const {
  std::vector<std::string> names;
  for (const Hold::State::Entry& e : state_->entries) {
    if (e.owner != owner) names.push_back(e.what);
  }
  return names;
}

bool DriveWork::whenEnded(std::function<void()> action) {
  if (state_->entries.empty()) {
    action();
    return true;
  }
  state_->waiting = std::move(action);
  // Each work asked once; an interrupt may end its work (and others) at once,
  // so the list is looked up again for every id.
  std::vector<std::uint64_t> ids;
  for (const Hold::State::Entry& e : state_->entries) ids.push_back(e.id);
  const std::shared_ptr<Hold::State> state = state_;
  for (const std::uint64_t id : ids) {
    Hold::State::Entry* entry = state->find(id);
    if (!entry || entry->interrupted) continue;
    entry->interrupted = true;
    if (std::function<void()> interrupt = entry->interrupt) interrupt();
  }
  return false;
}

bool DriveWork::actionWaiting() const { return static_cast<bool>(state_->waiting); }

void DriveWork::dropWaitingAction() { state_->waiting = nullptr; }

std::vector<std::string> DriveWork::takeReports() { return std::exchange(state_->reports, {}); }

}  // namespace tev::shell
