// process_runner_benchmark [MEBIBYTES] [ROUNDS]
// How fast the runner passes a child's output on, against a plain loop that
// reads the same kind of pipe from the same child in the same 1024-byte
// reads (and, for scale, in 64 KiB reads). Prints the best of ROUNDS runs.

#include "process_runner.h"

#include "rk_child_process_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using NemvoDeveloper::ProcessRunner;

RkProcess::CreateInfo FloodInfo(long mebibytes)
{
    // The test child floods its output with the given number of MiB, so Timed expects mebibytes <<
    // 20 bytes.
    RkProcess::CreateInfo info(RkTest::TestChildPath());
    info.arguments = "flood=" + std::to_string(mebibytes);
    return info;
}

// Seconds taken by the function, which returns the bytes it received.
double Timed(const std::function<size_t()>& run, size_t expectedBytes)
{
    const auto start = std::chrono::steady_clock::now();
    const size_t bytes = run();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // A short or long byte count ends the program with status 1, so no rate is printed for a
    // transfer that went wrong.
    if (bytes != expectedBytes) {
        std::fprintf(stderr, "received %zu bytes instead of %zu\n", bytes, expectedBytes);
        std::exit(1);
    }
    return elapsed.count();
}

size_t PlainRead(long mebibytes, size_t readSize)
{
    RkPipe output(true, 0);
    // Only the write end is passed on to the child.
    output.GetReadHandle().ChangeInheritance(false);
    RkProcess::CreateInfo info = FloodInfo(mebibytes);
    info.inheritHandles = true;
    info.useStdHandles = true;
    info.stdOutput = output.GetWriteHandle();
    RkProcess process;
    process.Create(info);
    // The parent closes its copy of the write end after the child starts. Otherwise a writer would
    // stay open, and Read would never report the end of the pipe.
    output.GetWriteHandle().Close();
    std::vector<char> buffer(readSize);
    size_t total = 0;
    size_t read = 0;
    // Read returning false ends the loop once the child's side of the pipe is closed.
    while (output.GetReadHandle().Read(buffer.data(), buffer.size(), read)) {
        total += read;
    }
    output.GetReadHandle().Close();
    process.Wait();
    return total;
}

size_t ThroughRunner(long mebibytes)
{
    ProcessRunner runner;
    size_t total = 0;
    // The total is the size of each text the runner hands to the callback, which Timed compares
    // with the flood size.
    runner.SetOnOutput([&total](const std::string& text) { total += text.size(); });
    runner.GetJobs().push_back(ProcessRunner::Job(FloodInfo(mebibytes)));
    runner.Start();
    // Wait returns after the one job has finished, so the total is complete here.
    runner.Wait();
    return total;
}

double MegabytesPerSecond(size_t bytes, double seconds)
{
    return static_cast<double>(bytes) / 1e6 / seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    const long mebibytes = argc > 1 ? std::atol(argv[1]) : 50;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const size_t bytes = static_cast<size_t>(mebibytes) << 20;

    // Large starting values, so the first round's time always becomes the best.
    double plain = 1e30;
    double plainLarge = 1e30;
    double runner = 1e30;
    // Each round runs all three measurements in turn, and only the best time of each is kept.
    for (int round = 0; round < rounds; ++round) {
        plain = std::min(plain, Timed([&] { return PlainRead(mebibytes, 1024); }, bytes));
        runner = std::min(runner, Timed([&] { return ThroughRunner(mebibytes); }, bytes));
        plainLarge = std::min(plainLarge, Timed([&] { return PlainRead(mebibytes, 65536); }, bytes));
    }
    const double plainRate = MegabytesPerSecond(bytes, plain);
    const double runnerRate = MegabytesPerSecond(bytes, runner);
    std::printf("child output: %ld MiB, best of %d rounds, MB = 10^6 bytes\n", mebibytes, rounds);
    std::printf("plain read, 1024-byte reads:  %8.1f MB/s\n", plainRate);
    // The runner's rate is given as a share of the 1024-byte plain read. For example, 400 MB/s
    // against 500 MB/s prints 80.0%.
    std::printf("process runner:               %8.1f MB/s  (%.1f%% of the plain read; target 80%%)\n", runnerRate,
                100.0 * runnerRate / plainRate);
    std::printf("plain read, 64 KiB reads:     %8.1f MB/s  (for scale)\n", MegabytesPerSecond(bytes, plainLarge));
    // The exit status is 0 whenever the rates are printed; a wrong byte count has already ended
    // the program in Timed.
    return 0;
}
