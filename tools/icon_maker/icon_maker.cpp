// icon_maker ICON_FOLDER [CONTACT_SHEET_PNG]: draws the program's icons and
// writes them as ICON_FOLDER/<id>_<role>.ico (16 and 32 pixels, 32-bit
// colour with alpha); with a second argument also a PNG that shows them all
// for a person to judge. The checked-in icons under shell/resources/icons
// come from here:
//     build/native/tools/icon_maker/icon_maker shell/resources/icons

#include "icon_set.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: icon_maker ICON_FOLDER [CONTACT_SHEET_PNG]\n";
        return 2;
    }
    bool written = true;
    for (const IconSet::Design& design : IconSet::Designs()) {
        written = WriteFile(std::string(argv[1]) + "/" + design.name + ".ico", IconSet::IconFile(design)) && written;
    }
    if (argc == 3) {
        written = WriteFile(argv[2], RkImageFiles::EncodePng(IconSet::ContactSheet())) && written;
    }
    if (!written) {
        std::cerr << "icon_maker: a file could not be written\n";
        return 1;
    }
    return 0;
}
