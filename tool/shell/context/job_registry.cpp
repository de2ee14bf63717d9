#include "tool/shell/context/job_registry.h"

#include <algorithm>
#include <utility>

namespace tev::shell {

struct JobRegistry::Job::State {
  enum class Item { None, InFlight, Acknowledged };
  struct Entry {
    std::uint64_t id = 0;
    JobName name{std::string()};
    const void* owner = nullptr;
    bool work = false;   // waited for by Stop, the close, Exit and the options
    bool named = false;  // named by the lost-link message
    std::function<void()> interrupt;
    bool interrupted = false;
    std::string report;
    std::function<void()> linkLost;
    bool linkLostAsked = false;
    std::string item;
    Item itemState = Item::None;
    bool cut = false;   // ended on the failed link, not yet named
    bool told = false;  // named, or told by its window: not named (again)

    bool runningWork() const { return work && !cut; }
  };

  Entry* find(std::uint64_t id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
  }

  bool workRunning() const {
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.runningWork(); });
  }
  bool anyWaiting() const { return waiting || closing; }
  bool linkFailing() const { return failing && failing(); }
  bool linkIsDown() const { return linkDown && linkDown(); }

  // Runs `fn` posted when the program posts, else at once.
  void dispatch(std::function<void()> fn) {
    if (post) {
      post(std::move(fn));
    } else {
      fn();
    }
  }

  // The last work has ended: the waiting action and then the close run,
  // posted when they can be; then what waited for no work to run.
  void runWaiting() {
    if (workRunning()) return;
    if (std::function<void()> then = std::exchange(idle, nullptr)) dispatch(std::move(then));
    if (!anyWaiting()) return;
    std::function<void()> action = std::exchange(waiting, nullptr);
    std::function<void()> close = std::exchange(closing, nullptr);
    if (action) dispatch(std::move(action));
    if (close) dispatch(std::move(close));
  }

  // Asks every running work once to end at its next step; an interrupt may
  // end its work (and others) at once, so the list is looked up again for
  // every id.
  void askToEnd(const std::shared_ptr<State>& self) {
    std::vector<std::uint64_t> ids;
    for (const Entry& e : entries) {
      if (e.runningWork()) ids.push_back(e.id);
    }
    for (const std::uint64_t id : ids) {
      Entry* entry = self->find(id);
      if (!entry || entry->cut || entry->interrupted) continue;
      entry->interrupted = true;
      if (std::function<void()> interrupt = entry->interrupt) interrupt();
    }
  }

  // The link has failed: the jobs that wait on the drive's answers end,
  // each once, posted (its ending may show a message).
  void endWaitingOnLink(const std::shared_ptr<State>& self) {
    std::vector<std::uint64_t> ids;
    for (const Entry& e : entries) {
      if (!e.cut) ids.push_back(e.id);
    }
    for (const std::uint64_t id : ids) {
      Entry* entry = self->find(id);
      if (!entry || entry->cut || entry->linkLostAsked || !entry->linkLost) continue;
      entry->linkLostAsked = true;
      const std::weak_ptr<State> weak = self;
      dispatch([weak, id] {
        const auto state = weak.lock();
        Entry* e = state ? state->find(id) : nullptr;
        if (!e || e->cut) return;
        std::function<void()> end = e->linkLost;
        end();
      });
    }
  }

  // A report was kept while no action waits: the program shows it. One of
  // a job that met the failed link before the main window heard of the
  // failure waits for the lost link's one message, which takes it.
  void announceReports() {
    if (waiting || reports.empty() || !reportsReady || (failureUnheard && failureUnheard())) return;
    dispatch(reportsReady);
  }

  // While the link holds, nothing of an earlier failure stands: a job kept
  // as cut off then was never taken (the connection ended first).
  void look() {
    if (!linkFailing()) holds();
  }
  void holds() {
    failureNamed = false;
    std::erase_if(entries, [](const Entry& e) { return e.cut; });
    for (Entry& e : entries) e.told = false;
    // Reports kept for a failure the main window never heard of are shown
    // as they stand.
    announceReports();
  }

  void toldBy(const void* owner) {
    std::erase_if(entries, [owner](const Entry& e) { return e.cut && e.owner == owner; });
    for (Entry& e : entries) {
      if (e.owner == owner) e.told = true;
    }
  }

  std::vector<Entry> entries;
  std::uint64_t nextId = 1;
  Post post;
  std::function<bool()> failing;
  std::function<bool()> linkDown;
  std::function<bool()> failureUnheard;
  // The main window has named the jobs of the failure that stands.
  bool failureNamed = false;

  std::function<void()> waiting;
  std::function<void()> closing;  // the program's close: never replaced
  std::vector<std::string> reports;
  std::function<void()> reportsReady;
  std::function<void()> idle;
};

