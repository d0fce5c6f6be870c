// Where the tests find the tables they read: the sample tables kept in the
// repository (always there), and the public corpus in the shared folder
// beside the clone (TAVO_SHARED_DIR, ../shared by default), which a clone
// may lack. A test that reads the corpus starts with TAVO_NEED_CORPUS, which
// skips it, saying which folder is missing, when the folder is not there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tavo_test {

// A table of samples/ ("people.dbf").
inline std::string SamplePath(const std::string& name) {
    return std::string(TAVO_SOURCE_DIR) + "/samples/" + name;
}

// A folder of the corpus ("real", "memo"), or a file within it ("real/eire.dbf").
inline std::string CorpusPath(const std::string& sub) {
    return std::string(TAVO_SHARED_DIR) + "/corpus/" + sub;
}

inline bool HaveCorpus(const std::string& sub) {
    std::error_code ec;
    return std::filesystem::is_directory(CorpusPath(sub), ec);
}

}  // namespace tavo_test

// Skips the running test, with the reason, when the corpus folder `sub` is
// missing. Written as a statement: TAVO_NEED_CORPUS("real");
#define TAVO_NEED_CORPUS(sub)                                                             \
    if (::tavo_test::HaveCorpus(sub)) {                                                   \
    } else                                                                                \
        GTEST_SKIP() << "corpus folder " << ::tavo_test::CorpusPath(sub)                  \
                     << " not found (the shared folder is -DTAVO_SHARED_DIR, by default " \
                        "../shared beside the clone)"
