// The stores of bulk registration.  Entries are stored with the engine's held writes where
// it can hold them (a book filled in ascending order: each new entry after the last) and
// written in groups; any other store goes to the files at once.  An entry's progress line
// "登録" is printed only once its store is in the files, so a run that is killed never
// claims an entry it did not store; a store that failed says so on standard error.
#pragma once

#include <array>
#include <vector>

namespace zorbat {

class BulkStore {
  public:
    // lines: print the "登録" line of every stored entry (the import counts them instead).
    explicit BulkStore(const char* base, bool lines = true) : base_(base), lines_(lines) {}
    ~BulkStore() { write_pending(); }
    BulkStore(const BulkStore&) = delete;
    BulkStore& operator=(const BulkStore&) = delete;

    // Stores the entry (the key buffer holds its name in its first 32 bytes).  False when
    // the book is damaged: it takes no more stores, and the message has been printed.
    bool store(char* key, char* record);
    // Writes the held stores and prints their lines.  Called before any other line of the
    // job is printed, and at its end.
    void write_pending();

    // Stores that are in the files, stores that failed (reported on standard error), and
    // whether the book was damaged.
    long stored() const { return stored_; }
    long failed() const { return failed_; }
    bool damaged() const { return damaged_; }

  private:
    using Name = std::array<char, 33>;
    bool report(const Name& name, int result);

    const char* base_;
    bool lines_;
    long stored_ = 0;
    long failed_ = 0;
    bool damaged_ = false;
    std::vector<Name> pending_;
};

}  // namespace zorbat
