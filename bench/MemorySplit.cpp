// SPDX-License-Identifier: GPL-2.0-or-later
// A split through the in-memory lists, to compare its files and memory with the command line's.
//
// Splits a master file with the engine's in-memory line lists (as the window holds them), for comparing its
// output and its memory with the streaming command line:  quillmar-memsplit MASTER OUTPUT_DIR

#include "MemoryHost.h"
#include "core/base/Text.h"
#include "core/run/SplitRun.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MASTER OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    quillmar::test::MemoryHost host;
    host.allowInspection = false;
    try {
        host.outputFolder = argv[2];
        quillmar::RunSplit(argv[1], host);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", quillmar::WithFullStop(e.what()).c_str());
        return 1;
    }
    return 0;
}
