// SPDX-License-Identifier: GPL-2.0-or-later
// The main of quillmar-vcf.
#include "CommandMain.h"
#include "VcfCommand.h"

int main(int argc, char** argv) {
    return quillmar::RunMain(argc, argv, quillmar::RunVcfCommand);
}
