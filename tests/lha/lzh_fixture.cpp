#include "tests/lha/lzh_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

namespace lhatest {

std::uint16_t crc16(std::string_view bytes) {
    unsigned crc = 0;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

void put16(std::string& b, unsigned v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Level 2: 0 size(2) 2 method(5) 7 packed(4) 11 original(4) 15 time(4) 19 reserved
// 20 level 21 crc(2) 23 os 24 size of the first extension; each extension: type, data,
// size of the next.
std::string level2_member(std::string_view method, std::string_view data,
                          const std::vector<Extension>& extensions, std::uint32_t unix_time,
                          unsigned char os, bool with_crc) {
    std::vector<Extension> all;
    if (with_crc) all.push_back({0x00, std::string(2, '\0')});
    all.insert(all.end(), extensions.begin(), extensions.end());
    std::string h;
    put16(h, 0);
    h += method;
    put32(h, static_cast<std::uint32_t>(data.size()));
    put32(h, static_cast<std::uint32_t>(data.size()));
    put32(h, unix_time);
    h.push_back(0x20);
    h.push_back(2);
    put16(h, crc16(data));
    h.push_back(static_cast<char>(os));
    for (const Extension& e : all) {
        put16(h, static_cast<unsigned>(e.data.size() + 3));
        h.push_back(static_cast<char>(e.type));
        h += e.data;
    }
    put16(h, 0);
    if ((h.size() & 0xFF) == 0) h.push_back('\0');
    h[0] = static_cast<char>(h.size() & 0xFF);
    h[1] = static_cast<char>(h.size() >> 8);
    if (with_crc) {
        const std::uint16_t crc = crc16(h);
        h[27] = static_cast<char>(crc & 0xFF);
        h[28] = static_cast<char>(crc >> 8);
    }
    return h + std::string(data);
}

// Level 0: 0 size 1 checksum 2 method 7 packed 11 original 15 time 17 date 19 attribute
// 20 level 21 name length 22 name, crc(2).
std::string level0_member(std::string_view name, std::string_view data) {
    std::string h;
    h.push_back(0);
    h.push_back(0);
    h += "-lh0-";
    put32(h, static_cast<std::uint32_t>(data.size()));
    put32(h, static_cast<std::uint32_t>(data.size()));
    put16(h, 0);                         // 00:00:00
    put16(h, (20 << 9) | (1 << 5) | 1);  // 2000-01-01
    h.push_back(0x20);
    h.push_back(0);
    h.push_back(static_cast<char>(name.size()));
    h += name;
    put16(h, crc16(data));
    h[0] = static_cast<char>(h.size() - 2);
    unsigned sum = 0;
    for (std::size_t i = 2; i < h.size(); ++i)
        sum += static_cast<unsigned char>(h[i]);
    h[1] = static_cast<char>(sum & 0xFF);
    return h + std::string(data);
}

std::string japanese_text(std::size_t size, unsigned seed) {
    static const char* const kSentences[] = {
        "先日はお忙しいところ、ありがとうございました。",
        "次回の打ち合わせは来週の水曜日、午後二時からの予定です。",
        "資料は前日までにお送りいたします。",
        "新しい住所は東京都世田谷区桜新町二丁目十五番地です。",
        "電話番号が変わりましたので登録の変更をお願いします。",
        "誕生日は三月十二日、奥様は五月三日。",
        "年賀状は毎年欠かさず届きます。",
        "趣味は釣りと将棋で、週末はよく海へ出かけるそうです。",
        "お中元にはビールを贈ると喜ばれます。",
        "昨年の秋に大阪支店から本社へ異動されました。",
        "ＦＡＸは夜間も受け付けています。",
        "（株）山田商事　営業部　課長",
        "〒１５４－００１５",
        "ﾒｰﾙｱﾄﾞﾚｽは名刺の裏に書いてあります。",
    };
    constexpr std::size_t kCount = sizeof kSentences / sizeof kSentences[0];
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < size) {
        text += kSentences[rng() % kCount];
        if (rng() % 3 == 0) text += "\r\n";
    }
    // Cut at a character boundary.
    std::size_t cut = 0;
    while (cut < size) {
        const auto c = static_cast<unsigned char>(text[cut]);
        const std::size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) ? 2 : 1;
        if (cut + step > size) break;
        cut += step;
    }
    text.resize(cut);
    return text;
}

std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

std::string test_data_dir() {
    std::string dir = ZOR_LZH_TEST_DATA;
    std::ifstream index(dir + "/INDEX.md");
    return index ? dir : std::string();
}

std::string read_or_empty(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace lhatest
