# SPDX-License-Identifier: GPL-2.0-or-later
# Reads the per-locus table in R and tests every locus again with chisq.test.
#
# The per-locus table of quillmar-split read by R, as a geneticist would read it: every row with every column (the
# loci of unknown type and the untested ones too), and every tested locus tested again with R's own chisq.test on
# the class counts of its row.
#   Rscript tests/report-table-in-R.R QUILLMAR_SPLIT SOURCE_DIR REALDATA_DIR
args <- commandArgs(trailingOnly = TRUE)
split <- args[1]
source <- args[2]
realdata <- args[3]
work <- tempfile("quillmar-r-")
dir.create(work)
on.exit(unlink(work, recursive = TRUE))

masters <- file.path(source, "tests", "data", "report-table.loc")
# A Stacks export: its own comments first, and "<>" for the loci it could not type, one of them short of NIND.
writeLines(c("# Stacks v2.64; JoinMap v4.1; June 01, 2024", "#", "# populations -P ./ -M popmap",
             "name = stacks", "popt = CP", "nloc = 4", "nind = 4", "",
             "S1 <abxaa> aa ab aa ab", "S2 <> ab aa -- ab", "S3 <> ab aa", "S4 <nnxnp> nn nn nn nn"),
           file.path(work, "stacks.loc"))
masters <- c(masters, file.path(work, "stacks.loc"))
sim <- file.path(realdata, "crosslink_test01_orig_SIMULATED_10groups.loc")
if (file.exists(sim)) {
  writeLines(c("name = pop-sim", "nind = 200", "popt = CP", readLines(sim)), file.path(work, "sim.loc"))
  masters <- c(masters, file.path(work, "sim.loc"))
}
table <- file.path(work, "loci.tsv")
system2(split, c("--check", "--report-table", table, masters), stdout = FALSE)
loci <- read.delim(table, colClasses = c(population = "character", locus = "character", classes = "character"))

# Every row has every column, an untested locus's test columns empty: read.delim would otherwise shift the
# columns after them, and fill the last with NA.
bad <- 0
fields <- count.fields(table, sep = "\t", quote = "")
if (any(fields != fields[1])) {
  cat("rows of", paste(unique(fields), collapse = " or "), "fields\n"); bad <- bad + 1
}
flags <- c("wrong_genotype_count", "duplicate_name")
if (!all(sapply(loci[flags], is.logical)) || !is.integer(loci$invalid_codes) || anyNA(loci$dominant_set_aside)) {
  cat("columns of the wrong kind:", sapply(loci, class), "\n"); bad <- bad + 1
}
untyped <- loci[loci$population == "stacks" & loci$type == "<>", ]
if (nrow(untyped) != 2 || !all(is.na(untyped$p)) || any(untyped$invalid_codes != 0) ||
    !identical(untyped$wrong_genotype_count, c(FALSE, TRUE))) {
  cat("loci of unknown type read as:\n"); print(untyped); bad <- bad + 1
}
if (any(subset(loci, p < 0.001)$type == "<>")) {
  cat("untested loci found below p = 0.001\n"); bad <- bad + 1
}

full <- c("<ABXAA>" = 2, "<AAXAB>" = 2, "<LMXLL>" = 2, "<NNXNP>" = 2, "<ABXAB>" = 3, "<HKXHK>" = 3,
          "<ABXAC>" = 4, "<ABXCD>" = 4, "<EFXEG>" = 4)
close <- function(a, b) abs(a - b) <= 1e-9 * abs(b)
for (i in seq_len(nrow(loci))) {
  row <- loci[i, ]
  counts <- if (row$classes == "") integer(0) else
    as.integer(sapply(strsplit(strsplit(row$classes, " ")[[1]], ":"), `[`, 2))
  k <- full[row$type]
  if (length(counts) > 0 && sum(counts) != row$genotyped) {
    cat("genotyped is not the sum of the classes:", row$population, row$locus, "\n"); bad <- bad + 1
  }
  if (is.na(row$chisq)) {
    if (!is.na(k) && sum(counts[seq_len(k)]) > 0) {
      cat("not tested:", row$population, row$locus, "\n"); bad <- bad + 1
    }
    next
  }
  ratio <- if (k == 3) c(1, 2, 1) / 4 else rep(1 / k, k)
  tested <- counts[seq_len(k)]
  # Scored dominantly alone ("h-" with "kk", or "k-" with "hh"; "a-"/"b-" likewise): tested 3:1.
  labels <- sapply(strsplit(strsplit(row$classes, " ")[[1]], ":"), `[`, 1)
  scored <- labels[counts > 0]
  against <- c("h-" = "kk", "k-" = "hh", "a-" = "bb", "b-" = "aa")
  for (d in intersect(scored, names(against))) {
    if (all(scored %in% c(d, against[[d]]))) {
      tested <- c(counts[labels == d], sum(counts[labels == against[[d]]]))
      ratio <- c(3, 1) / 4
    }
  }
  test <- suppressWarnings(chisq.test(tested, p = ratio))
  if (!close(row$chisq, unname(test$statistic)) || row$df != unname(test$parameter) ||
      !close(row$p, test$p.value)) {
    cat("differs from R:", row$population, row$locus, row$chisq, row$df, row$p, "R:", test$statistic,
        test$parameter, test$p.value, "\n")
    bad <- bad + 1
  }
}
tested <- sum(!is.na(loci$chisq))
cat(nrow(loci), "loci read,", tested, "tested again by R,", bad, "differ\n")
if (nrow(loci) == 0 || tested == 0 || bad > 0) quit(status = 1)
