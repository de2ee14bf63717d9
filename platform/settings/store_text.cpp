// The store's text form: writing and reading, with no file I/O.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/settings/node.h"
#include "platform/settings/store.h"

namespace tev::settings {

namespace {

// Deeper keys than this in a file are taken as damage (the system registry has
// the same limit), which also bounds the recursion over the tree.
constexpr std::size_t kMaxKeyDepth = 512;

// Taking the byte as unsigned keeps UTF-8 bytes from 0x80 up out of this test. As a signed char,
// 0xC3 would be negative, count as below 0x20 and be escaped.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string hexByte(unsigned char c) {
  // Two digits and the closing null fill the buffer exactly.
  char text[3];
  std::snprintf(text, sizeof text, "%02X", c);
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The inverse of LineReader::quotedText(): an escape added here needs its case there, or saved
// text no longer reads back. \x always gets two digits, so byte 0x01 followed by "5" becomes \x015
// and is read as the same two characters.
std::string quotedForm(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (isControl(c))
          out += "\\x" + hexByte(c);
        else
          out += ch;
    }
  }
  out += '"';
  return out;
}

// A key name inside a header: "%" and control characters as %HH.
std::string headerName(std::string_view name) {
  // "%" has to be escaped itself: a key named "50%41" is written as "50%2541", while left alone it
  // would read back as "50A". A "]" can stay, since parse() takes the last character of the line
  // as the closing bracket.
  std::string out;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (ch == '%' || isControl(c))
      out += "%" + hexByte(c);
    else
      out += ch;
  }
  return out;
}

// `path` must already be in its escaped header form; it goes out as it is.
void writeHeaderAndValues(std::string& out, const detail::KeyNode& node, const std::string& path) {
  if (!out.empty()) out += '\n';
  out += "[" + path + "]\n";
  for (const auto& [name, value] : node.values) {
    out += name.empty() ? std::string("@") : quotedForm(name);
    out += '=';
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      char text[16];
      // The sign goes through uint32_t, so -1 is written as ffffffff and dword() turns it back
      // into -1. The longest text is 6 + 8 characters and the null, which fits in 16.
      std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(static_cast<std::uint32_t>(*number)));
      out += text;
    } else {
      out += quotedForm(std::get<std::string>(value));
    }
    out += '\n';
  }
}

// Writes each key before the keys under it, in the order of `children`. A key without values still
// gets its header, so it survives a save and a load.
void writeSubKeys(std::string& out, const detail::KeyNode& node, const std::string& path) {
  for (const auto& c : node.children) {
    std::string childPath = path.empty() ? headerName(c->name) : path + "\\" + headerName(c->name);
    writeHeaderAndValues(out, *c, childPath);
    writeSubKeys(out, *c, childPath);
  }
}

