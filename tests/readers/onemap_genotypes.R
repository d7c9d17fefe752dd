# SPDX-License-Identifier: GPL-2.0-or-later
# Prints the genotypes OneMap's reader holds from raw files, and bins their markers.
#
# Reads each raw file named after the folder of OneMap's reader (its R files: read_onemap.R and what it
# calls) as OneMap reads it (read_onemap), bins its identical markers (find_bins, exact), and prints what
# OneMap holds: a line "file NAME", the individuals' count and names, the markers' count, the number of bins,
# then per marker its name, its segregation type and the code OneMap gave each individual (0 for missing).
# Fails (exit status 1) with OneMap's own message when a file does not load.
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages({
    library(reshape2)
    library(dplyr)
})
for (f in c("read_onemap.R", "codif_data.R", "create_probs.R", "find_bins.R"))
    source(file.path(args[1], f))

for (raw in args[-1]) {
    x <- tryCatch(read_onemap(raw, verbose = FALSE), error = function(e) {
        message(raw, ": ", conditionMessage(e))
        quit(status = 1)
    })
    bins <- find_bins(x, exact = TRUE)
    cat("file ", basename(raw), "\n", sep = "")
    cat("individuals", x$n.ind, "\n")
    cat("names", rownames(x$geno), "\n")
    cat("markers", x$n.mar, "\n")
    cat("bins", length(bins$bins), "\n")
    for (m in seq_len(x$n.mar))
        cat(colnames(x$geno)[m], x$segr.type[m], x$geno[, m], "\n")
}
