/*
 * Keeps settings in a tree of keys in memory and moves that tree to and from one file. Lookups go
 * through find(), which creates nothing, while set() and createKey() go through make(), which adds
 * the missing keys. Changes mark the store dirty, and only a load or a successful save clears that
 * mark. A damaged file still yields its readable settings on load, and save() copies its bytes
 * aside before replacing it.
 */
#include "platform/settings/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/atomicfile/atomic_file.h"
#include "platform/settings/node.h"
#include "platform/settings/notice.h"

namespace tev::settings {

// The tree is cloned node by node, so a change in the copy does not show in the original.
Store::Store(const Store& other)
    : file_(other.file_),
      root_(other.root_ ? std::shared_ptr<Node>(other.root_->clone()) : nullptr),
      lastError_(other.lastError_),
      lastSystemError_(other.lastSystemError_),
      skippedLines_(other.skippedLines_),
      dirty_(other.dirty_) {}

Store& Store::operator=(const Store& other) {
  // The full copy is made before this store is touched, so an exception while cloning leaves the
  // old contents in place.
  if (this != &other) *this = Store(other);
  return *this;
}

// An empty key gives the root, which is null until something has been stored. Once a name is not
// found, the result is null.
detail::KeyNode* Store::find(std::string_view key) const {
  Node* node = root_.get();
  for (std::string_view name : keyNames(key)) {
    if (node == nullptr) break;
    node = node->child(name);
  }
  return node;
}

// Each missing name on the path is created and marks the store dirty; creating the bare root does
// not.
detail::KeyNode& Store::make(std::string_view key) {
  if (!root_) root_ = std::make_shared<Node>();
  Node* node = root_.get();
  for (std::string_view name : keyNames(key)) {
    Node* next = node->child(name);
    if (next == nullptr) {
      next = &node->addChild(std::string(name));
      dirty_ = true;
    }
    node = next;
  }
  return *node;
}

// The root key counts as existing even when there is no tree yet.
bool Store::keyExists(std::string_view key) const { return keyNames(key).empty() || find(key) != nullptr; }

void Store::createKey(std::string_view key) { make(key); }

bool Store::deleteKey(std::string_view key) {
  std::vector<std::string_view> names = keyNames(key);
  // The root itself cannot be deleted.
  if (names.empty()) return false;
  Node* parent = root_.get();
  // Stops one name short: for A\B\C it walks to B, and C is then erased from B's children together
  // with everything below it.
  for (std::size_t i = 0; parent != nullptr && i + 1 < names.size(); ++i) parent = parent->child(names[i]);
  if (parent == nullptr) return false;
  auto& children = parent->children;
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (equalsNoCase((*it)->name, names.back())) {
      children.erase(it);
      dirty_ = true;
      return true;
    }
  }
  return false;
}

std::vector<std::string> Store::subKeys(std::string_view key) const {
  std::vector<std::string> names;
  if (const Node* node = find(key))
    for (const auto& c : node->children) names.push_back(c->name);
  return names;
}

std::vector<std::string> Store::valueNames(std::string_view key) const {
  std::vector<std::string> names;
  if (const Node* node = find(key))
    for (const auto& [name, value] : node->values) names.push_back(name);
  return names;
}

