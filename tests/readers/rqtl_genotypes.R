# SPDX-License-Identifier: GPL-2.0-or-later
# Prints the genotypes R/qtl reads from locus files.
#
# Reads each locus file named on the command line as R/qtl reads a "mapqtl" cross (read.cross with a map file
# and a trait file made up for its markers) and prints what R/qtl holds: a line "file NAME" and then, per
# marker, its name and its genotype codes (R/qtl's four-way codes 1-14, NA for missing).
# Fails (exit status 1) with R/qtl's own message when a file does not load.
suppressPackageStartupMessages(library(qtl))

for (loc in commandArgs(trailingOnly = TRUE)) {
    lines <- readLines(loc, warn = FALSE)
    lines <- vapply(strsplit(lines, ";"), "[", "", 1)
    lines <- lines[!is.na(lines) & grepl("<", lines)]
    markers <- vapply(strsplit(trimws(lines), "[[:space:]]+"), "[", "", 1)
    nind <- as.numeric(sub(".*=", "", grep("nind", readLines(loc, warn = FALSE), value = TRUE)[1]))

    dir <- tempfile("rqtl")
    dir.create(dir)
    file.copy(loc, file.path(dir, "cross.loc"))
    writeLines(c("group 1", paste(markers, seq_along(markers) - 1)), file.path(dir, "cross.map"))
    writeLines(c("ntrt = 1", paste("nind =", nind), "miss = *", "trait", seq_len(nind)), file.path(dir, "cross.qua"))
    # read.cross prints a summary of what it read: keep it off the output.
    invisible(capture.output(cross <- tryCatch(
        suppressWarnings(read.cross("mapqtl", dir = dir, genfile = "cross.loc", mapfile = "cross.map",
                                    phefile = "cross.qua")),
        error = function(e) {
            message(loc, ": ", conditionMessage(e))
            quit(status = 1)
        })))
    geno <- pull.geno(cross)
    cat("file ", basename(loc), "\n", sep = "")
    for (m in colnames(geno))
        cat(m, " ", paste(ifelse(is.na(geno[, m]), "NA", geno[, m]), collapse = " "), "\n", sep = "")
    unlink(dir, recursive = TRUE)
}
