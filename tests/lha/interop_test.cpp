// Other LZH tools read what our lha writes, and our lha reads what they write.  They run
// by absolute path under their own names (never as "lha"); a missing tool skips its test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lha/crc16.h"
#include "lha/encoder.h"
#include "lha/header.h"
#include "tests/lha/lzh_fixture.h"
#include "tests/support/support.h"

namespace {

using zortest::RunResult;
using zortest::TempDir;

constexpr const char* kLhasa = "/usr/bin/lhasa";
constexpr const char* kJlha = "/usr/bin/jlha";

bool installed(const char* tool) {
    return zortest::file_exists(tool);
}

RunResult tool(const TempDir& dir, const std::string& program,
               const std::vector<std::string>& args) {
    zortest::RunOptions options;
    options.cwd = dir.path();
    options.env["LC_ALL"] = "C.UTF-8";
    options.timeout_seconds = 120;
    return zortest::run(program, args, options);
}

RunResult ours(const TempDir& dir, const std::vector<std::string>& args) {
    return tool(dir, zortest::built_program("lha"), args);
}

struct Sample {
    std::string name;
    std::string data;
};

// Empty and one-byte files, sizes about the 8 KB window and far beyond, long runs, text
// and bytes that do not compress.
std::vector<Sample> samples() {
    std::string runs;
    for (int i = 0; i < 40; ++i)
        runs +=
            std::string(static_cast<std::size_t>(300 + i * 97), static_cast<char>('a' + i % 26));
    return {
        {"empty", ""},
        {"one", "\x82"},
        {"w8191", lhatest::japanese_text(8191, 4)},
        {"w8192", lhatest::japanese_text(8192, 5)},
        {"w8193", lhatest::japanese_text(8193, 6)},
        {"memo", lhatest::japanese_text(1500, 7)},
        {"far", lhatest::japanese_text(300000, 8)},
        {"runs", runs + std::string(70000, '\0')},
        {"random", lhatest::random_bytes(10000, 9)},
    };
}

std::vector<std::string> write_samples(const TempDir& dir) {
    std::vector<std::string> names;
    for (const Sample& s : samples()) {
        zortest::write_file(dir.file(s.name), s.data);
        names.push_back(s.name);
    }
    return names;
}

TEST(Interop, LhasaReadsOurArchives) {
    if (!installed(kLhasa)) GTEST_SKIP() << kLhasa << " is not installed (Debian package lhasa)";
    TempDir dir;
    std::vector<std::string> args = {"a", "-n2", "ours.lzh"};
    for (const std::string& n : write_samples(dir))
        args.push_back(n);
    ASSERT_EQ(ours(dir, args).exit_code, 0);
    RunResult r = tool(dir, kLhasa, {"t", "ours.lzh"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const Sample& s : samples()) {
        r = tool(dir, kLhasa, {"pq", "ours.lzh", s.name});
        EXPECT_EQ(r.exit_code, 0) << s.name << r.err;
        EXPECT_TRUE(r.out == s.data) << s.name;
    }
}

// -lh4-, -lh6- and -lh7- from our encoder, for the decoder of another tool to judge.
TEST(Interop, LhasaDecodesOurOtherMethods) {
    if (!installed(kLhasa)) GTEST_SKIP() << kLhasa << " is not installed (Debian package lhasa)";
    TempDir dir;
    const std::string text = lhatest::japanese_text(150000, 10) + lhatest::random_bytes(5000);
    std::string archive;
    for (auto [method, id] :
         {std::pair{lha::Method::lh4, "-lh4-"}, std::pair{lha::Method::lh6, "-lh6-"},
          std::pair{lha::Method::lh7, "-lh7-"}}) {
        lha::NewHeader h;
        h.method = id;
        std::string packed = lha::encode_lz(text, lha::lz_params(method));
        h.packed_size = packed.size();
        h.original_size = text.size();
        h.crc = lha::crc16(text);
        h.path = std::string("m") + id[3];
        archive += lha::level2_header(h) + packed;
    }
    zortest::write_file(dir.file("methods.lzh"), archive + '\0');
    RunResult r = tool(dir, kLhasa, {"t", "methods.lzh"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const char* name : {"m4", "m6", "m7"}) {
        r = tool(dir, kLhasa, {"pq", "methods.lzh", name});
        EXPECT_TRUE(r.out == text) << name;
    }
}

TEST(Interop, JlhaReadsOurArchives) {
    if (!installed(kJlha)) GTEST_SKIP() << kJlha << " is not installed (Debian package jlha-utils)";
    TempDir dir;
    std::vector<std::string> args = {"a", "-n2", "ours.lzh"};
    for (const std::string& n : write_samples(dir))
        args.push_back(n);
    ASSERT_EQ(ours(dir, args).exit_code, 0);
    zortest::make_directory(dir.file("out"));
    TempDir out;
    RunResult r = tool(out, kJlha, {"x", dir.file("ours.lzh")});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const Sample& s : samples())
        EXPECT_TRUE(zortest::read_file(out.file(s.name)) == s.data) << s.name;
    // jlha p puts a banner with the name before the bytes.
    r = tool(dir, kJlha, {"p", "ours.lzh", "memo"});
    const std::string banner = "::::::::\nmemo\n::::::::\n";
    EXPECT_TRUE(r.out == banner + samples()[5].data) << r.out.substr(0, 40);
}

TEST(Interop, OurLhaReadsJlhaArchives) {
    if (!installed(kJlha)) GTEST_SKIP() << kJlha << " is not installed (Debian package jlha-utils)";
    TempDir dir;
    std::vector<std::string> names = write_samples(dir);
    for (const char* method : {"ao5", "ao6", "ao7"}) {
        std::vector<std::string> args = {method, std::string("theirs-") + method + ".lzh"};
        args.insert(args.end(), names.begin(), names.end());
        RunResult r = tool(dir, kJlha, args);
        ASSERT_EQ(r.exit_code, 0) << method << r.err;
        r = ours(dir, {"t", "-n2", args[1]});
        EXPECT_EQ(r.exit_code, 0) << method << ": " << r.err;
        for (const Sample& s : samples()) {
            r = ours(dir, {"p", args[1], s.name});
            EXPECT_TRUE(r.out == s.data) << method << " " << s.name;
        }
    }
}

}  // namespace
