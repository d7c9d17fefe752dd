// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "CommandMain.h"
#include "SplitCommand.h"

int main(int argc, char** argv) {
    return quillmar::RunMain(argc, argv, quillmar::RunSplitCommand);
}
