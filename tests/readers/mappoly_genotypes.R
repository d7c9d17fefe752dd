# SPDX-License-Identifier: GPL-2.0-or-later
# Prints the dosages MAPpoly's reader of CSV files holds from files of a diploid.
#
# Reads each CSV file named after MAPpoly's read_mappoly_csv.R as MAPpoly reads it (read_geno_csv, ploidy 2;
# without its filter of non-conforming genotypes and its merge of redundant markers, which need the rest of the
# package) and prints what MAPpoly holds: a line "file NAME", the individuals' count and names, the markers'
# count, then per marker its name, the two parents' dosages and each individual's (3, ploidy + 1, for missing).
# Fails (exit status 1) with the reader's own message when a file does not load.
args <- commandArgs(trailingOnly = TRUE)
source(args[1])

for (csv in args[-1]) {
    x <- tryCatch(read_geno_csv(csv, ploidy = 2, filter.non.conforming = FALSE, elim.redundant = FALSE,
                                verbose = FALSE),
                  error = function(e) {
                      message(csv, ": ", conditionMessage(e))
                      quit(status = 1)
                  })
    cat("file ", basename(csv), "\n", sep = "")
    cat("individuals", x$n.ind, "\n")
    cat("names", x$ind.names, "\n")
    cat("markers", x$n.mrk, "\n")
    for (m in seq_len(x$n.mrk))
        cat(x$mrk.names[m], x$dosage.p1[m], x$dosage.p2[m], x$geno.dose[m, ], "\n")
}