std::optional<Value> Store::get(std::string_view key, std::string_view name) const {
  const Node* node = find(key);
  if (node == nullptr) return std::nullopt;
  const Value* value = node->value(name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

// A value of another type counts as absent, not converted, so intOr() then gives its fallback.
// getString() does the same.
std::optional<std::int32_t> Store::getInt(std::string_view key, std::string_view name) const {
  const Node* node = find(key);
  const Value* value = node != nullptr ? node->value(name) : nullptr;
  if (value == nullptr || !std::holds_alternative<std::int32_t>(*value)) return std::nullopt;
  return std::get<std::int32_t>(*value);
}

std::optional<std::string> Store::getString(std::string_view key, std::string_view name) const {
  const Node* node = find(key);
  const Value* value = node != nullptr ? node->value(name) : nullptr;
  if (value == nullptr || !std::holds_alternative<std::string>(*value)) return std::nullopt;
  return std::get<std::string>(*value);
}

std::int32_t Store::intOr(std::string_view key, std::string_view name, std::int32_t fallback) const {
  return getInt(key, name).value_or(fallback);
}

std::string Store::stringOr(std::string_view key, std::string_view name, std::string_view fallback) const {
  std::optional<std::string> value = getString(key, name);
  return value ? std::move(*value) : std::string(fallback);
}

// Dirty is set here when the value is new or different, and inside make() when a key had to be
// created. Setting an equal value under an existing key leaves the mark as it was.
void Store::set(std::string_view key, std::string_view name, Value value) {
  if (make(key).setValue(name, std::move(value))) dirty_ = true;
}

bool Store::deleteValue(std::string_view key, std::string_view name) {
  Node* node = find(key);
  if (node == nullptr) return false;
  auto& values = node->values;
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (equalsNoCase(it->first, name)) {
      values.erase(it);
      dirty_ = true;
      return true;
    }
  }
  return false;
}

namespace {

enum class ReadOutcome { Read, Missing, Failed };

// Reads a whole file; on failure `error` holds the system's reason.
ReadOutcome readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a path that does not exist is Missing; other open errors, such as a denied permission,
    // are failures.
    if (errno == ENOENT) return ReadOutcome::Missing;
    error = std::strerror(errno);
    return ReadOutcome::Failed;
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal can interrupt the read before any data arrives, so it is tried again.
      if (errno == EINTR) continue;
      // The reason is taken before close, which may overwrite errno.
      error = std::strerror(errno);
      ::close(fd);
      return ReadOutcome::Failed;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadOutcome::Read;
}

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// "line 4" or "lines 3, 7-9, 12" of lines in rising order.
std::string lineList(const std::vector<std::size_t>& lines) {
  std::string out = lines.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < lines.size();) {
    // j runs to the end of a block of consecutive numbers. For 3, 7, 8, 9, 12 the second round
    // starts at i = 1, stops at j = 3, writes 7-9 and goes on at i = 4.
    std::size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    if (i > 0) out += ", ";
    out += std::to_string(lines[i]);
    if (j > i) out += "-" + std::to_string(lines[j]);
    i = j + 1;
  }
  return out;
}

// What is wrong with a damaged file: no bytes at all, or lines skipped.
std::string damageText(const std::filesystem::path& file, const std::vector<std::size_t>& skipped,
                       const std::string& problems) {
  // An empty list is taken to mean a file without bytes, so a parse that fails has to have
  // recorded at least one skipped line.
  if (skipped.empty()) return "Settings file " + quoted(file) + " is damaged: it is empty";
  return "Settings file " + quoted(file) + " is damaged: " + lineList(skipped) +
         " cannot be read and the other settings are used (" + problems + ")";
}

}  // namespace

std::filesystem::path Store::backupFile() const {
  std::filesystem::path backup = file_;
  // Appends to the file name itself, so user.reg becomes user.reg.bad in the same folder.
  backup += ".bad";
  return backup;
}

bool Store::load() {
  // The old tree goes first, so a load that cannot read the file leaves an empty store, not the
  // earlier settings.
  root_.reset();
  skippedLines_.clear();
  dirty_ = false;
  lastError_.clear();
  if (file_.empty()) {
    lastError_ = "Cannot read the settings: no file given";
    return false;
  }
  std::string text;
  std::string reason;
  switch (readWholeFile(file_, text, reason)) {
    case ReadOutcome::Missing:
      // No file yet is a normal start with no settings, not an error.
      return true;
    case ReadOutcome::Failed:
      lastError_ = "Cannot read settings file " + quoted(file_) + ": " + reason;
      noticeOnce(lastError_ + "; its settings are not used");
      return false;
    case ReadOutcome::Read:
      break;
  }
  std::string problems;
  // A file of zero bytes counts as damaged, unlike a missing one. When parse() fails, the settings
  // it could read stay in the tree although load() returns false.
  const bool ok = !text.empty() && parse(text, &problems);
  dirty_ = false;
  if (ok) return true;
  lastError_ = damageText(file_, skippedLines_, problems);
  noticeOnce(lastError_ + "; the file as it is now is copied to " + quoted(backupFile()) +
             " before it is first replaced");
  return false;
}