// Reads one line of the text; each reader returns an empty string on success
// or what is wrong.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  bool atEnd() const { return pos_ >= line_.size(); }
  // Has no bounds check: the caller must know that a character is left, from a non-empty line or
  // from atEnd().
  char peek() const { return line_[pos_]; }
  void skip() { ++pos_; }

  // Must be called on the opening quote and stops just past the closing one, so the caller can go
  // on with what follows. After an error `out` may hold the part read so far.
  std::string quotedText(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < line_.size()) {
      char ch = line_[pos_++];
      if (ch == '"') return {};
      if (ch == '\\') {
        // A backslash as the last character has nothing to escape, so the text counts as
        // unterminated.
        if (pos_ >= line_.size()) break;
        char esc = line_[pos_++];
        switch (esc) {
          case '\\': out += '\\'; break;
          case '"': out += '"'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'x': {
            // Each digit is checked against the end of the line by itself, so a cut-off "\x4" is
            // an error and not a read past the line. "\x41" gives 4 * 16 + 1 = 65, the letter A.
            int hi = pos_ < line_.size() ? hexDigit(line_[pos_]) : -1;
            int lo = pos_ + 1 < line_.size() ? hexDigit(line_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0) return "bad \\x escape in a quoted text";
            out += static_cast<char>(hi * 16 + lo);
            pos_ += 2;
            break;
          }
          default:
            return std::string("unknown escape \\") + esc + " in a quoted text";
        }
      } else if (isControl(static_cast<unsigned char>(ch)) && ch != '\t') {
        // A raw tab is accepted although quotedForm() writes it as \t.
        return "control character in a quoted text";
      } else {
        out += ch;
      }
    }
    return "unterminated string";
  }

  std::string dword(std::int32_t& out) {
    std::uint32_t number = 0;
    std::size_t digits = 0;
    // With more than 8 digits the unsigned number wraps, which is harmless because the digit count
    // then rejects it. The loop stops at the first character that is no hex digit, and being short
    // of the line's end there is an error too: "1F" gives 31, "1G" fails.
    for (; pos_ < line_.size() && hexDigit(line_[pos_]) >= 0; ++pos_, ++digits)
      number = number * 16 + static_cast<std::uint32_t>(hexDigit(line_[pos_]));
    if (digits == 0 || digits > 8 || pos_ < line_.size()) return "bad dword value (1 to 8 hex digits expected)";
    out = static_cast<std::int32_t>(number);
    return {};
  }

  // Moves on only when the word matches, so after a failure the caller can try another form at the
  // same place.
  bool consume(std::string_view word) {
    if (line_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

std::string_view trimmed(std::string_view line) {
  // "\r" counts as blank so that files with CRLF line ends read the same. Blanks inside a quoted
  // text are kept, as the quotes shield them.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

// Finds or creates the key named by a header's text; empty on success. A
// header that cannot be read creates no key at all.
std::string openHeaderKey(detail::KeyNode& root, std::string_view header, detail::KeyNode*& key) {
  key = &root;
  if (header.empty()) return {};
  // Names are gathered first and the keys made only after the whole header has passed; an error
  // halfway therefore leaves the tree untouched.
  std::vector<std::string> names;
  std::size_t start = 0;
  // The "<=" gives a trailing backslash one more round with an empty name, so "A\" is refused
  // below instead of being read as "A".
  while (start <= header.size()) {
    std::size_t end = header.find('\\', start);
    if (end == std::string_view::npos) end = header.size();
    std::string name;
    for (std::size_t i = start; i < end; ++i) {
      char ch = header[i];
      if (ch == '%') {
        // The digits must lie before `end`, the end of this name, so an escape cannot reach across
        // a backslash into the next name.
        int hi = i + 1 < end ? hexDigit(header[i + 1]) : -1;
        int lo = i + 2 < end ? hexDigit(header[i + 2]) : -1;
        if (hi < 0 || lo < 0) return "bad %HH escape in a key name";
        ch = static_cast<char>(hi * 16 + lo);
        i += 2;
      } else if (isControl(static_cast<unsigned char>(ch))) {
        return "control character in a key name";
      }
      name += ch;
    }
    if (name.empty()) return "empty key name in a key header";
    // Only a decoded %5C can bring a backslash in here. Such a name would be written back as two
    // nested keys.
    if (name.find('\\') != std::string::npos) return "backslash inside a key name";
    // Checked before the name is added: 512 levels pass, the 513th is refused.
    if (names.size() == kMaxKeyDepth) return "keys nested too deeply";
    names.push_back(std::move(name));
    start = end + 1;
  }
  for (std::string& name : names) {
    // A key that exists already is reused, so a second header with the same path adds to the
    // first.
    detail::KeyNode* next = key->child(name);
    key = next != nullptr ? next : &key->addChild(std::move(name));
  }
  return {};
}

// Reads one value line into `key`; empty on success.
std::string readValue(detail::KeyNode& key, std::string_view line) {
  LineReader reader(line);
  std::string name;
  if (reader.peek() == '@') {
    reader.skip();
  } else if (std::string error = reader.quotedText(name); !error.empty()) {
    return error;
  }
  // No blanks are allowed around "=".
  if (!reader.consume("=")) return "\"=\" expected after the value name";
  Value value;
  if (reader.consume("dword:")) {
    std::int32_t number = 0;
    if (std::string error = reader.dword(number); !error.empty()) return error;
    value = number;
  } else if (!reader.atEnd() && reader.peek() == '"') {
    std::string text;
    if (std::string error = reader.quotedText(text); !error.empty()) return error;
    value = std::move(text);
  } else {
    return "unknown kind of value (dword: or a quoted text expected)";
  }
  if (!reader.atEnd()) return "unexpected text after the value";
  // Reached only when the whole line was read, so a bad line leaves the key as it was.
  key.setValue(name, std::move(value));
  return {};
}

}  // namespace

std::string Store::serialize() const {
  std::string out;
  if (!root_) return out;
  if (!root_->values.empty()) writeHeaderAndValues(out, *root_, "");
  writeSubKeys(out, *root_, "");
  return out;
}

bool Store::parse(std::string_view text, std::string* error) {
  // The new tree is built aside and replaces the old one at the end, also when lines were skipped.
  auto root = std::make_shared<Node>();
  Node* key = nullptr;
  bool keyUnreadable = false;  // the last key header could not be read
  std::vector<std::size_t> skipped;
  std::string problems;
  // What is wrong is said for the first few lines only: a binary blob makes
  // thousands of them.
  constexpr std::size_t kProblemsSaid = 5;
  auto skip = [&](std::size_t lineNo, const std::string& problem) {
    // Every line number is kept, but only five are described: with 8 bad lines the text ends in "3
    // more lines cannot be read".
    skipped.push_back(lineNo);
    if (skipped.size() > kProblemsSaid) return;
    if (!problems.empty()) problems += "; ";
    problems += "line " + std::to_string(lineNo) + ": " + problem;
  };
  std::size_t lineNo = 0;
  std::size_t start = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;  // byte order mark
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank lines and comments are passed over, so the numbers match those of a
    // text editor.
    ++lineNo;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::string problem = line.back() != ']' || line.size() < 2
                                ? "key header without a closing \"]\""
                                : openHeaderKey(*root, line.substr(1, line.size() - 2), key);
      keyUnreadable = !problem.empty();
      if (keyUnreadable) {
        // Without this, the values below a bad header would land in the key read before it.
        key = nullptr;
        skip(lineNo, problem);
      }
    } else if (line.front() == '"' || line.front() == '@') {
      if (key == nullptr)
        skip(lineNo, keyUnreadable ? "value of a key whose header cannot be read" : "value before any key header");
      else if (std::string problem = readValue(*key, line); !problem.empty())
        skip(lineNo, problem);
    } else {
      skip(lineNo, "neither a key header nor a value");
    }
  }
  if (skipped.size() > kProblemsSaid)
    problems += "; " + std::to_string(skipped.size() - kProblemsSaid) + " more lines cannot be read";
  root_ = std::move(root);
  skippedLines_ = std::move(skipped);
  dirty_ = true;
  if (error != nullptr) *error = problems;
  // `skipped` has been moved from by now, so the member is asked.
  return skippedLines_.empty();
}

}  // namespace tev::settings
