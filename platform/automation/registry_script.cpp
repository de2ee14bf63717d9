/*
 * Turns a registry script into a tree of keys and applies that tree to a settings store, to
 * register or to unregister. The text is first cut into tokens; a recursive descent parser then
 * builds the ScriptKey tree, expanding %NAME% as it reads names and values. The script functions
 * go on to the store only when the whole script has parsed. Registering works from parent to
 * child, while unregistering handles subkeys first so that an emptied parent can go too. Parse
 * errors come back as E_INVALIDARG, store errors as E_FAIL.
 */
#include "platform/automation/registry_script.h"

#include <charconv>
#include <cstdint>

#include "platform/automation/type_desc.h"

namespace tev::automation {
namespace {

// Quoted is kept apart from Word so that quoted text is never taken for a brace, an equals sign or
// a keyword. The line is the one the token starts on, for messages.
struct Token {
  enum class Kind { Word, Quoted, Open, Close, Assign, End } kind = Kind::End;
  std::string text;
  int line = 0;
};

// Good for one script per object, since the tokens and the position are not reset. It holds a view
// of the text and a reference to the replacements, so both must outlive it. A parsing step that
// fails puts the reason in message_ and returns false; fail() then adds the prefix and hands it to
// the caller.
class Parser {
 public:
  Parser(std::string_view text, const Replacements& replacements) : text_(text), replacements_(replacements) {}

  bool parse(std::vector<ScriptKey>& keys, std::string* error) {
    if (!tokenize()) return fail(error);
    // The root word is only checked and does not become part of a key path: paths in the store
    // start at the keys inside its block.
    const Token& root = next();
    if (root.kind != Token::Kind::Word || !(namesEqual(root.text, "HKCR") || namesEqual(root.text, "HKEY_CLASSES_ROOT"))) {
      message_ = "line " + std::to_string(root.line) + ": the script must start with HKCR";
      return fail(error);
    }
    if (!expect(Token::Kind::Open, "{")) return fail(error);
    // Stays empty, because parseItems refuses named values at the root; it is there only to fill
    // the parameter.
    std::vector<std::pair<std::string, settings::Value>> noValues;
    if (!parseItems(keys, noValues, false)) return fail(error);
    if (peek().kind != Token::Kind::End) {
      message_ = "line " + std::to_string(peek().line) + ": text after the end of the script";
      return fail(error);
    }
    return true;
  }

 private:
  bool fail(std::string* error) const {
    if (error) *error = "registry script: " + message_;
    return false;
  }

  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  // Braces and the equals sign are tokens of their own only when spaces or quotes set them apart:
  // a=b is a single word, and so is {x. This lets a bare name contain them, as a class id in
  // braces does. The closing End token is what peek() and next() rely on to stay inside the list.
  bool tokenize() {
    int line = 1;
    std::size_t i = 0;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c == '\n') ++line;
      if (isSpace(c)) {
        ++i;
        continue;
      }
      Token t;
      t.line = line;
      if (c == '\'') {
        t.kind = Token::Kind::Quoted;
        ++i;
        for (;;) {
          if (i >= text_.size()) {
            message_ = "line " + std::to_string(t.line) + ": a quoted text is not closed";
            return false;
          }
          if (text_[i] == '\'') {
            // A doubled quote adds one quote and the text goes on: 'it''s' reads as it's.
            if (i + 1 < text_.size() && text_[i + 1] == '\'') {
              t.text.push_back('\'');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // Quoted text may run over several lines; these are counted, while the token keeps the
          // line of its opening quote.
          if (text_[i] == '\n') ++line;
          t.text.push_back(text_[i++]);
        }
      } else {
        const std::size_t start = i;
        while (i < text_.size() && !isSpace(text_[i]) && text_[i] != '\'') ++i;
        t.text = std::string(text_.substr(start, i - start));
        if (t.text == "{") {
          t.kind = Token::Kind::Open;
        } else if (t.text == "}") {
          t.kind = Token::Kind::Close;
        } else if (t.text == "=") {
          t.kind = Token::Kind::Assign;
        } else {
          t.kind = Token::Kind::Word;
        }
      }
      tokens_.push_back(std::move(t));
    }
    Token end;
    end.line = line;
    tokens_.push_back(end);
    return true;
  }

  const Token& peek() const { return tokens_[pos_]; }
  // Does not move past the End token, so reading on at the end returns it again. The references
  // given out stay valid because the token list no longer changes after tokenize().
  const Token& next() {
    const Token& t = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }

  bool expect(Token::Kind kind, const char* what) {
    const Token& t = next();
    if (t.kind == kind) return true;
    message_ = "line " + std::to_string(t.line) + ": \"" + what + "\" expected" +
               (t.kind == Token::Kind::End ? std::string(" before the end") : ", found \"" + t.text + "\"");
    return false;
  }

