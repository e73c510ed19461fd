// The indexed walk against the plain walk it stands in for: ten thousand random store,
// delete, find, first, next and prev operations (duplicate keys, short keys, deletions of
// absent keys, books written again by "another program", books closed and opened again)
// on two books, one opened with each walk.  After every operation the results, the
// caller's buffers, the database positions, the writes in their order and both files are
// the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "db/engine.h"
#include "db/open_table.h"
#include "platform/testing/memory_file_system.h"

namespace {

constexpr int L = 384;
constexpr const char* kPlain = "/p/ADDRESS";
constexpr const char* kIndexed = "/i/ADDRESS";

enum class Kind { store, remove, find_walk, find_scan, first, next, prev, rewrite, reopen };

struct Op {
    Kind kind;
    std::string key;     // at least 25 bytes
    std::string record;  // L bytes
};

struct Outcome {
    std::int16_t result = 0;
    std::string key, record;
    bool has_position = false;
    std::string position;             // the position's four fields
    std::vector<std::string> writes;  // file name, offset, bytes; the book's directory left off
};

class Equivalence : public ::testing::Test {
  protected:
    Equivalence() : scoped_(fs) {
        fs.make_directory("/p");
        fs.make_directory("/i");
        open_both();
    }
    ~Equivalence() override { zor::db_close_all(); }

    void open_both() {
        zor::DbWalk previous = zor::db_set_walk(zor::DbWalk::plain);
        ASSERT_EQ(zor::db_open(platform::file_system(), kPlain, true), 0);
        zor::db_set_walk(zor::DbWalk::indexed);
        ASSERT_EQ(zor::db_open(platform::file_system(), kIndexed, true), 0);
        zor::db_set_walk(previous);
    }

    Outcome run(const char* base, Op op) {
        Outcome out;
        fs.start_recording();
        char* key = op.key.data();
        char* record = op.record.data();
        switch (op.kind) {
            case Kind::store:
                out.result = zor::db_store(base, key, record, L);
                break;
            case Kind::remove:
                out.result = zor::db_delete(base, key);
                break;
            case Kind::find_walk:
            case Kind::find_scan:
                out.result = zor::db_find(base, key, record, L);
                break;
            case Kind::first:
                out.result = zor::db_first(base, record, L);
                break;
            case Kind::next:
                out.result = zor::db_next(base, record, L);
                break;
            case Kind::prev:
                out.result = zor::db_prev(base, record, L);
                break;
            case Kind::rewrite:  // another program writes the key file again, unchanged
                for (const char* ext : {".KEY", ".REC"}) {
                    std::string path = std::string(base) + ext;
                    fs.write_file(path, fs.read_file(path));
                }
                break;
            case Kind::reopen:
                zor::db_close(base);
                break;
        }
        fs.stop_recording();
        out.key = op.key;
        out.record = op.record;
        const zor::open_table::OpenDatabase* db = zor::open_table::find(base);
        if (db != nullptr && db->has_position) {
            const zor::KeyBlock& p = db->position;
            out.has_position = true;
            out.position = std::to_string(p.prev_block) + " " + std::to_string(p.next_block) + " " +
                           std::to_string(p.self_block) + " " + std::string(p.key, 24);
        }
        for (const auto& w : fs.writes()) {
            out.writes.push_back(w.path.substr(2) + "@" + std::to_string(w.offset) + ":" + w.bytes);
        }
        return out;
    }

    platform::MemoryFileSystem fs;

  private:
    platform::ScopedFileSystem scoped_;
};

// Names over a small alphabet, so that many share their first bytes.
std::vector<std::string> name_pool(std::mt19937& rng, int count) {
    std::vector<std::string> pool;
    const char letters[] = "ABCD";
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (int n = 1 + static_cast<int>(rng() % 7); n > 0; --n)
            name += letters[rng() % 4];
        pool.push_back(name);
    }
    return pool;
}

TEST_F(Equivalence, TenThousandRandomOperationsWriteAndFindTheSame) {
    std::mt19937 rng(20240917);
    std::vector<std::string> pool = name_pool(rng, 2500);
    int stored = 0, replaced = 0, deleted = 0, absent = 0, found = 0, rebuilt = 0;

    for (int step = 0; step < 10000; ++step) {
        unsigned dice = rng() % 200;
        Op op;
        op.kind = dice < 80    ? Kind::store
                  : dice < 110 ? Kind::remove
                  : dice < 135 ? Kind::find_walk
                  : dice < 150 ? Kind::find_scan
                  : dice < 160 ? Kind::first
                  : dice < 180 ? Kind::next
                  : dice < 196 ? Kind::prev
                  : dice < 199 ? Kind::rewrite
                               : Kind::reopen;
        std::string name = pool[rng() % pool.size()];
        // The key buffer: mostly the blank-padded name; sometimes the name ended by a NUL
        // (a short key, which equals every stored key it begins), then stray bytes.
        op.key = name + std::string(24 - name.size(), ' ');
        if (rng() % 8 == 0) {
            std::string prefix = name.substr(0, 1 + rng() % name.size());
            op.key = prefix + '\0' + std::string(24, static_cast<char>('a' + rng() % 26));
        }
        op.key.resize(32, '\0');
        op.record.assign(L, op.kind == Kind::find_scan ? '\0' : ' ');
        if (op.kind == Kind::store) {
            op.record.replace(0, 24, op.key.substr(0, 24));
            op.record.replace(24, 8, std::to_string(10000000 + step));
        }

        Outcome plain = run(kPlain, op);
        Outcome indexed = run(kIndexed, op);
        if (op.kind == Kind::reopen) open_both();
        ASSERT_EQ(indexed.result, plain.result) << "step " << step;
        ASSERT_EQ(indexed.key, plain.key) << "step " << step;
        ASSERT_EQ(indexed.record, plain.record) << "step " << step;
        ASSERT_EQ(indexed.has_position, plain.has_position) << "step " << step;
        ASSERT_EQ(indexed.position, plain.position) << "step " << step;
        ASSERT_EQ(indexed.writes, plain.writes) << "step " << step;
        ASSERT_EQ(fs.read_file("/i/ADDRESS.KEY"), fs.read_file("/p/ADDRESS.KEY")) << step;
        ASSERT_EQ(fs.read_file("/i/ADDRESS.REC"), fs.read_file("/p/ADDRESS.REC")) << step;

        stored += op.kind == Kind::store && (plain.result == 0 || plain.result == 36);
        replaced += op.kind == Kind::store && plain.result == L;
        deleted += op.kind == Kind::remove && plain.result == 36;
        absent += op.kind == Kind::remove && plain.result == 1;
        found += (op.kind == Kind::find_walk || op.kind == Kind::find_scan) && plain.result == 0;
        rebuilt += op.kind == Kind::rewrite;
    }
    // The mix did reach every case.
    EXPECT_GT(stored, 1000);
    EXPECT_GT(replaced, 300);
    EXPECT_GT(deleted, 300);
    EXPECT_GT(absent, 100);
    EXPECT_GT(found, 500);
    EXPECT_GT(rebuilt, 20);
}

}  // namespace
