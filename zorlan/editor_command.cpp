#include "zorlan/editor_command.h"

namespace zorlan {

std::vector<std::string> editor_words(const char* command, const char* file) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (const char* p = command; *p != '\0'; ++p) {
        const char c = *p;
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                word += c;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            in_word = true;
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    if (words.empty() || words.front().empty()) return {};
    words.emplace_back(file);
    return words;
}

}  // namespace zorlan
