/*
 * Keeps a list of running drive work and holds actions back until that list is empty. begin() adds
 * an entry and hands out its Hold; Hold::end(), also called by the destructor, removes the entry,
 * keeps its report and lets what waited run. whenEnded() and closeWhenEnded() store their action
 * and ask the work to end, while linkLost() reaches only work that has set whenLinkLost().
 * DriveWork owns the shared State and a Hold sees it through a weak pointer, so a Hold that
 * outlives the registry does nothing. Nothing here locks, so all calls belong on one thread.
 */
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
    std::function<void()> linkLost;
    bool linkLostAsked = false;
  };

  // The pointer goes into the vector and is good only until an entry is added or removed. Ids
  // start at 1, so the 0 of an empty or ended Hold finds nothing.
  Entry* find(std::uint64_t id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
  }

  bool anyWaiting() const { return waiting || closing; }

  // The last work has ended: the waiting action and then the close run,
  // posted when they can be; then what waited for no work to run.
  void runWaiting() {
    if (!entries.empty()) return;
    // The idle call is dispatched first, ahead of the action and the close. Its slot is emptied
    // before the call, so that a whenIdle() made inside it is not wiped out.
    if (std::function<void()> then = std::exchange(idle, nullptr)) dispatch(std::move(then));
    if (!anyWaiting()) return;
    // Both slots are emptied before either call runs. Without a post the action runs right here,
    // and work it begins must not find anyWaiting() still true and start out as interrupted.
    std::function<void()> action = std::exchange(waiting, nullptr);
    std::function<void()> close = std::exchange(closing, nullptr);
    if (action) dispatch(std::move(action));
    if (close) dispatch(std::move(close));
  }

  // Runs `fn` posted when the program posts, else at once.
  void dispatch(std::function<void()> fn) {
    if (post) {
      post(std::move(fn));
    } else {
      fn();
    }
  }

  // Asks every running work once to end at its next step; an interrupt may
  // end its work (and others) at once, so the list is looked up again for
  // every id.
  void askToEnd(const std::shared_ptr<State>& self) {
    std::vector<std::uint64_t> ids;
    for (const Entry& e : entries) ids.push_back(e.id);
    for (const std::uint64_t id : ids) {
      Entry* entry = self->find(id);
      if (!entry || entry->interrupted) continue;
      // Set before the call, so that a request made from inside the interrupt does not ask the
      // same work twice.
      entry->interrupted = true;
      // Called through a copy: the interrupt may end its work, which erases the entry and the
      // function stored in it.
      if (std::function<void()> interrupt = entry->interrupt) interrupt();
    }
  }

  // The link has failed: the work that waits on the drive's answers ends,
  // each once, posted (its ending may show a message).
  void endWaitingOnLink(const std::shared_ptr<State>& self) {
    std::vector<std::uint64_t> ids;
    for (const Entry& e : entries) ids.push_back(e.id);
    for (const std::uint64_t id : ids) {
      Entry* entry = self->find(id);
      if (!entry || entry->linkLostAsked || !entry->linkLost) continue;
      // Marked when the ending is dispatched, not when it runs, so a second notice of the lost
      // link in between does not post it again.
      entry->linkLostAsked = true;
      // The work or the whole registry may be gone by the time a posted call runs; the weak
      // pointer and the id then find nothing and the call does nothing.
      const std::weak_ptr<State> weak = self;
      dispatch([weak, id] {
        const auto state = weak.lock();
        Entry* e = state ? state->find(id) : nullptr;
        if (!e) return;
        // A copy again, since ending the work destroys the entry that holds the function.
        std::function<void()> end = e->linkLost;
        end();
      });
    }
  }

  std::vector<Entry> entries;
  std::uint64_t nextId = 1;
  std::function<bool()> linkDown;
  // A report was kept while no action waits: the program shows it.
  void announceReports() {
    // With an action waiting the reports stay in the list for whoever runs it; a waiting close
    // alone does not hold the announcement back.
    if (waiting || reports.empty() || !reportsReady) return;
    dispatch(reportsReady);
  }

  std::function<void()> waiting;
  std::function<void()> closing;  // the program's close: never replaced
  Post post;
  std::vector<std::string> reports;
  std::function<void()> reportsReady;
  std::function<void()> idle;
  std::function<void(const void*)> reported;
};

