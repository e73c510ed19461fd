#include "zorbat/shell/mail_sender.h"

#include "platform/os/mail_text.h"

namespace zorbat {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool named(std::string_view line, std::string_view field) {
    if (line.size() <= field.size() || line[field.size()] != ':') return false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (lower(line[i]) != lower(field[i])) return false;
    }
    return true;
}

// The value of the first header field of that name, its continuation lines joined.
bool header_value(std::string_view message, std::string_view field, std::string& value) {
    std::size_t pos = 0;
    if (message.starts_with("From ")) {  // an mbox separator line
        pos = message.find('\n');
        pos = pos == std::string_view::npos ? message.size() : pos + 1;
    }
    bool in_field = false;
    while (pos < message.size()) {
        std::size_t end = message.find('\n', pos);
        if (end == std::string_view::npos) end = message.size();
        std::string_view line = message.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;  // the end of the header
        if (line.front() == ' ' || line.front() == '\t') {
            if (in_field) value += line;  // unfolding keeps the blank that starts the line
            continue;
        }
        if (in_field) return true;
        if (named(line, field)) {
            in_field = true;
            value.assign(line.substr(field.size() + 1));
        }
    }
    return in_field;
}

// The text of a quoted string without its quotes and escapes.
std::string unquoted(std::string_view text) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && quoted && i + 1 < text.size()) {
            out += text[++i];
        } else {
            out += c;
        }
    }
    return out;
}

// The name as it reads: encoded words decoded, blanks run together.
std::string name_text(std::string_view raw, std::size_t& bad) {
    const std::string decoded = platform::mail_text::decoded_header(unquoted(trimmed(raw)), bad);
    std::string out;
    bool blank = false;
    for (char c : decoded) {
        if (is_blank(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace

bool sender_of(std::string_view message, Sender& sender, std::size_t& bad) {
    sender = {};
    std::string value;
    if (!header_value(message, "From", value)) return false;
    // The first mailbox: up to a comma outside quotes, comments and angle brackets.  Its
    // phrase is what stands before "<"; without one, the first comment names it.
    std::string phrase, comment, address, bare;
    bool quoted = false, angle = false, angle_seen = false;
    int depth = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (depth > 0) {
            if (c == '\\' && i + 1 < value.size()) {
                comment += value[++i];
            } else if (c == '(') {
                ++depth;
                comment += c;
            } else if (c == ')') {
                if (--depth > 0) comment += c;
            } else {
                comment += c;
            }
            continue;
        }
        if (quoted) {
            if (c == '\\' && i + 1 < value.size()) {
                phrase += c;
                phrase += value[++i];
                continue;
            }
            if (c == '"') quoted = false;
            phrase += c;
            continue;
        }
        if (angle) {
            if (c == '>') {
                angle = false;
            } else if (!is_blank(c)) {
                address += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            phrase += c;
        } else if (c == '(') {
            if (!comment.empty()) comment += ' ';
            depth = 1;
        } else if (c == '<') {
            angle = true;
            angle_seen = true;
        } else if (c == ',' && (angle_seen || bare.find('@') != std::string::npos)) {
            break;
        } else if (!angle_seen) {
            phrase += c;
            if (!is_blank(c)) bare += c;
        }
    }
    if (!angle_seen) {
        // A bare address: the phrase was the address itself, and a comment may name it.
        address = bare;
        phrase = comment;
    } else if (trimmed(phrase).empty()) {
        phrase = comment;  // <taro@example.jp> (Yamada Taro)
    }
    if (address.find('@') == std::string::npos) return false;
    sender.address = address;
    sender.name = name_text(phrase, bad);
    return true;
}

}  // namespace zorbat