  // Replaces %NAME% and %% in a name or value.
  bool expand(const Token& t, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      if (t.text[i] != '%') {
        out.push_back(t.text[i]);
        continue;
      }
      // The next percent sign closes the name. In 100%% the name between the two is empty and the
      // result is 100%, while 100% alone is an error.
      const std::size_t close = t.text.find('%', i + 1);
      if (close == std::string::npos) {
        message_ = "line " + std::to_string(t.line) + ": a lone % in \"" + t.text + "\"";
        return false;
      }
      const std::string_view name = std::string_view(t.text).substr(i + 1, close - i - 1);
      if (name.empty()) {
        out.push_back('%');
      } else {
        bool found = false;
        for (const auto& [key, value] : replacements_) {
          if (namesEqual(key, name)) {
            // The replacement is added as it stands and not scanned again, so a percent sign
            // inside a module path needs no doubling.
            out += value;
            found = true;
            break;
          }
        }
        if (!found) {
          message_ = "line " + std::to_string(t.line) + ": nothing to replace %" + std::string(name) + "% with";
          return false;
        }
      }
      // Moves to the closing percent sign; the loop's own step then passes it.
      i = close;
    }
    return true;
  }

  bool parseName(std::string& name) {
    const Token& t = next();
    if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Quoted) {
      message_ = "line " + std::to_string(t.line) + ": a key or value name expected" +
                 (t.kind == Token::Kind::End ? std::string(" before the end") : ", found \"" + t.text + "\"");
      return false;
    }
    if (!expand(t, name)) return false;
    // A quoted name may be empty, but a bare word that expands to nothing, through an empty
    // replacement, is refused.
    if (name.empty() && t.kind == Token::Kind::Word) {
      message_ = "line " + std::to_string(t.line) + ": an empty name";
      return false;
    }
    return true;
  }

  // Reads the type letter and then the text, which is expanded before it is interpreted, so a
  // number can also come from a replacement.
  bool parseValue(settings::Value& value) {
    const Token& type = next();
    const bool isString = type.kind == Token::Kind::Word && namesEqual(type.text, "s");
    const bool isNumber = type.kind == Token::Kind::Word && namesEqual(type.text, "d");
    if (!isString && !isNumber) {
      message_ = "line " + std::to_string(type.line) + ": a value type (s or d) expected, found \"" + type.text + "\"";
      return false;
    }
    const Token& t = next();
    if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Quoted) {
      message_ = "line " + std::to_string(t.line) + ": a value expected";
      return false;
    }
    std::string text;
    if (!expand(t, text)) return false;
    if (isString) {
      value = text;
      return true;
    }
    std::string_view digits = text;
    int base = 10;
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
      negative = true;
      digits.remove_prefix(1);
    }
    // The sign is already off, so -0x10 is read as -16. A bare 0x keeps base 10 and is refused
    // below, because the x is left over.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      base = 16;
      digits.remove_prefix(2);
    }
    // Reading into 64 bits lets a number just beyond 32 bits reach the range check, which accepts
    // -2147483648 to 4294967295. The comparison with the end of the text refuses trailing
    // characters, as in 12ab.
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        n > (negative ? 0x80000000ull : 0xFFFFFFFFull)) {
      message_ = "line " + std::to_string(t.line) + ": \"" + text + "\" is not a 32-bit number";
      return false;
    }
    // Keeps the low 32 bits, so a number above 2147483647 is stored as the negative one with the
    // same bits: 4294967295 and -1 both give -1.
    const auto bits = static_cast<std::uint32_t>(negative ? (0 - n) : n);
    value = static_cast<std::int32_t>(bits);
    return true;
  }

  // Reads the items of a block up to and including its closing brace; the caller has already taken
  // the opening one. It and parseKey call each other, so the recursion goes as deep as the blocks
  // are nested.
  bool parseItems(std::vector<ScriptKey>& keys, std::vector<std::pair<std::string, settings::Value>>& values,
                  bool valuesAllowed) {
    for (;;) {
      const Token& t = peek();
      if (t.kind == Token::Kind::Close) {
        next();
        return true;
      }
      if (t.kind == Token::Kind::End) {
        message_ = "line " + std::to_string(t.line) + ": \"}\" expected before the end";
        return false;
      }
      // Only the bare word starts a named value; a key called val has to be quoted. An item
      // without the word is a key, so 1 = s '132497' makes a subkey named 1 with a default value.
      if (t.kind == Token::Kind::Word && namesEqual(t.text, "val")) {
        if (!valuesAllowed) {
          message_ = "line " + std::to_string(t.line) + ": a named value outside a key";
          return false;
        }
        next();
        std::string name;
        settings::Value value;
        if (!parseName(name) || !expect(Token::Kind::Assign, "=") || !parseValue(value)) return false;
        values.emplace_back(std::move(name), std::move(value));
        continue;
      }
      ScriptKey key;
      if (!parseKey(key)) return false;
      keys.push_back(std::move(key));
    }
  }

  // Takes an optional removal word, the name, an optional default value and an optional block, in
  // that order. A quoted 'NoRemove' is read as the key's name.
  bool parseKey(ScriptKey& key) {
    const Token& first = peek();
    if (first.kind == Token::Kind::Word && namesEqual(first.text, "NoRemove")) {
      key.removal = KeyRemoval::NoRemove;
      next();
    } else if (first.kind == Token::Kind::Word && namesEqual(first.text, "ForceRemove")) {
      key.removal = KeyRemoval::ForceRemove;
      next();
    }
    if (!parseName(key.name)) return false;
    if (peek().kind == Token::Kind::Assign) {
      next();
      settings::Value value;
      if (!parseValue(value)) return false;
      key.defaultValue = std::move(value);
    }
    if (peek().kind == Token::Kind::Open) {
      next();
      if (!parseItems(key.subkeys, key.values, true)) return false;
    }
    return true;
  }

  std::string_view text_;
  const Replacements& replacements_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::string message_;
};