DriveWork::Hold::Hold(Hold&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

DriveWork::Hold& DriveWork::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    // The work held so far ends first, with its report and whatever waited for it, before this
    // Hold takes over the other.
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

// Also false once the Hold has ended, so false alone does not mean that the work may go on;
// active() tells the two apart.
bool DriveWork::Hold::interrupted() const {
  const auto state = registry_.lock();
  const State::Entry* entry = state ? state->find(id_) : nullptr;
  return entry && entry->interrupted;
}

void DriveWork::Hold::report(std::string text) {
  const auto state = registry_.lock();
  if (State::Entry* entry = state ? state->find(id_) : nullptr) entry->report = std::move(text);
}

void DriveWork::Hold::whenLinkLost(std::function<void()> end) {
  const auto state = registry_.lock();
  State::Entry* entry = state ? state->find(id_) : nullptr;
  if (!entry) return;
  entry->linkLost = std::move(end);
  // A new function may be asked again even if the one before it has already been used.
  entry->linkLostAsked = false;
  // The link may already be down when the work starts waiting.
  if (state->linkDown && state->linkDown()) state->endWaitingOnLink(state);
}

void DriveWork::Hold::end() {
  const auto state = registry_.lock();
  // The Hold lets go before any callback runs, so an end() reached again from inside one, or from
  // the destructor later, returns early.
  const std::uint64_t id = std::exchange(id_, 0);
  registry_.reset();
  if (!state || id == 0) return;
  const auto it = std::find_if(state->entries.begin(), state->entries.end(),
                               [id](const State::Entry& e) { return e.id == id; });
  if (it == state->entries.end()) return;
  const bool reported = !it->report.empty();
  const void* owner = it->owner;
  if (reported) state->reports.push_back(std::move(it->report));
  // The entry goes before the callbacks, so that they see this work as ended; its owner and report
  // were taken out above because `it` is invalid from here.
  state->entries.erase(it);
  if (reported && state->reported) state->reported(owner);
  // Must come before runWaiting(), which empties the waiting slot: otherwise a report meant for
  // the waiting action would be announced as well.
  if (reported) state->announceReports();
  state->runWaiting();
}

DriveWork::DriveWork() : state_(std::make_shared<Hold::State>()) {}
DriveWork::~DriveWork() = default;

void DriveWork::setPost(Post post) { state_->post = std::move(post); }

// Work begun while something waits is already marked as interrupted, and askToEnd() passes over
// marked entries. Its `interrupt` is then not called, so it has to look at interrupted() itself.
DriveWork::Hold DriveWork::begin(std::string what, const void* owner, std::function<void()> interrupt) {
  Hold::State::Entry entry;
  entry.id = state_->nextId++;
  entry.what = std::move(what);
  entry.owner = owner;
  entry.interrupt = std::move(interrupt);
  // Work that begins while an action waits for the work to end ends at its
  // first step.
  entry.interrupted = state_->anyWaiting();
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
  // While the close waits the new action is dropped, but the running work is still asked to end.
  if (!state_->closing) state_->waiting = std::move(action);
  // Keeps the State alive through the calls below: an interrupt can end the last work and, without
  // a post, run the action at once, which may destroy this DriveWork. The result is false in that
  // case too.
  const std::shared_ptr<Hold::State> state = state_;
  state->askToEnd(state);
  if (state->linkDown && state->linkDown()) state->endWaitingOnLink(state);
  return false;
}

bool DriveWork::closeWhenEnded(std::function<void()> close) {
  if (state_->entries.empty()) {
    close();
    return true;
  }
  // Kept beside the waiting action, not in its place: if a stop waits when the close comes, the
  // stop is dispatched first and the close after it. A second close replaces the first.
  state_->closing = std::move(close);
  const std::shared_ptr<Hold::State> state = state_;
  state->askToEnd(state);
  if (state->linkDown && state->linkDown()) state->endWaitingOnLink(state);
  return false;
}

bool DriveWork::actionWaiting() const { return state_->anyWaiting(); }

void DriveWork::dropWaitingAction() {
  state_->waiting = nullptr;
  state_->closing = nullptr;
}

void DriveWork::setLinkDown(std::function<bool()> down) { state_->linkDown = std::move(down); }

void DriveWork::linkLost() {
  const std::shared_ptr<Hold::State> state = state_;
  state->endWaitingOnLink(state);
}

void DriveWork::addReport(std::string text) {
  if (text.empty()) return;
  state_->reports.push_back(std::move(text));
  state_->announceReports();
}

// Leaves the list empty, so each report is handed out once.
std::vector<std::string> DriveWork::takeReports() { return std::exchange(state_->reports, {}); }

void DriveWork::setReportsReady(std::function<void()> ready) { state_->reportsReady = std::move(ready); }

void DriveWork::whenIdle(std::function<void()> then) {
  // An empty `then` is stored as it is, which drops the call that was waiting.
  if (!then || !state_->entries.empty()) {
    state_->idle = std::move(then);
    return;
  }
  state_->idle = nullptr;
  then();
}

void DriveWork::setReported(std::function<void(const void* owner)> reported) {
  state_->reported = std::move(reported);
}

}  // namespace tev::shell
