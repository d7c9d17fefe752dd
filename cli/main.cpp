// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "SplitCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return quillmar::RunSplitCommand(argc, argv, std::cout, std::cerr);
}
