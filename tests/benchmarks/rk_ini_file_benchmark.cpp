// Writes and reads an INI section of 10,000 keys and prints the milliseconds.
// Target: under 50 ms for each.

#include "rk_ini_file.h"
#include "rk_stopwatch.h"
#include "rk_test_support.h"

#include <cstdio>

int main()
{
    constexpr int kKeys = 10000;
    RkTest::TemporaryDirectory directory;
    const std::string path = directory / "benchmark.ini";

    // The write time covers opening, the 10,000 SetString calls, Flush and closing the file at the
    // end of the block.
    RkStopwatch write;
    {
        RkIniFile file(path);
        RkIniFile::Section section = file.GetSection("Project");
        for (int i = 0; i < kKeys; ++i) {
            section.SetString("Element" + std::to_string(i), "src\\folder\\file" + std::to_string(i) + ".cpp\t1\t0");
        }
        file.Flush();
    }
    const double writeMs = write.Milliseconds();

    // The read time covers opening and parsing the file as well as one GetString per key.
    RkStopwatch read;
    size_t bytes = 0;
    {
        RkIniFile file(path);
        // The section is asked for as "project" though written as "Project"; the exit code is 1
        // only when no value bytes come back.
        RkIniFile::Section section = file.GetSection("project");
        for (const std::string& key : section.GetKeyNames()) {
            bytes += section.GetString(key, "").size();
        }
    }
    const double readMs = read.Milliseconds();

    std::printf("INI section of %d keys: write %.1f ms, read %.1f ms (%zu value bytes; target < 50 ms each)\n",
                kKeys, writeMs, readMs, bytes);
    return bytes > 0 ? 0 : 1;
}