// Returns true when the file may be replaced: it is missing, parses cleanly, or has been copied.
// On false save() stops, so damaged contents are not overwritten without a copy.
bool Store::keepDamagedFile() {
  std::error_code ec;
  // A folder in the way is the writer's to refuse.
  if (std::filesystem::is_directory(file_, ec)) return true;
  std::string bytes;
  std::string reason;
  switch (readWholeFile(file_, bytes, reason)) {
    case ReadOutcome::Missing:
      return true;
    case ReadOutcome::Failed:
      lastError_ = "Cannot read settings file " + quoted(file_) + " to keep a copy before it is replaced: " +
                   reason + "; the settings were not saved";
      return false;
    case ReadOutcome::Read:
      break;
  }
  // The file as it is now counts, not as it was loaded: another store may have
  // replaced it since, or someone may have damaged it.
  Store onDisk;
  std::string problems;
  if (!bytes.empty() && onDisk.parse(bytes, &problems)) return true;
  // The copy gets the bytes as read, so lines the parser skipped are kept too.
  const atomicfile::WriteResult kept = atomicfile::writeFile(backupFile(), bytes);
  if (!kept) {
    lastError_ = "Cannot keep a copy of the damaged settings file " + quoted(file_) + ": " + kept.error +
                 "; the settings were not saved";
    lastSystemError_ = kept.systemError;
    return false;
  }
  // Worded exactly as in load(), so noticeOnce() drops it when the same damage was already told.
  // Keep the two texts alike.
  noticeOnce(damageText(file_, onDisk.skippedLines(), problems) + "; the file as it is now is copied to " +
             quoted(backupFile()) + " before it is first replaced");
  return true;
}

bool Store::refuseReadOnly() {
  lastError_ = "Settings file " + quoted(file_) + " is read-only; the settings were not saved";
  noticeOnce(lastError_);
  return false;
}

// The order matters: the read-only check comes before the backup, so a refused save leaves no copy
// behind, and the backup comes before the write that replaces the file. The dirty mark is not
// consulted, so an unchanged store is written too.
bool Store::save() {
  lastError_.clear();
  lastSystemError_ = 0;
  if (file_.empty()) {
    lastError_ = "Cannot save the settings: no file given";
    return false;
  }
  const std::filesystem::path folder = file_.parent_path();
  // A bare file name has no parent path, and then there is no folder to create.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      lastError_ = "Cannot create the settings folder \"" + folder.string() + "\": " + ec.message();
      lastSystemError_ = ec.value();
      return false;
    }
  }
  if (atomicfile::isReadOnly(file_)) return refuseReadOnly();
  if (!keepDamagedFile()) return false;
  std::string text = serialize();
  // An empty file would be reported as damaged by the next load, so an empty store still writes
  // one line.
  if (text.empty()) text = "[]\n";
  atomicfile::WriteResult result = atomicfile::writeFile(file_, text);
  if (!result) {
    // The write can still find the file read-only after the check above; both cases give the same
    // message.
    if (result.readOnly) return refuseReadOnly();
    lastError_ = "Cannot save settings file " + quoted(file_) + ": " + result.error;
    lastSystemError_ = result.systemError;
    return false;
  }
  // Reached only after the write succeeded, so a failed save leaves the changes marked as unsaved.
  dirty_ = false;
  return true;
}

}  // namespace tev::settings
