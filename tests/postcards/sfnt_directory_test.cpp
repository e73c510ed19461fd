// A font file's table directory written anew without a table: the other tables' records
// kept as they were, the header's counts made to match, and no directory where the file's
// bytes cannot take one.
#include "postcards/cairo/sfnt_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zor::postcards::directory_without;
using zor::postcards::sfnt_tag;

constexpr std::uint32_t kCmap = sfnt_tag('c', 'm', 'a', 'p');

void put32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
std::uint32_t get32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}
unsigned get16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return unsigned{bytes[at]} << 8 | bytes[at + 1];
}

// A directory at `at` of tables (tag, offset), each 16 bytes long.
void put_directory(std::string& bytes, std::size_t at,
                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& tables) {
    put32(bytes, at, 0x00010000);
    bytes[at + 4] = 0;
    bytes[at + 5] = static_cast<char>(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const std::size_t record = at + 12 + 16 * t;
        put32(bytes, record, tables[t].first);
        put32(bytes, record + 4, 0x12345678 + static_cast<std::uint32_t>(t));  // checksum
        put32(bytes, record + 8, tables[t].second);
        put32(bytes, record + 12, 16);
    }
}

std::vector<unsigned char> without_cmap(const std::string& bytes, int index, bool& made) {
    std::vector<unsigned char> directory;
    made = directory_without(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             index, kCmap, directory);
    return directory;
}

TEST(SfntDirectory, LeavesOutTheTableAndKeepsTheOthersWhereTheyAre) {
    // A font of four tables, and a collection whose second face has three of them.
    std::string font(256, '\0');
    put_directory(font, 0,
                  {{sfnt_tag('O', 'S', '/', '2'), 96},
                   {kCmap, 112},
                   {sfnt_tag('g', 'l', 'y', 'f'), 128},
                   {sfnt_tag('h', 'e', 'a', 'd'), 144}});
    std::string collection(512, '\0');
    put32(collection, 0, sfnt_tag('t', 't', 'c', 'f'));
    put32(collection, 8, 2);
    put32(collection, 12, 20);
    put32(collection, 16, 100);
    put_directory(collection, 20, {{sfnt_tag('h', 'e', 'a', 'd'), 300}});
    put_directory(
        collection, 100,
        {{kCmap, 320}, {sfnt_tag('g', 'l', 'y', 'f'), 336}, {sfnt_tag('h', 'e', 'a', 'd'), 300}});
    struct Case {
        const std::string* bytes;
        int index;
        std::vector<std::uint32_t> offsets;  // of the tables kept, in their order
    } const cases[] = {{&font, 0, {96, 128, 144}}, {&collection, 1, {336, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        bool made = false;
        const std::vector<unsigned char> d = without_cmap(*c.bytes, c.index, made);
        ASSERT_TRUE(made);
        const unsigned kept = static_cast<unsigned>(c.offsets.size());
        ASSERT_EQ(d.size(), 12 + 16 * kept);
        EXPECT_EQ(get32(d, 0), 0x00010000u);
        EXPECT_EQ(get16(d, 4), kept);
        const unsigned range = kept >= 2 ? 32 : 16;  // 16 x the largest power of 2 <= kept
        EXPECT_EQ(get16(d, 6), range);
        EXPECT_EQ(get16(d, 8), kept >= 2 ? 1u : 0u);
        EXPECT_EQ(get16(d, 10), kept * 16 - range);
        for (unsigned t = 0; t < kept; ++t) {
            EXPECT_NE(get32(d, 12 + 16 * t), kCmap);
            EXPECT_EQ(get32(d, 12 + 16 * t + 8), c.offsets[t]);
            EXPECT_EQ(get32(d, 12 + 16 * t + 12), 16u);
        }
    }
}

TEST(SfntDirectory, NoDirectoryWhereTheBytesCannotTakeOne) {
    std::string no_cmap(256, '\0');
    put_directory(no_cmap, 0,
                  {{sfnt_tag('g', 'l', 'y', 'f'), 96}, {sfnt_tag('h', 'e', 'a', 'd'), 112}});
    std::string cut = no_cmap;
    put_directory(cut, 0, {{kCmap, 96}, {sfnt_tag('g', 'l', 'y', 'f'), 112}});
    cut.resize(30);                  // the records end past the file's end
    std::string covered(256, '\0');  // a kept table inside the new directory's bytes
    put_directory(covered, 0, {{kCmap, 96}, {sfnt_tag('g', 'l', 'y', 'f'), 20}});
    std::string collection(64, '\0');
    put32(collection, 0, sfnt_tag('t', 't', 'c', 'f'));
    put32(collection, 8, 1);
    put32(collection, 12, 2000);  // its face's directory past the end
    std::string font(256, '\0');
    put_directory(font, 0, {{kCmap, 96}, {sfnt_tag('g', 'l', 'y', 'f'), 112}});
    struct Case {
        const char* what;
        const std::string* bytes;
        int index;
    } const cases[] = {
        {"no character map", &no_cmap, 0},
        {"cut short", &cut, 0},
        {"a table covered", &covered, 0},
        {"a face past the end", &collection, 0},
        {"a face the collection lacks", &collection, 1},
        {"a second face of a lone font", &font, 1},
    };
    for (const Case& c : cases) {
        bool made = true;
        without_cmap(*c.bytes, c.index, made);
        EXPECT_FALSE(made) << c.what;
    }
}

}  // namespace
