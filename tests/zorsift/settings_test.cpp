// The settings that narrow the threads and the memory of a sort, read from the environment.
#include <string>
#include <vector>

#include "tests/zorsift/reference.h"
#include "tests/zorsift/sift_fixture.h"

namespace zortest::sift {
namespace {

class SiftSettingsTest : public SiftTest {
  protected:
    // 30000 records of 100 bytes (3 MB, 46 blocks); true when the sort went through the
    // work file, false when it stayed in memory.  The output is checked either way.
    bool sorted_through_the_disk() {
        std::string input;
        for (int i = 0; i < 30000; ++i)
            input += records_of({std::to_string((i * 7919) % 30000 + 100000)}, 100);
        fs.write_file("in", input);
        fs.start_recording();
        EXPECT_EQ(run({"/S", "in", "out"}), 0) << console.err;
        fs.stop_recording();
        EXPECT_EQ(fs.read_file("out"), reference_sort(input, {false, 0, 0, 0, false, false}));
        for (const auto& w : fs.writes()) {
            if (w.path == "SORTWK.TMP") return true;
        }
        return false;
    }
};

TEST_F(SiftSettingsTest, TheMemorySettingSendsALargerSortThroughTheDisk) {
    EXPECT_FALSE(sorted_through_the_disk());
    env.set("ZORSIFT_MEMORY", "1M");
    EXPECT_TRUE(sorted_through_the_disk());
    env.set("ZORSIFT_MEMORY", "1");  // a megabyte: the least there is
    EXPECT_TRUE(sorted_through_the_disk());
    env.set("ZORSIFT_MEMORY", "2g");
    env.set("ZORSIFT_THREADS", "1");
    EXPECT_FALSE(sorted_through_the_disk());
}

TEST_F(SiftSettingsTest, ASettingThatIsNotANumberEndsTheRun) {
    fs.write_file("in", "b\r\na\r\n");
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"ZORSIFT_THREADS", "many"}, {"ZORSIFT_THREADS", "0"},  {"ZORSIFT_THREADS", "2M"},
        {"ZORSIFT_MEMORY", "lots"},  {"ZORSIFT_MEMORY", "12T"}, {"ZORSIFT_MEMORY", "1MB"},
    };
    for (const Case& c : cases) {
        env.unset("ZORSIFT_THREADS");
        env.unset("ZORSIFT_MEMORY");
        env.set(c.name, c.value);
        EXPECT_EQ(run({"/S", "in", "out"}), 1) << c.name << "=" << c.value;
        EXPECT_EQ(console.err, std::string("Sort   : ") + c.name + "=" + c.value +
                                   " は使えません。数を指定して下さい。\n");
        EXPECT_FALSE(fs.file_exists("out"));
    }
}

// A sort starts a thread for each megabyte of input, within the most it may have: a small
// input is sorted on the calling thread alone.
TEST(SiftThreads, OneForEachMegabyteOfInputWithinTheMost) {
    struct Case {
        zorsift::SortTuning tuning;
        std::int64_t input;
        int threads;
    } cases[] = {
        {{15, 0, 0}, 0, 1},       {{15, 0, 0}, 500000, 1},
        {{15, 0, 0}, 5 << 20, 5}, {{15, 0, 0}, 50 << 20, 15},
        {{1, 0, 0}, 50 << 20, 1}, {{8, 0, 0, 1}, 5, 5},  // a byte keeps a thread busy
        {{8, 0, 0, 1}, 5000, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorsift::threads_for(c.tuning, c.input), c.threads)
            << c.tuning.threads << " threads, " << c.input << " bytes";
    }
}

}  // namespace
}  // namespace zortest::sift
