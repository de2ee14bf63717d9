/*
 * Cuts text into lines and lines into comma-separated fields, for char and char16_t alike.
 * textLines calls wGetLine with a 1-based position that it moves on by each returned advance;
 * splitFields cuts a line, and csCleanField tidies one field. The order matters: an escaped comma
 * (\c) becomes a real one only in csCleanField, so cleaning must come after the cutting or that
 * comma would split the field.
 */
#include "tool/services/text/text_lines.h"

namespace tev::services {
namespace {

// The searched text must not be empty, or it would match without end. The search goes on behind
// the inserted text, so that text is not searched itself.
template <typename Char>
void replaceAll(std::basic_string<Char>& text, std::basic_string_view<Char> from, std::basic_string_view<Char> to) {
  std::size_t at = 0;
  while ((at = text.find(from.data(), at, from.size())) != std::basic_string<Char>::npos) {
    text.replace(at, from.size(), to.data(), to.size());
    at += to.size();
  }
}

// These arrays have no closing zero, so each view over them is given its length.
template <typename Char>
constexpr Char kEscapeN[] = {Char('\\'), Char('n')};
template <typename Char>
constexpr Char kEscapeC[] = {Char('\\'), Char('c')};
template <typename Char>
constexpr Char kCrLf[] = {Char('\r'), Char('\n')};
template <typename Char>
constexpr Char kComma[] = {Char(',')};

}  // namespace

template <typename Char>
std::size_t wGetLine(std::basic_string_view<Char> text, std::size_t start, std::basic_string<Char>& line) {
  using View = std::basic_string_view<Char>;
  if (start < 1 || start > text.size()) {
    line.clear();
    return 0;
  }
  View rest = text.substr(start - 1);
  std::size_t crlf = rest.find(View(kCrLf<Char>, 2));
  std::size_t advance;
  if (crlf != View::npos) {
    line.assign(rest.substr(0, crlf + 1));  // up to and including the CR
    // In "ab" CR LF "cd" the line is taken as 3 characters with its CR and the advance is 4, so
    // the next start is 5. It is fixed before the escapes are replaced, since that changes the
    // line's length.
    advance = line.size() + 1;
  } else {
    line.assign(rest);
    advance = line.size();
  }
  replaceAll(line, View(kEscapeN<Char>, 2), View(kCrLf<Char>, 2));
  if (!line.empty() && line.back() == Char('\n')) line.pop_back();
  if (!line.empty() && line.back() == Char('\r')) line.pop_back();
  return advance;
}

template <typename Char>
std::vector<std::basic_string<Char>> textLines(std::basic_string_view<Char> text) {
  std::vector<std::basic_string<Char>> lines;
  std::size_t position = 1;
  // The advance is at least 1 here, so the loop ends; a CR LF at the very end adds no empty line.
  while (position <= text.size()) {
    std::basic_string<Char> line;
    position += wGetLine(text, position, line);
    lines.push_back(std::move(line));
  }
  return lines;
}

template <typename Char>
std::vector<std::basic_string<Char>> splitFields(std::basic_string_view<Char> line) {
  std::vector<std::basic_string<Char>> fields;
  std::size_t begin = 0;
  while (true) {
    std::size_t comma = line.find(Char(','), begin);
    // Empty fields are kept: "a,," gives three fields, and an empty line gives one.
    if (comma == std::basic_string_view<Char>::npos) {
      fields.emplace_back(line.substr(begin));
      return fields;
    }
    fields.emplace_back(line.substr(begin, comma - begin));
    begin = comma + 1;
  }
}

template <typename Char>
std::basic_string<Char> csCleanField(std::basic_string_view<Char> field) {
  using View = std::basic_string_view<Char>;
  std::basic_string<Char> out(field);
  // Line ends go first, since a closing quote is recognised only as the last character.
  if (!out.empty() && out.back() == Char('\n')) out.pop_back();
  if (!out.empty() && out.back() == Char('\r')) out.pop_back();
  // With a single character, front and back are the same quote, so a lone quote is kept.
  if (out.size() >= 2 && out.front() == Char('"') && out.back() == Char('"')) out = out.substr(1, out.size() - 2);
  replaceAll(out, View(kEscapeC<Char>, 2), View(kComma<Char>, 1));
  return out;
}

// The templates are defined in this file, so other files can link only the forms instantiated
// here.
template std::size_t wGetLine<char>(std::string_view, std::size_t, std::string&);
template std::size_t wGetLine<char16_t>(std::u16string_view, std::size_t, std::u16string&);
template std::vector<std::string> textLines<char>(std::string_view);
template std::vector<std::u16string> textLines<char16_t>(std::u16string_view);
template std::vector<std::string> splitFields<char>(std::string_view);
template std::vector<std::u16string> splitFields<char16_t>(std::u16string_view);
template std::string csCleanField<char>(std::string_view);
template std::u16string csCleanField<char16_t>(std::u16string_view);

}  // namespace tev::services
