// make_help_index <topic file> <index file>: writes the index of a help file. The build runs it.
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "control/help/index.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: make_help_index topics index\n";
        return EXIT_FAILURE;
    }
    std::ifstream topics(argv[1], std::ios::binary);
    std::ofstream index(argv[2], std::ios::binary);

    // The offset is the byte position where the current line starts. The added 1 stands for the
    // newline that getline drops: after a first line of 9 bytes the next one starts at 10.
    std::int32_t offset = 0;
    for (std::string line; std::getline(topics, line); offset += static_cast<std::int32_t>(line.size()) + 1) {
        if (!line.starts_with(zarel::subjectTag)) continue;
        index << zarel::IndexRecord{line.substr(zarel::subjectTag.size()), offset}.encode();
    }

    // The loop also ends at once if the topic file did not open, but then eof is not set. The
    // flush brings out write errors before success is reported.
    if (topics.eof() && index.flush()) return EXIT_SUCCESS;
    std::cerr << "make_help_index: can't make " << argv[2] << " from " << argv[1] << '\n';
    return EXIT_FAILURE;
}
