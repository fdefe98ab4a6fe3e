#pragma once
// The text rules every file and every name of the door follows: blanks are
// spaces only, upper-casing touches a to z only.
#include <string>
#include <string_view>
#include <vector>

namespace varra {

inline std::string trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

inline std::string withoutLeadingBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

inline std::string upperCasedAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

inline std::string lowerCasedAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A text as the game's files store it: they quote texts, and a double quote
// inside one would close it early and let the rest be read as further items
// (another caller's name, a score), so it becomes an apostrophe. A control
// byte (below 32, and 127) becomes a question mark: a CR or LF would split
// the line, and the BBS shows the bulletins to every caller, where ESC, BEL
// or a bare CR would act on their terminals. Names are compared in this form
// too.
inline std::string storedText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"') c = '\'';
    if (b < 32 || b == 127) c = '?';
  }
  return out;
}

// The longest caller's name the game's text files hold: the bulletin line
// of a top-ten entry (" 1. " and the name from column 11) then still fits an
// 80-column screen.
inline constexpr size_t kNameFieldLength = 66;

// A caller's name (trimmed) as a game file stores and compares it: a stored
// text cut to the file's field, without the blanks the cut leaves at its end.
inline std::string storedName(std::string_view name, size_t field = kNameFieldLength) {
  const std::string cut = storedText(name.substr(0, field));
  return cut.substr(0, cut.find_last_not_of(' ') + 1);
}

// A text as a written item of the game's files: between double quotes.
inline std::string quotedItem(std::string_view text) { return "\"" + storedText(text) + "\""; }

// Characters from a 1-based position, empty past the end.
inline std::string part(std::string_view text, size_t from1, size_t count = std::string::npos) {
  return from1 >= 1 && from1 - 1 < text.size() ? std::string(text.substr(from1 - 1, count))
                                               : std::string();
}

inline bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Whether a blank-separated word of text is word, in any letter case: a
// switch of the command line counts only as a word of its own, never as part
// of a path ("/usr/local/...").
bool hasWord(std::string_view text, std::string_view word);

// Whether text holds a character that shows: anything but blanks and control
// characters. A name without one is no name.
bool hasVisibleCharacter(std::string_view text);

// Items of one line of the game's own text files. An item ends at a comma or
// the end of the line, so a line gives at least one item (an empty line one
// empty item). Leading blanks are skipped. An item that starts with a double
// quote runs to the closing quote and may hold commas; the quotes are removed
// and whatever follows the closing quote up to the next comma is dropped. An
// unquoted item loses its trailing blanks.
std::vector<std::string> splitInputItems(const std::string& line);

}  // namespace varra
