// A custom paper file as the user may hand it to the program: any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "paper/CustomFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelwick;
    fuzz::MemoryFiles files(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::InBothCodePages([&] {
        CustomFile file(files, "ZELKA Calder LX9");
        if (file.Open("C:\\paper.CPX") != 0) return;
        const int count = file.MediaCount();
        std::vector<std::string> names;
        file.ReadNames(names, count);
        for (int index = 1; index <= count && index <= 20; ++index) {
            CustomFileEntry entry;
            file.ReadEntry(index, entry);
        }
    });
    return 0;
}
