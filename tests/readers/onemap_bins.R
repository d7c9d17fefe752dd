# SPDX-License-Identifier: GPL-2.0-or-later
# Prints the bins OneMap's find_bins makes of the markers of a OneMap raw file.
#
# Rscript onemap_bins.R ONEMAP_DIR FILE.raw: reads the file with OneMap's own reader (read_onemap and what it
# calls, sourced from ONEMAP_DIR) and prints a line "bin M1 M2 ..." for each bin of find_bins(exact = TRUE) that
# holds more than one marker, its markers in the file's order.
suppressPackageStartupMessages({
    library(dplyr)
    library(reshape2)
})
args <- commandArgs(trailingOnly = TRUE)
for (f in c("read_onemap.R", "codif_data.R", "create_probs.R", "find_bins.R"))
    source(file.path(args[1], f))
x <- read_onemap(args[2], verbose = FALSE)
bins <- find_bins(x, exact = TRUE)
for (bin in bins$bins)
    if (nrow(bin) > 1)
        cat("bin", rownames(bin), "\n")
