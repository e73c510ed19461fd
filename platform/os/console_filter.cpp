#include "platform/os/console_filter.h"

#include "platform/os/charset.h"
#include "platform/os/sjis.h"

namespace platform {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 32;
// A line without an end is not held back beyond this.
constexpr std::size_t kLongestHeldLine = 65536;

bool is_csi_parameter(unsigned char c) {
    return c >= 0x20 && c <= 0x3F;
}
bool is_csi_final(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

}  // namespace

std::string ConsoleFilter::put(std::string_view sjis) {
    std::size_t i = 0;
    while (i < sjis.size()) {
        if (escape_.empty() && !carriage_) {
            // The plain bytes up to the next one that needs a look go at once.
            std::size_t k = i;
            while (k < sjis.size() && sjis[k] != kEsc && sjis[k] != '\r' && sjis[k] != '\n')
                ++k;
            if (k > i) {
                const std::string_view text = sjis.substr(i, k - i);
                if (terminal_) {
                    pending_ += text;
                } else {
                    line_ += text;
                    if (line_.size() >= kLongestHeldLine) {
                        pending_ += line_;
                        line_.clear();
                    }
                }
                i = k;
                continue;
            }
        }
        byte(sjis[i++]);
    }
    return encode_ready(false);
}

std::string ConsoleFilter::flush() {
    if (!terminal_ && !carriage_) {
        pending_ += line_;
        line_.clear();
    }
    return encode_ready(false);
}

std::string ConsoleFilter::finish() {
    if (!escape_.empty() && terminal_) pending_ += escape_;
    escape_.clear();
    if (!terminal_) {
        pending_ += line_;
        if (carriage_ && !line_.empty()) pending_ += '\n';
        line_.clear();
        carriage_ = false;
    }
    return encode_ready(true);
}

void ConsoleFilter::byte(char c) {
    auto u = static_cast<unsigned char>(c);
    if (!escape_.empty()) {
        escape_ += c;
        bool csi = escape_.size() >= 2 && escape_[1] == '[';
        bool position = escape_.size() >= 2 && escape_[1] == '=';  // ESC = row column
        if (escape_.size() == 2) {
            if (!csi && !position) sequence_done();
            return;
        }
        if (position) {
            if (escape_.size() == 4) sequence_done();
            return;
        }
        if (is_csi_final(u)) {
            sequence_done();
        } else if (!is_csi_parameter(u) || escape_.size() > kLongestSequence) {
            // Not a sequence after all: the bytes go on as text, the last one included.
            std::string text = escape_;
            escape_.clear();
            for (char t : text.substr(1))
                byte(t);
        }
        return;
    }
    if (carriage_) {
        carriage_ = false;
        if (c == '\n') {
            pending_ += line_;
            pending_ += "\r\n";
            line_.clear();
            return;
        }
        line_.clear();  // the line is written over: only its last state counts
    }
    if (c == kEsc) {
        escape_ = c;
        return;
    }
    if (terminal_) {
        pending_ += c;
        return;
    }
    if (c == '\r') {
        carriage_ = true;
    } else if (c == '\n') {
        pending_ += line_;
        pending_ += '\n';
        line_.clear();
    } else {
        line_ += c;
        if (line_.size() >= kLongestHeldLine) {
            pending_ += line_;
            line_.clear();
        }
    }
}

void ConsoleFilter::sequence_done() {
    std::string sequence;
    sequence.swap(escape_);
    bool clear_screen = sequence == "\033*";
    if (terminal_) {
        emit(clear_screen ? std::string_view("\033[H\033[2J") : std::string_view(sequence));
    }
}

void ConsoleFilter::emit(std::string_view text) {
    if (terminal_) {
        pending_ += text;
    } else {
        line_ += text;
    }
}

std::string ConsoleFilter::encode_ready(bool all) {
    std::size_t ready = 0;
    while (ready < pending_.size()) {
        if (sjis::is_double_byte_at(pending_, ready)) {
            ready += 2;
        } else if (!all && ready + 1 == pending_.size() &&
                   sjis::is_lead_byte(static_cast<unsigned char>(pending_[ready]))) {
            break;  // its trail byte is still to come
        } else {
            ++ready;
        }
    }
    std::string_view text(pending_.data(), ready);
    std::string out = charset::sjis_to_codeset(text, codeset_);
    pending_.erase(0, ready);
    return out;
}

}  // namespace platform
