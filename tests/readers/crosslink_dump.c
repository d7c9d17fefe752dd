/* SPDX-License-Identifier: GPL-2.0-or-later
 * A dump of locus files as Crosslink's own reader loads them, for the reader tests.
 *
 * Loads each locus file named on the command line with Crosslink's own reader (noheader_lg, the loader of
 * crosslink_group, crosslink_map and the others, which aborts on a line it cannot read) and prints what it
 * holds: a line "file NAME", then per marker its name, its type (LM, NP or HK), its two phase bits and the
 * allele each individual received from the female and from the male parent (0, 1, "-" missing; "." for a
 * parent the type does not segregate in). Built against the copy of Crosslink's sources in the build folder.
 */
#include "crosslink_utils.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void print_alleles(const VARTYPE* alleles, unsigned nind) {
    unsigned i;
    putchar(' ');
    if (alleles == NULL) {
        putchar('.');
        return;
    }
    for (i = 0; i < nind; i++)
        putchar(alleles[i] == MISSING ? '-' : (char)('0' + alleles[i]));
}

int main(int argc, char* argv[]) {
    int f;
    for (f = 1; f < argc; f++) {
        struct conf* c = calloc(1, sizeof(struct conf));
        struct lg* p;
        unsigned i;
        const char* base = strrchr(argv[f], '/');
        if (c == NULL)
            return 1;
        p = noheader_lg(c, argv[f]);
        printf("file %s\n", base != NULL ? base + 1 : argv[f]);
        for (i = 0; i < p->nmarkers; i++) {
            const struct marker* m = p->array[i];
            printf("%s %s %u%u", m->name, m->type == LMTYPE ? "LM" : m->type == NPTYPE ? "NP" : "HK", m->phase[0],
                   m->phase[1]);
            print_alleles(m->orig[0], c->nind);
            print_alleles(m->orig[1], c->nind);
            putchar('\n');
        }
        free(c);
    }
    return 0;
}
