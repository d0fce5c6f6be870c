// The replay driver of the fuzz targets in the ordinary build: runs the
// target once over every file of the folders (or files) named on the
// command line, in name order, and says how many it ran. A folder that does
// not exist is skipped (a target may have no regressions yet). A failing
// input ends the run through the sanitizers or an abort, as under the
// fuzzer; the file being run is printed first so that it can be found.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

bool runFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "replay %s (%zu bytes)\n", file.c_str(), bytes.size());
    // A copy of exactly the input's size, as the fuzzer hands it over (an
    // empty input still gets a valid pointer).
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (data.empty()) data.reserve(1);
    LLVMFuzzerTestOneInput(data.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int ran = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code ec;
        if (fs::is_regular_file(arg, ec)) {
            ok = runFile(arg) && ok;
            ++ran;
            continue;
        }
        if (!fs::is_directory(arg, ec)) {
            std::printf("%s: no such folder, skipped\n", argv[i]);
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(arg, ec))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            ok = runFile(f) && ok;
            ++ran;
        }
    }
    std::printf("replayed %d inputs\n", ran);
    return ok ? 0 : 1;
}
