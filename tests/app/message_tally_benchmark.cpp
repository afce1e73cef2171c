// message_tally_benchmark [MEBIBYTES] [ROUNDS]
// What counting the compiler messages costs the output: the output of the
// 5 MiB build benchmark (numbered plain lines) with a message every
// hundredth line, fed in the runner's 1024-byte pieces, against a plain
// scan of the same pieces for line breaks. Prints the best of ROUNDS runs.

#include "message_tally.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using NemvoDeveloper::MessageTally;

std::string Output(long mebibytes)
{
    std::string text;
    const size_t size = static_cast<size_t>(mebibytes) << 20;
    char line[128];
    for (long number = 1; text.size() < size; ++number) {
        if (number % 100 == 0) {
            std::snprintf(line, sizeof line, "src\\file%06ld.c(%ld): error C2065: 'x': undeclared identifier\r\n",
                          number, number);
        } else {
            std::snprintf(line, sizeof line, "output line %08ld -----------------------------------------\r\n",
                          number);
        }
        text += line;
    }
    return text;
}

template <class Feed>
double BestSeconds(const std::string& output, int rounds, Feed feed)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0; at < output.size(); at += 1024) {
            feed(std::string_view(output).substr(at, 1024));
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const long mebibytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string output = Output(mebibytes);
    MessageTally tally;
    const double counting = BestSeconds(output, rounds, [&tally](std::string_view piece) { tally.Add(piece); });
    size_t lineBreaks = 0;
    const double scanning = BestSeconds(output, rounds, [&lineBreaks](std::string_view piece) {
        lineBreaks += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
    });
    const double megabytes = static_cast<double>(output.size()) / 1e6;
    std::printf("%ld MiB, best of %d: counting messages %7.2f ms (%8.1f MB/s), scanning for line breaks %7.2f ms "
                "(%8.1f MB/s); %d errors counted\n",
                mebibytes, rounds, counting * 1e3, megabytes / counting, scanning * 1e3, megabytes / scanning,
                tally.GetCounts().errors / rounds);
    return lineBreaks == 0 ? 1 : 0;
}
