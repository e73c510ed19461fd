// The bit-stream codec: CRC, Huffman code lengths, packing and unpacking, damaged streams.
#include <gtest/gtest.h>

#include <string>

#include "lha/crc16.h"
#include "lha/decoder.h"
#include "lha/encoder.h"
#include "lha/huffman.h"
#include "lha/memory_streams.h"
#include "tests/lha/lzh_fixture.h"

namespace {

using lha::DecodeStatus;
using lha::Method;

DecodeStatus decode(Method m, std::string_view packed, std::size_t original, std::string& out) {
    lha::BytesSource in(packed);
    lha::StringSink sink;
    DecodeStatus s = lha::decode_lz(lha::lz_params(m), in, packed.size(), original, sink);
    out = sink.out;
    return s;
}

TEST(Crc16, IsTheArcCrc) {
    EXPECT_EQ(lha::crc16("123456789"), 0xBB3D);
    EXPECT_EQ(lha::crc16(""), 0);
    std::string text = lhatest::japanese_text(5000);
    EXPECT_EQ(lha::crc16(text), lhatest::crc16(text));
}

TEST(Huffman, LengthsAreOptimalWithinTheLimit) {
    // Frequencies 1, 1, 2, 4, 8, ...: an unlimited code would be 20 bits deep.
    std::vector<std::uint32_t> freq = {1, 1};
    for (int i = 0; i < 19; ++i)
        freq.push_back(1u << (i + 1));
    std::vector<std::uint8_t> len = lha::code_lengths(freq, 16);
    double kraft = 0;
    for (std::uint8_t l : len) {
        EXPECT_GE(l, 1);
        EXPECT_LE(l, 16);
        kraft += 1.0 / (1 << l);
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
    // Small cases against hand-made optimal codes.
    EXPECT_EQ(lha::code_lengths({5, 0, 5}, 16), (std::vector<std::uint8_t>{1, 0, 1}));
    EXPECT_EQ(lha::code_lengths({1, 1, 2, 4}, 16), (std::vector<std::uint8_t>{3, 3, 2, 1}));
    EXPECT_EQ(lha::code_lengths({1, 1, 2, 4}, 2), (std::vector<std::uint8_t>{2, 2, 2, 2}));
    EXPECT_EQ(lha::code_lengths({0, 7, 0}, 16), (std::vector<std::uint8_t>{0, 1, 0}));
}

TEST(Huffman, CanonicalCodesAreShorterFirstThenBySymbol) {
    EXPECT_EQ(lha::canonical_codes({2, 1, 3, 3, 0}),
              (std::vector<std::uint16_t>{0b10, 0b0, 0b110, 0b111, 0}));
}

TEST(Decoder, ThirdPartyBitStreamsDecode) {
    const std::string dir = lhatest::test_data_dir();
    if (dir.empty()) GTEST_SKIP() << "no LZH test data at " << ZOR_LZH_TEST_DATA;
    const std::string expected = lhatest::read_or_empty(dir + "/expected/gpl-2");
    for (auto [file, method] :
         {std::pair{"lh5.bin", Method::lh5}, std::pair{"lh6.bin", Method::lh6},
          std::pair{"lh7.bin", Method::lh7}}) {
        const std::string raw = lhatest::read_or_empty(dir + "/raw/" + file);
        std::string out;
        EXPECT_EQ(decode(method, raw, expected.size(), out), DecodeStatus::ok) << file;
        EXPECT_TRUE(out == expected) << file;
    }
}

// Sizes around the 8 KB window and the 64 KB block, runs, text, incompressible bytes.
TEST(Codec, EveryKindOfInputSurvivesTheRoundTrip) {
    struct Case {
        const char* what;
        std::string data;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"one byte", "x"},
        {"three bytes", "aaa"},
        {"a long run", std::string(100000, 'a')},
        {"two-byte run",
         [] {
             std::string s;
             for (int i = 0; i < 30000; ++i)
                 s += "\x82\xa0";
             return s;
         }()},
        {"8191 Japanese", lhatest::japanese_text(8191)},
        {"8192 Japanese", lhatest::japanese_text(8192)},
        {"8193 Japanese", lhatest::japanese_text(8193)},
        {"65535 Japanese", lhatest::japanese_text(65535)},
        {"65536 Japanese", lhatest::japanese_text(65536, 2)},
        {"300 KB Japanese", lhatest::japanese_text(300000, 3)},
        {"random", lhatest::random_bytes(20000)},
        {"every byte value",
         [] {
             std::string s;
             for (int r = 0; r < 40; ++r)
                 for (int i = 0; i < 256; ++i)
                     s += static_cast<char>((i * 7 + r) & 0xFF);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        for (Method m : {Method::lh4, Method::lh5, Method::lh6, Method::lh7}) {
            if (m != Method::lh5 && c.data.size() > 70000) continue;
            std::string packed = lha::encode_lz(c.data, lha::lz_params(m));
            std::string out;
            ASSERT_EQ(decode(m, packed, c.data.size(), out), DecodeStatus::ok)
                << c.what << " method " << static_cast<int>(m);
            ASSERT_TRUE(out == c.data) << c.what << " method " << static_cast<int>(m);
        }
    }
}

TEST(Codec, TextPacksWellAndRunsToAlmostNothing) {
    std::string text = lhatest::japanese_text(8000);
    EXPECT_LT(lha::encode_lz(text).size(), text.size() / 2);
    EXPECT_LT(lha::encode_lz(std::string(100000, 'a')).size(), 200u);
}

TEST(Decoder, ATruncatedStreamIsReportedNotPadded) {
    std::string text = lhatest::japanese_text(4000);
    std::string packed = lha::encode_lz(text);
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{1}, std::size_t{5}, packed.size() / 2, packed.size() - 1}) {
        std::string out;
        DecodeStatus s = decode(Method::lh5, packed.substr(0, cut), text.size(), out);
        EXPECT_NE(s, DecodeStatus::ok) << "cut at " << cut;
    }
}

// A flipped bit either is reported or decodes to exactly the stated size (other bytes,
// which the member CRC then catches); never more, never a crash.
TEST(Decoder, DamagedStreamsAreReportedOrKeepTheirSize) {
    std::string text = lhatest::japanese_text(3000);
    std::string packed = lha::encode_lz(text);
    for (std::size_t i = 0; i < packed.size(); i += 7) {
        std::string bad = packed;
        bad[i] = static_cast<char>(bad[i] ^ (1 << (i % 8)));
        std::string out;
        if (decode(Method::lh5, bad, text.size(), out) == DecodeStatus::ok) {
            EXPECT_EQ(out.size(), text.size()) << "flip at " << i;
        }
    }
}

TEST(Decoder, AStreamLongerThanTheStatedSizeIsReported) {
    std::string packed = lha::encode_lz(std::string(1000, 'a'));
    std::string out;
    EXPECT_EQ(decode(Method::lh5, packed, 500, out), DecodeStatus::too_long);
}

}  // namespace
