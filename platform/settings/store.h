#pragma once
// A small hierarchical key/value store in place of the system registry.
//
// Keys are paths separated by backslashes ("Software\\TevH6 Support Tool\\Main"),
// compared without regard to ASCII case and kept with the case they were created
// with; empty names between backslashes are skipped ("A\\\\B\\" is "A\\B"). A key
// holds named values, each a 32-bit integer or a string; value names are matched
// like key names, and the value with the empty name is the key's default value.
// One store is one file.
//
// File format (UTF-8 text, one item a line):
//   [Software\TevH6 Support Tool]
//   "Corp"=dword:00000000
//   "Name"="text with \" and \\ escaped"
//   @="default value"
// A key that is present but empty is written as its header alone.
// In quoted names and strings, \\ and \" stand for a backslash and a quote, and
// \n, \r, \t and \xHH for control characters. In a key header, a backslash
// separates key names, and a control character or "%" inside a name is written
// as %HH. Empty lines and lines starting with ";" are ignored. Values of the
// top of the tree (key "") go under the header "[]", and an empty store is
// saved as that header alone, so that a file of no bytes at all is known to
// have been cut off.
//
// A line that cannot be read (a broken quote, junk bytes, a cut-off last line,
// keys nested deeper than 512 levels) is skipped and the rest is kept, as the
// system registry never drops a tree for one bad value; the values after a key
// header that cannot be read are skipped with it, their key being unknown.
// Before a file with skipped lines is first replaced, its bytes are copied to
// a backup beside it ("user.reg" to "user.reg.bad", replacing an older one).
//
// A Store is not thread-safe: callers that share one between threads guard it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tev::settings {

using Value = std::variant<std::int32_t, std::string>;

namespace detail {
struct KeyNode;  // one key of the tree; defined inside platform/settings
}

class Store {
 public:
  Store() = default;
  explicit Store(std::filesystem::path file) : file_(std::move(file)) {}
  // Copies are deep: two stores never share their keys.
  Store(const Store& other);
  Store& operator=(const Store& other);
  Store(Store&&) noexcept = default;
  Store& operator=(Store&&) noexcept = default;
  ~Store() = default;

  // Reads the store's file. A missing file gives an empty store and true.
  // A damaged file (lines that cannot be read, or no bytes at all) gives what
  // could be read, false and a diagnostic with the lines in lastError(), and
  // the program's standard error stream is told once; the file is left as it
  // is until the next save. A file that cannot be read at all gives an empty
  // store and false.
  bool load();
  // Writes the whole store atomically to its file (creating its folder), or
  // through a symbolic link to the file it leads to. When the file on disk is
  // damaged, its bytes are first kept in the backup (backupFile()); when that
  // fails, nothing is written. A read-only file (no write bit in its mode) is
  // kept and the save refused; the standard error stream is told once. On
  // failure the old file stays and lastError() says why.
  bool save();

  const std::filesystem::path& file() const { return file_; }
  // Where a damaged file is kept before it is replaced: its name plus ".bad".
  std::filesystem::path backupFile() const;
  const std::string& lastError() const { return lastError_; }
  // The system's error number behind the last failed save (ENOSPC, EACCES,
  // EIO, ...), or 0 when the system gave none (a read-only file the store
  // refused itself, or a save that did not fail).
  int lastSystemError() const { return lastSystemError_; }
  // The lines of the last loaded or parsed text that could not be read (1 is
  // the first line), in order.
  const std::vector<std::size_t>& skippedLines() const { return skippedLines_; }

  bool keyExists(std::string_view key) const;
  // Creates the key and every missing key above it.
  void createKey(std::string_view key);
  // Removes the key with everything under it. False when it did not exist
  // (the top of the tree, key "", cannot be removed).
  bool deleteKey(std::string_view key);
  // Names of the keys directly under `key`, in the order they were created.
  std::vector<std::string> subKeys(std::string_view key) const;
  // Names of the values of `key` ("" is the default value).
  std::vector<std::string> valueNames(std::string_view key) const;

  std::optional<Value> get(std::string_view key, std::string_view name) const;
  std::optional<std::int32_t> getInt(std::string_view key, std::string_view name) const;
  std::optional<std::string> getString(std::string_view key, std::string_view name) const;
  std::int32_t intOr(std::string_view key, std::string_view name, std::int32_t fallback) const;
  std::string stringOr(std::string_view key, std::string_view name, std::string_view fallback) const;

  // Setting a value creates its key.
  void set(std::string_view key, std::string_view name, Value value);
  void setInt(std::string_view key, std::string_view name, std::int32_t value) { set(key, name, value); }
  void setString(std::string_view key, std::string_view name, std::string value) { set(key, name, std::move(value)); }
  bool deleteValue(std::string_view key, std::string_view name);

  // Whether anything changed since the last load or save.
  bool dirty() const { return dirty_; }

  // The text the store saves as; also used by tests.
  std::string serialize() const;
  // Replaces the content with parsed text, skipping the lines that cannot be
  // read (skippedLines()); false when there were any, and `error` then names
  // each with what is wrong with it.
  bool parse(std::string_view text, std::string* error);

 private:
  using Node = detail::KeyNode;
  Node* find(std::string_view key) const;
  Node& make(std::string_view key);
  // Before a save: copies the file to the backup when it is damaged now.
  bool keepDamagedFile();
  bool refuseReadOnly();

  std::filesystem::path file_;
  std::shared_ptr<Node> root_;
  std::string lastError_;
  int lastSystemError_ = 0;
  std::vector<std::size_t> skippedLines_;
  bool dirty_ = false;
};

// The folder of this program's settings: $XDG_CONFIG_HOME/TevH6 (default
// ~/.config/TevH6). TEV_CONFIG_DIR, when set, wins (tests point it at a
// temporary folder).
std::filesystem::path configDir();
// The current user's tree (HKEY_CURRENT_USER) and the class tree (HKEY_CLASSES_ROOT).
std::filesystem::path userFile();
std::filesystem::path classesFile();

}  // namespace tev::settings
