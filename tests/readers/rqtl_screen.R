# SPDX-License-Identifier: GPL-2.0-or-later
# Prints what R/qtl finds of duplicate markers and of individuals alike in locus files.
#
# Reads each locus file named on the command line as R/qtl reads a "mapqtl" cross (as rqtl_genotypes.R does) and
# prints a line "file NAME"; a line "exact M1 M2 ..." for each group of findDupMarkers(exact.only = TRUE) (its
# markers in the file's order); "compatible ROOT M1 M2 ..." for each group of exact.only = FALSE (the marker that
# began the group first, then every other in the file's order). With "--pairs" before a file, also a line
# "pair A B MATCHES SHARE" for every two individuals A < B (counted from 1) of comparegeno, the share with 15
# digits.
suppressPackageStartupMessages(library(qtl))

LoadCross <- function(loc) {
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
    invisible(capture.output(cross <- suppressWarnings(read.cross("mapqtl", dir = dir, genfile = "cross.loc",
                                                                   mapfile = "cross.map", phefile = "cross.qua"))))
    unlink(dir, recursive = TRUE)
    cross
}

pairs <- FALSE
for (arg in commandArgs(trailingOnly = TRUE)) {
    if (arg == "--pairs") {
        pairs <- TRUE
        next
    }
    cross <- LoadCross(arg)
    order <- colnames(pull.geno(cross))
    inOrder <- function(m) m[order(match(m, order))]
    cat("file ", basename(arg), "\n", sep = "")
    exact <- findDupMarkers(cross, exact.only = TRUE)
    for (i in seq_along(exact))
        cat("exact", inOrder(c(names(exact)[i], exact[[i]])), "\n")
    compatible <- findDupMarkers(cross, exact.only = FALSE)
    for (i in seq_along(compatible))
        cat("compatible", names(compatible)[i], inOrder(setdiff(compatible[[i]], names(compatible)[i])), "\n")
    if (pairs) {
        both <- comparegeno(cross, what = "both")
        n <- nrow(both)
        for (a in seq_len(n - 1))
            for (b in (a + 1):n)
                cat("pair", a, b, both[a, b], format(both[b, a], digits = 15), "\n")
        pairs <- FALSE
    }
}
