// Loads arbitrary bytes as a project file: a malformed file must be refused
// with the application's exceptions, never crash, hang or leak.

#include "exception.h"
#include "memory_element_tree.h"
#include "project.h"

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/project_load_fuzz-" + std::to_string(::getpid()) + ".nmp";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    NemvoDeveloper::Project project;
    project.Reset(path);
    NemvoDeveloper::Test::MemoryElementTree tree;
    try {
        project.Load(tree);
        // What loaded must survive a save and load again.
        project.Save(tree);
        project.Load(tree);
    } catch (const NemvoDeveloper::ProjectFileFormatException&) {
    }
    return 0;
}
