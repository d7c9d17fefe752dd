// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the population checks on a thread of their own.
//
// The population checks on a thread of their own give the reports the checks give on the caller's thread.
#include "core/report/ReportWorker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar {
namespace {

// What a report says, figure by figure, for comparing two of them.
std::string Figures(const PopulationReport& r) {
    std::string out = r.baseName + " loci " + std::to_string(r.loci) + " female " + std::to_string(r.femaleLoci) +
                      " male " + std::to_string(r.maleLoci) + " nind " + (r.nind ? std::to_string(*r.nind) : "-") +
                      " nloc " + (r.declaredNloc ? std::to_string(*r.declaredNloc) : "-") + " wrong " +
                      std::to_string(r.wrongGenotypeCount) + " " + r.firstWrongGenotypeCount + " invalid " +
                      std::to_string(r.invalidCodes) + " " + r.firstInvalidLocus + " " + r.firstInvalidCode +
                      " duplicate " + std::to_string(r.duplicateNames) + " tested " + std::to_string(r.testedLoci) +
                      " distorted " + std::to_string(r.distorted01) + "/" + std::to_string(r.distorted001) +
                      " most " + r.mostDistorted + " missing " + std::to_string(r.lociMissing) + " individuals " +
                      std::to_string(r.individuals) + " " + std::to_string(r.individualsMissing) + " " +
                      r.firstIndividualMissing;
    if (r.details)
        out += " details " + std::to_string(r.details->Loci()) + " " + std::string(r.details->IndividualName(1));
    return out;
}

// Calls made the same way on a worker and on a builder.
struct Script {
    struct Line {
        int call; // 0 reset, 1 nind, 2 nloc, 3 locus, 4 name, 5 finish
        std::string text;
        bool female = false, male = false;
    };
    std::vector<Line> lines;

    template <typename Checks> std::vector<std::string> RunOn(Checks& checks) const {
        std::vector<std::string> reports;
        for (const Line& l : lines) {
            switch (l.call) {
            case 0:
                checks.Reset(l.text);
                break;
            case 1:
                checks.Nind(l.text);
                break;
            case 2:
                checks.Nloc(l.text);
                break;
            case 3: {
                const std::string_view type = SegregationTypeOf(l.text);
                checks.Locus(l.text, type, Classify(type), l.female, l.male);
                break;
            }
            case 4:
                checks.IndividualName(l.text);
                break;
            default:
                reports.push_back(Figures(checks.Finish()));
            }
        }
        return reports;
    }
};

// Many small loci (several chunks), a locus larger than a chunk in the middle, names, and populations of no
// locus at all.
TEST(ReportWorker, GivesTheReportsOfTheCallersThread) {
    Script script;
    for (int p = 0; p < 3; ++p) {
        script.lines.push_back({0, std::string("pop").append(std::to_string(p))});
        script.lines.push_back({1, "NIND = 40"});
        script.lines.push_back({2, "NLOC = 9"});
        for (int i = 0; i < 30000; ++i) {
            std::string locus(1, 'L');
            locus.append(std::to_string(i % 29000));
            locus.append(" <ABXCD>");
            for (int g = 0; g < 40; ++g)
                locus.append((g * 7 + i * 3 + p) % 11 == 0 ? " --"
                             : (g + i) % 5 == 0           ? " AC"
                             : (g + i) % 3 == 0           ? " BD"
                                                          : " AD");
            script.lines.push_back({3, locus, true, (i & 1) != 0});
            if (i == 15000) {
                std::string huge = "HUGE <LMXLL>";
                for (int g = 0; g < 800000; ++g)
                    huge += g % 3 == 0 ? " LM" : " LL";
                script.lines.push_back({3, huge, true, false});
            }
        }
        script.lines.push_back({4, "  I1 "});
        script.lines.push_back({4, "I2"});
        script.lines.push_back({5, ""});
        script.lines.push_back({0, std::string("empty").append(std::to_string(p))});
        script.lines.push_back({5, ""});
    }
    ReportBuilder direct;
    direct.KeepDetails(true);
    ReportWorker worker;
    worker.Builder().KeepDetails(true);
    const std::vector<std::string> expected = script.RunOn(direct);
    EXPECT_EQ(script.RunOn(worker), expected);
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_NE(expected[0].find(" details 30001 I2"), std::string::npos) << expected[0];
}

// A run stopped in the middle of a population ends the worker without waiting for a report.
TEST(ReportWorker, EndsInTheMiddleOfAPopulation) {
    for (int round = 0; round < 20; ++round) {
        ReportWorker worker;
        worker.Reset("p");
        const std::string locus = "L <ABXAA>" + std::string(20000, ' ') + " AA AB AA";
        for (int i = 0; i < 500; ++i)
            worker.Locus(locus, SegregationTypeOf(locus), SegType::ABxAA, true, false);
        // A type that is not a part of the line is found in it again.
        worker.Locus(locus, "<ABXAA>", SegType::ABxAA, true, false);
    }
}

} // namespace
} // namespace quillmar
