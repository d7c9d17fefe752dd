# SPDX-License-Identifier: GPL-2.0-or-later
# Times R/qtl's comparegeno and findDupMarkers on the genotypes quillmar-benchscreen wrote.
#
#   Rscript bench/screen-rqtl.R FILE.bin LOCI INDIVIDUALS
# Reads the integers (marker by marker, NA missing) into a four-way cross of one chromosome, as R/qtl's readers
# would hold it, and prints the seconds of comparegeno(cross), findDupMarkers(cross, exact.only = TRUE) and
# findDupMarkers(cross, exact.only = FALSE), a line each: "comparegeno S", "exact S", "notexact S".
suppressPackageStartupMessages(library(qtl))
args <- commandArgs(trailingOnly = TRUE)
loci <- as.integer(args[2])
n <- as.integer(args[3])
g <- matrix(readBin(args[1], "integer", n = loci * n, size = 4), nrow = n, ncol = loci)
colnames(g) <- paste0("m", seq_len(loci))
map <- rbind(seq_len(loci) - 1, seq_len(loci) - 1)
colnames(map) <- colnames(g)
chromosome <- list(data = g, map = map)
class(chromosome) <- "A"
cross <- list(geno = list("1" = chromosome), pheno = data.frame(id = seq_len(n)))
class(cross) <- c("4way", "cross")
rm(g, chromosome)
invisible(gc())
seconds <- function(expr) unname(system.time(expr)["elapsed"])
cat("comparegeno", seconds(comparegeno(cross)), "\n")
cat("exact", seconds(findDupMarkers(cross, exact.only = TRUE)), "\n")
cat("notexact", seconds(findDupMarkers(cross, exact.only = FALSE)), "\n")
