#pragma once

// The command line of a benchmark: "--name value" pairs of integers.

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace qmbench {

// Puts the value of each "--name value" pair whose name is listed into its place; other names
// are passed over.
inline void ReadIntegerOptions(int argc, char **argv, std::initializer_list<std::pair<const char *, int *>> options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        for (const auto &[name, place] : options) {
            if (!std::strcmp(argv[i], name))
                *place = std::atoi(argv[i + 1]);
        }
    }
}

} // namespace qmbench
