// Which entries a query from the shell finds (zorbat --query TEXT, and the names of --show
// and --delete).  An entry is found when its name, its reading, one of its telephone
// numbers or one of its e-mail addresses holds TEXT, compared as text_fold.h folds them
// (full-width and half-width, katakana and hiragana, ASCII case and blanks alike).  A TEXT
// that reads as a number is looked for among the digits of the numbers, so 0312345678
// finds 03-1234-5678.  An entry whose name begins with TEXT, as zorlan's search finds it,
// is found by its name's start: it comes before those found elsewhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorbat {

// What an entry is found by, UTF-8 without the padding of the fields.
struct EntryTexts {
    std::string name;
    std::string reading;
    std::vector<std::string> numbers;
    std::vector<std::string> emails;
};

enum class Match { none, contains, name_start };

class EntryMatcher {
  public:
    // text: UTF-8.  An empty text finds every entry.
    explicit EntryMatcher(std::string_view text);
    Match match(const EntryTexts& entry) const;
    // Only by the name: its start, then anywhere in it.
    Match match_name(std::string_view name) const;

  private:
    std::string text_;  // as given, for the name's start as zorlan compares it
    std::string folded_;
    std::string digits_;  // when the text reads as a number
};

}  // namespace zorbat