// An empty parent stands for the root, so a top-level path has no leading separator.
std::string join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "\\" + name;
}

void registerKey(settings::Store& store, const std::string& parent, const ScriptKey& key) {
  const std::string path = join(parent, key.name);
  // Has to come before createKey: it also clears subkeys and values from an earlier registration
  // that the script no longer names.
  if (key.removal == KeyRemoval::ForceRemove) store.deleteKey(path);
  store.createKey(path);
  if (key.defaultValue) store.set(path, "", *key.defaultValue);
  for (const auto& [name, value] : key.values) store.set(path, name, value);
  for (const auto& sub : key.subkeys) registerKey(store, path, sub);
}

void unregisterKey(settings::Store& store, const std::string& parent, const ScriptKey& key) {
  const std::string path = join(parent, key.name);
  // A key that is already gone ends this branch, so unregistering twice does no harm to the rest
  // of the walk.
  if (!store.keyExists(path)) return;
  switch (key.removal) {
    case KeyRemoval::ForceRemove:
      store.deleteKey(path);
      return;
    case KeyRemoval::NoRemove:
      // Only the subkeys are handled; the key's own values stay with it.
      for (const auto& sub : key.subkeys) unregisterKey(store, path, sub);
      return;
    case KeyRemoval::Normal:
      // Subkeys go first so that the emptiness test below sees what is left of them. If CLSID is
      // the only subkey of TevTestComp.Counter.1, it loses its value and goes, and then its parent
      // can go as well; a subkey added by someone else would keep the parent in place.
      for (const auto& sub : key.subkeys) unregisterKey(store, path, sub);
      if (key.defaultValue) store.deleteValue(path, "");
      for (const auto& [name, value] : key.values) store.deleteValue(path, name);
      if (store.subKeys(path).empty() && store.valueNames(path).empty()) store.deleteKey(path);
      return;
  }
}

}  // namespace

bool parseRegistryScript(std::string_view text, const Replacements& replacements, std::vector<ScriptKey>& keys,
                         std::string* error) {
  keys.clear();
  Parser parser(text, replacements);
  if (parser.parse(keys, error)) return true;
  // Keys read before the error are already in the list, so it is emptied again and the caller
  // never gets half a script.
  keys.clear();
  return false;
}

void applyRegistration(settings::Store& store, const std::vector<ScriptKey>& keys) {
  for (const auto& key : keys) registerKey(store, "", key);
}

void applyUnregistration(settings::Store& store, const std::vector<ScriptKey>& keys) {
  for (const auto& key : keys) unregisterKey(store, "", key);
}

HResult updateStore(const std::filesystem::path& storeFile, const std::vector<ScriptKey>& keys, bool install,
                    std::string* error) {
  settings::Store store(storeFile);
  // Lines that could not be read are skipped and the rest kept; the store
  // copies the damaged file aside before its first save. A file that cannot
  // be read at all is left alone rather than replaced by our few keys.
  if (!store.load() && store.skippedLines().empty()) {
    if (error) *error = "cannot read the class store " + storeFile.string() + ": " + store.lastError();
    return E_FAIL;
  }
  if (install) {
    applyRegistration(store, keys);
  } else {
    applyUnregistration(store, keys);
  }
  // The changes are only in memory until this save, which is skipped when the store reports none.
  if (store.dirty() && !store.save()) {
    if (error) *error = "cannot write the class store " + storeFile.string() + ": " + store.lastError();
    return E_FAIL;
  }
  return S_OK;
}

HResult registerScript(std::string_view script, const Replacements& replacements,
                       const std::filesystem::path& storeFile, std::string* error) {
  std::vector<ScriptKey> keys;
  // Parsing comes before the store is opened, so a script with an error leaves the file untouched.
  if (!parseRegistryScript(script, replacements, keys, error)) return E_INVALIDARG;
  return updateStore(storeFile, keys, true, error);
}

// Needs the replacements used for registering: names are expanded again here, and with a different
// %CLSID% the walk would look for other keys and leave the registered ones behind.
HResult unregisterScript(std::string_view script, const Replacements& replacements,
                         const std::filesystem::path& storeFile, std::string* error) {
  std::vector<ScriptKey> keys;
  if (!parseRegistryScript(script, replacements, keys, error)) return E_INVALIDARG;
  return updateStore(storeFile, keys, false, error);
}

}  // namespace tev::automation
