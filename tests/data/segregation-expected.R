# SPDX-License-Identifier: GPL-2.0-or-later
# Works out the expected segregation tests with R.
#
# Expected segregation tests for SegregationTest.cpp, worked out by R itself:
#   Rscript tests/data/segregation-expected.R > tests/data/segregation-expected.tsv
# For each case of segregation-cases.tsv it counts the fully classified genotype classes of the locus's type
# (letter order free where the type's codes allow it; missing, partly classified and invalid codes left out)
# and runs chisq.test(counts, p = ratio). Cases with nothing to test get NA. A locus scored dominantly alone (one
# dominant score, "h-", and the homozygote it is told from, "kk", and nothing else) is tested 3:1 on those two
# instead; a locus that mixes dominant and codominant scores is tested on its codominant scores, and its
# dominant scores are counted as set aside.
cases <- read.delim("tests/data/segregation-cases.tsv", colClasses = "character", check.names = FALSE)

# The fully classified classes of each type: the codes of each class and its weight in the ratio.
classes <- list(
  "<abxaa>" = list(aa = c("aa"), ab = c("ab")),
  "<aaxab>" = list(aa = c("aa"), ab = c("ab")),
  "<lmxll>" = list(ll = c("ll"), lm = c("lm")),
  "<nnxnp>" = list(nn = c("nn"), np = c("np")),
  "<abxab>" = list(aa = c("aa"), ab = c("ab"), bb = c("bb")),
  "<hkxhk>" = list(hh = c("hh"), hk = c("hk", "kh"), kk = c("kk")),
  "<abxac>" = list(aa = c("aa"), ac = c("ac"), ba = c("ba"), bc = c("bc")),
  "<abxcd>" = list(ac = c("ac"), ad = c("ad"), bc = c("bc"), bd = c("bd")),
  "<efxeg>" = list(ee = c("ee"), ef = c("ef", "fe"), eg = c("eg", "ge"), fg = c("fg", "gf")))
ratios <- list("<abxab>" = c(1, 2, 1), "<hkxhk>" = c(1, 2, 1))
# Each dominant score and the homozygote it is told from.
dominant <- list("<abxab>" = c("a-" = "bb", "b-" = "aa"), "<hkxhk>" = c("h-" = "kk", "k-" = "hh"))

f17 <- function(x) if (is.na(x)) "NA" else sprintf("%.17g", x)
cat("case\tcounts\tstatistic\tdf\tp\tset_aside\n")
for (i in seq_len(nrow(cases))) {
  type <- cases$type[i]
  pairs <- strsplit(strsplit(cases$genotypes[i], " ")[[1]], ":")
  given <- setNames(as.numeric(sapply(pairs, `[`, 2)), sapply(pairs, `[`, 1))
  cls <- classes[[type]]
  if (is.null(cls)) {
    cat(cases$case[i], "NA", "NA", "NA", "NA", 0, sep = "\t"); cat("\n"); next
  }
  counts <- sapply(cls, function(codes) sum(given[names(given) %in% codes]))
  ratio <- if (is.null(ratios[[type]])) rep(1, length(cls)) else ratios[[type]]
  tested <- counts
  setAside <- 0
  dom <- dominant[[type]]
  if (!is.null(dom)) {
    scored <- given[names(given) %in% c(unlist(cls), names(dom)) & given > 0]
    used <- names(scored)
    alone <- names(dom)[sapply(names(dom), function(d) d %in% used && all(used %in% c(d, dom[[d]])))]
    if (length(alone) == 1) {
      d <- alone
      tested <- c(given[d], if (dom[[d]] %in% used) given[dom[[d]]] else 0)
      ratio <- c(3, 1)
    } else {
      setAside <- sum(given[names(given) %in% names(dom)])
    }
  }
  if (sum(tested) == 0) {
    cat(cases$case[i], paste(counts, collapse = " "), "NA", "NA", "NA", setAside, sep = "\t"); cat("\n"); next
  }
  test <- suppressWarnings(chisq.test(tested, p = ratio / sum(ratio)))
  cat(cases$case[i], paste(counts, collapse = " "), f17(unname(test$statistic)), unname(test$parameter),
      f17(test$p.value), setAside, sep = "\t")
  cat("\n")
}
