#include "process_family.h"

#include <windows.h>

#include <vector>

namespace NemvoDeveloper {

namespace {

// Processes that are ending stay in the list for a moment; rounds of
// ending them are spaced by this and give up after the last.
constexpr DWORD kRoundPause = 20;
constexpr int kRounds = 100;
constexpr DWORD kMaxListed = 4096;

std::vector<ULONG_PTR> Members(HANDLE job)
{
    std::vector<char> buffer(sizeof(JOBOBJECT_BASIC_PROCESS_ID_LIST) + kMaxListed * sizeof(ULONG_PTR));
    auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer.data());
    // A list too long for the buffer still gives its first part.
    if (!::QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, static_cast<DWORD>(buffer.size()),
                                     nullptr) &&
        ::GetLastError() != ERROR_MORE_DATA) {
        return {};
    }
    return {list->ProcessIdList, list->ProcessIdList + list->NumberOfProcessIdsInList};
}

}  // namespace

ProcessFamily::ProcessFamily()
{
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) {
        return;
    }
    job_ = RkHandle(job);
    if (!::AssignProcessToJobObject(job, ::GetCurrentProcess())) {
        job_.Close();
    }
}

void ProcessFamily::EndDescendants()
{
    if (!job_.IsValid()) {
        return;
    }
    for (int round = 0; round < kRounds; ++round) {
        bool anyLeft = false;
        for (const ULONG_PTR id : Members(job_.Get())) {
            if (id == ::GetCurrentProcessId()) {
                continue;
            }
            anyLeft = true;
            HANDLE opened = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
            if (opened != nullptr) {
                const RkHandle process(opened);
                ::TerminateProcess(process.Get(), 1);
            }
        }
        if (!anyLeft) {
            return;
        }
        ::Sleep(kRoundPause);
    }
}

}  // namespace NemvoDeveloper
