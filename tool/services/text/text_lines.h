#pragma once
// The line and field conventions every loader of text files shares.
//
// Lines end in CR LF; a final line without one is read whole. Inside a line the
// escape "\n" (backslash, n) stands for a line break and "\c" inside a field for
// a comma. Empty lines and lines whose very first character is "#" are skipped.
// A line splits at every comma (there is no quoting); a field loses one pair of
// surrounding double quotes.
//
// The functions work on UTF-8 text (std::string) and on UTF-16 text
// (std::u16string) alike.

#include <string>
#include <string_view>
#include <vector>

namespace tev::services {

// Takes the line that begins at the 1-based position `start` of `text` into
// `line` and returns how many characters to advance to reach the next line.
// "\n" in the line becomes CR LF; one trailing LF and then one trailing CR are
// removed. A line that ends in the escape "\n" keeps its CR LF.
template <typename Char>
std::size_t wGetLine(std::basic_string_view<Char> text, std::size_t start, std::basic_string<Char>& line);

// Every line of the text, as the line walk yields them (empty lines included).
template <typename Char>
std::vector<std::basic_string<Char>> textLines(std::basic_string_view<Char> text);

// True for a line that loaders skip: empty, or "#" as its first character.
template <typename Char>
bool isSkippedLine(std::basic_string_view<Char> line) {
  return line.empty() || line.front() == Char('#');
}

// The fields of a line, split at every comma.
template <typename Char>
std::vector<std::basic_string<Char>> splitFields(std::basic_string_view<Char> line);

// Cleans one field: removes one trailing LF, then one trailing CR; removes a
// pair of surrounding double quotes when the field is at least two characters
// long; then replaces every "\c" by a comma.
template <typename Char>
std::basic_string<Char> csCleanField(std::basic_string_view<Char> field);

// Convenience overloads for string literals and strings.
inline std::string csCleanField(const std::string& field) { return csCleanField<char>(std::string_view(field)); }
inline std::u16string csCleanField(const std::u16string& field) {
  return csCleanField<char16_t>(std::u16string_view(field));
}
inline std::vector<std::string> splitFields(const std::string& line) { return splitFields<char>(std::string_view(line)); }
inline std::vector<std::u16string> splitFields(const std::u16string& line) {
  return splitFields<char16_t>(std::u16string_view(line));
}
inline std::vector<std::string> textLines(const std::string& text) { return textLines<char>(std::string_view(text)); }
inline std::vector<std::u16string> textLines(const std::u16string& text) {
  return textLines<char16_t>(std::u16string_view(text));
}

}  // namespace tev::services
