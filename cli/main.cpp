// SPDX-License-Identifier: GPL-2.0-or-later
// quillmar-split's main: the split command run through the shared command-line main.
#include "CommandMain.h"
#include "SplitCommand.h"

int main(int argc, char** argv) {
    return quillmar::RunMain(argc, argv, quillmar::RunSplitCommand);
}