JobRegistry::Job::Job(Job&& other) noexcept : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

JobRegistry::Job& JobRegistry::Job::operator=(Job&& other) noexcept {
  if (this != &other) {
    end();
    registry_ = std::move(other.registry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

JobRegistry::Job::~Job() { end(); }

bool JobRegistry::Job::active() const {
  const auto state = registry_.lock();
  const State::Entry* entry = state ? state->find(id_) : nullptr;
  return entry && !entry->cut;
}

bool JobRegistry::Job::interrupted() const {
  const auto state = registry_.lock();
  const State::Entry* entry = state ? state->find(id_) : nullptr;
  return entry && entry->interrupted;
}

void JobRegistry::Job::report(std::string text) {
  const auto state = registry_.lock();
  if (State::Entry* entry = state ? state->find(id_) : nullptr) entry->report = std::move(text);
}

void JobRegistry::Job::whenLinkLost(std::function<void()> end) {
  const auto state = registry_.lock();
  State::Entry* entry = state ? state->find(id_) : nullptr;
  if (!entry || entry->cut) return;
  entry->linkLost = std::move(end);
  entry->linkLostAsked = false;
  // The link may already be down when the job starts waiting.
  if (state->linkIsDown()) state->endWaitingOnLink(state);
}

void JobRegistry::Job::sent(std::string item) {
  const auto state = registry_.lock();
  State::Entry* entry = state ? state->find(id_) : nullptr;
  if (!entry || entry->cut) return;
  entry->item = std::move(item);
  entry->itemState = State::Item::InFlight;
}

void JobRegistry::Job::answered(bool taken) {
  const auto state = registry_.lock();
  State::Entry* entry = state ? state->find(id_) : nullptr;
  if (!entry || entry->cut || entry->itemState != State::Item::InFlight) return;
  if (taken) {
    entry->itemState = State::Item::Acknowledged;
  } else {
    entry->itemState = State::Item::None;
    entry->item.clear();
  }
}

bool JobRegistry::Job::end() {
  const auto state = registry_.lock();
  const std::uint64_t id = std::exchange(id_, 0);
  registry_.reset();
  if (!state || id == 0) return false;
  State::Entry* entry = state->find(id);
  if (!entry) return false;
  if (entry->cut) return true;
  const void* owner = entry->owner;
  const bool named = entry->named;
  std::string report = std::move(entry->report);
  const bool reported = !report.empty();
  bool told = named && (entry->told || reported);
  // A named job ended by the failure before the main window named it, with
  // no report of its own: named then.
  if (named && !told && state->linkFailing() && !state->failureNamed) {
    entry->cut = true;
    told = true;
  } else {
    std::erase_if(state->entries, [id](const State::Entry& e) { return e.id == id; });
  }
  if (reported) {
    state->reports.push_back(std::move(report));
    // The owner has told the user itself what its jobs did.
    state->toldBy(owner);
    state->announceReports();
  }
  if (named) state->look();
  state->runWaiting();
  return told;
}

JobRegistry::JobRegistry() : state_(std::make_shared<Job::State>()) {}
JobRegistry::~JobRegistry() = default;

JobRegistry::Job JobRegistry::begin(JobName name, const void* owner, std::function<void()> interrupt, JobKind kind) {
  Job::State::Entry entry;
  entry.id = state_->nextId++;
  entry.name = std::move(name);
  entry.owner = owner;
  entry.work = kind != JobKind::Named;
  entry.named = kind != JobKind::Work;
  entry.interrupt = std::move(interrupt);
  if (entry.named) state_->look();
  // Work that begins while an action waits for the work to end ends at its
  // first step.
  entry.interrupted = entry.work && state_->anyWaiting();
  state_->entries.push_back(std::move(entry));
  return Job(state_, state_->entries.back().id);
}

void JobRegistry::setPost(Post post) { state_->post = std::move(post); }
void JobRegistry::setFailing(std::function<bool()> failing) { state_->failing = std::move(failing); }
void JobRegistry::setLinkDown(std::function<bool()> down) { state_->linkDown = std::move(down); }
void JobRegistry::setFailureUnheard(std::function<bool()> unheard) { state_->failureUnheard = std::move(unheard); }
void JobRegistry::setReportsReady(std::function<void()> ready) { state_->reportsReady = std::move(ready); }

bool JobRegistry::running() const { return state_->workRunning(); }

std::vector<std::string> JobRegistry::runningWorkBesides(const void* owner) const {
  std::vector<std::string> names;
  for (const Job::State::Entry& e : state_->entries) {
    if (e.runningWork() && e.owner != owner) names.push_back(e.name.work);
  }
  return names;
}

bool JobRegistry::whenEnded(std::function<void()> action) {
  if (!running()) {
    action();
    return true;
  }
  if (!state_->closing) state_->waiting = std::move(action);
  const std::shared_ptr<Job::State> state = state_;
  state->askToEnd(state);
  if (state->linkIsDown()) state->endWaitingOnLink(state);
  return false;
}

bool JobRegistry::closeWhenEnded(std::function<void()> close) {
  if (!running()) {
    close();
    return true;
  }
  state_->closing = std::move(close);
  const std::shared_ptr<Job::State> state = state_;
  state->askToEnd(state);
  if (state->linkIsDown()) state->endWaitingOnLink(state);
  return false;
}

bool JobRegistry::actionWaiting() const { return state_->anyWaiting(); }

void JobRegistry::dropWaitingAction() {
  state_->waiting = nullptr;
  state_->closing = nullptr;
}

void JobRegistry::whenIdle(std::function<void()> then) {
  if (!then || running()) {
    state_->idle = std::move(then);
    return;
  }
  state_->idle = nullptr;
  then();
}

void JobRegistry::linkLost() {
  const std::shared_ptr<Job::State> state = state_;
  state->endWaitingOnLink(state);
}

void JobRegistry::linkHolds() { state_->holds(); }

std::vector<CutJob> JobRegistry::nameCutJobs() {
  using Item = Job::State::Item;
  std::vector<CutJob> jobs;
  for (Job::State::Entry& e : state_->entries) {
    if (!e.named || e.told) continue;
    e.told = true;
    const std::string& name = e.name.window;
    auto it = std::find_if(jobs.begin(), jobs.end(), [&name](const CutJob& j) { return j.name == name; });
    if (it == jobs.end()) {
      if (name.empty()) continue;
      jobs.push_back(CutJob{name});
      it = jobs.end() - 1;
    }
    if (e.itemState == Item::InFlight && it->notKnown.empty()) it->notKnown = e.item;
    if (e.itemState == Item::Acknowledged && it->acknowledged.empty()) it->acknowledged = e.item;
  }
  std::erase_if(state_->entries, [](const Job::State::Entry& e) { return e.cut; });
  state_->failureNamed = true;
  return jobs;
}

void JobRegistry::toldBy(const void* owner) { state_->toldBy(owner); }

std::vector<std::string> JobRegistry::underWay() const {
  std::vector<std::string> names;
  for (const Job::State::Entry& e : state_->entries) {
    if (e.named && !e.cut) names.push_back(e.name.window);
  }
  return names;
}

void JobRegistry::addReport(std::string text) {
  if (text.empty()) return;
  state_->reports.push_back(std::move(text));
  state_->announceReports();
}

std::vector<std::string> JobRegistry::takeReports() { return std::exchange(state_->reports, {}); }

}  // namespace tev::shell
