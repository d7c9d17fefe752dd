// SPDX-License-Identifier: GPL-2.0-or-later
// `quillmar-vcf`: its options, the import's hooks on the command line, and the split that may follow.
#include "VcfCommand.h"

#include "Interrupts.h"
#include "SplitCommand.h"
#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/OutputTarget.h"
#include "core/platform/Platform.h"
#include "core/vcf/FamilyFiles.h"
#include "core/vcf/VcfImport.h"
#include "core/vcf/VcfOptions.h"

#include <CLI/CLI.hpp>

#include <array>
#include <new>
#include <ostream>

namespace quillmar {

namespace {

// Turns the arguments into one VcfImportRequest, runs ImportVcf on it and, with --split, hands the
// master file just written to RunSplits. CLI11 fills local variables while parsing; these are then
// checked together, turned into UTF-8 paths and option values, and copied into the request. The
// usage checks come before the import, so a bad combination ends with status 2 before a master
// file is begun. Warnings and interrupts reach the import through CommandImportHost, and failures
// come back as exceptions that are turned into one message and status 1, or into a signal's
// status.
constexpr const char* kProgram = "quillmar-vcf";

// Warnings go to standard error as the split's do.
class CommandImportHost : public VcfImportHost {
public:
    // Keeps references only, so the streams and the VCF's name must outlive the host;
    // RunVcfCommand holds the name in a local of its own for the whole import.
    CommandImportHost(std::ostream& out, std::ostream& err, const std::string& vcf)
        : m_out(out), m_err(err), m_vcf(vcf) {}
    // Only tells the import that a signal has come. The exit status is worked out in
    // RunVcfCommand's handlers, which ask InterruptSignal again.
    bool StopRequested() override { return InterruptSignal() != 0; }
    void Warning(std::string_view text) override {
        // What was already logged is pushed out first, so that the warning appears after it where
        // both streams go to one terminal or file.
        m_out << std::flush;
        m_err << kProgram << ": " << m_vcf << ": warning: " << text << '\n' << std::flush;
    }

private:
    std::ostream& m_out;
    std::ostream& m_err;
    const std::string& m_vcf;
};

// The samples of one role: "A,B" gives A and B.
std::vector<std::string> SampleList(const std::vector<std::string>& given) {
    std::vector<std::string> samples;
    // Each given value is cut at its commas and the pieces are kept in order, so --female A,B
    // --female C gives A, B and C. Empty pieces are dropped: "A,,B," gives A and B, and "," gives
    // no sample at all. Repeated names are kept.
    for (const std::string& g : given)
        for (std::size_t start = 0;;) {
            const std::size_t comma = g.find(',', start);
            std::string one = g.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!one.empty())
                samples.push_back(std::move(one));
            // Tested after the piece is stored, since the last piece has no comma behind it.
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    return samples;
}

} // namespace

int RunVcfCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Reads a VCF or BCF (plain, bgzipped or gzipped) of one or more CP families and writes their master\n"
                 "locus file: one population per family, its markers coded from the parents' genotypes.",
                 kProgram};
    app.set_version_flag("--version", std::string(kProgram) + " " + QUILLMAR_VERSION);
    // CLI11 keeps references to these variables and writes to them during parse, so they must stay
    // in place until it has run.
    std::vector<std::string> female, male;
    std::string progenyFile, popmapFile, name, output, dropped, vcf;
    VcfImportRequest request;
    bool split = false;
    // Each takes one value where it is given (replicates as a list, or the option again), so that the VCF's
    // name after it is not taken for another replicate.
    CLI::Option* femaleOption = app.add_option("--female", female, "The female parent's sample (replicates: S,S,...)")
                                    ->type_name("S[,S...]")
                                    ->allow_extra_args(false);
    CLI::Option* maleOption = app.add_option("--male", male, "The male parent's sample (replicates: S,S,...)")
                                  ->type_name("S[,S...]")
                                  ->allow_extra_args(false);
    CLI::Option* progenyOption =
        app.add_option("--progeny", progenyFile, "The progeny's samples, one per line (default: every other sample)")
            ->type_name("FILE");
    CLI::Option* popmapOption =
        app.add_option("--popmap", popmapFile,
                       "Several families: one line per sample, \"population role sample\", the role female, male or\n"
                       "progeny")
            ->type_name("FILE");
    // CLI11 makes an exclusion hold both ways, so the order of the two options on the command line
    // does not matter. The popmap names the samples of every role itself.
    popmapOption->excludes(femaleOption)->excludes(maleOption)->excludes(progenyOption);
    CLI::Option* nameOption =
        app.add_option("--name", name, "The population's name (default: the master file's name)")->type_name("NAME");
    nameOption->excludes(popmapOption);
    app.add_option("--output", output,
                   "The master file (default: the VCF's name with .loc, beside it or in --output-dir)")
        ->type_name("MASTER.loc");
    // The import's choices, their words and the values they take, as the window offers them; the table of
    // dropped sites comes before the phase tokens in the usage.
    std::array<int, kVcfOptions.size()> counts{};
    // The four arrays share the index of kVcfOptions. Count kinds use counts, Quality and Share
    // use numbers, and Flag uses flags; the read-back further down must pick the same array for a
    // kind as addChoice does. Fixed arrays also keep the elements' addresses steady for CLI11.
    std::array<double, kVcfOptions.size()> numbers{};
    std::array<bool, kVcfOptions.size()> flags{};
    std::array<CLI::Option*, kVcfOptions.size()> given{};
    const auto addChoice = [&](std::size_t i) {
        const VcfOption& choice = kVcfOptions[i];
        const std::string flag(choice.flag), help(choice.help), typeName(choice.typeName);
        switch (choice.kind) {
        case VcfValueKind::Count:
            given[i] = app.add_option(flag, counts[i], help)->check(CLI::NonNegativeNumber)->type_name(typeName);
            break;
        case VcfValueKind::PositiveCount:
            given[i] = app.add_option(flag, counts[i], help)->check(CLI::PositiveNumber)->type_name(typeName);
            break;
        case VcfValueKind::Quality:
            given[i] = app.add_option(flag, numbers[i], help)->check(CLI::NonNegativeNumber)->type_name(typeName);
            break;
        case VcfValueKind::Share:
            given[i] = app.add_option(flag, numbers[i], help)->check(CLI::Range(0.0, 1.0))->type_name(typeName);
            break;
        case VcfValueKind::Flag:
            given[i] = app.add_flag(flag, flags[i], help);
            break;
        }
    };
    // The loop only notes where the phase tokens' entry is, to add it after --dropped. It relies
    // on kVcfOptions holding that entry: without it the index would stay 0 and the first option
    // would be added twice.
    std::size_t phaseTokens = 0;
    for (std::size_t i = 0; i < kVcfOptions.size(); ++i) {
        if (kVcfOptions[i].choice == VcfChoice::PhaseTokens)
            phaseTokens = i;
        else
            addChoice(i);
    }
    app.add_option("--dropped", dropped, "Write one row per dropped site with its reason to this tab-separated file")
        ->type_name("FILE.tsv");
    addChoice(phaseTokens);
    // Bound straight to the request, so the request's own default stands when the option is not
    // given.
    app.add_option("--threads", request.threads,
                   "Threads that decompress a bgzipped VCF or a BCF beside the reading one (default: the\n"
                   "machine's cores, at most 4; 0: none)")
        ->check(CLI::Range(0, kMostReadThreads))
        ->type_name("N");
    app.add_flag("--split", split, "Then split the master file as quillmar-split does, with these options:");
    SplitCommandOptions splitOptions;
    splitOptions.program = kProgram;
    AddSplitOptions(app, splitOptions, SplitOptionSet::AfterWriting);
    app.add_option("VCF", vcf, "The VCF or BCF file (-: standard input)")->required();

    try {
        app.parse(argc, argv);
        // CLI11's plain "required" cannot say "both of these, or that one", so the rule is tested
        // by hand. Throwing a ParseError sends it down the same path as the parser's own errors.
        if (popmapOption->count() == 0 && (femaleOption->count() == 0 || maleOption->count() == 0))
            throw CLI::RequiredError("--female and --male (or --popmap)");
        // Every option of the split but those the import itself takes (where the files go, the log's quiet).
        for (const CLI::Option* option : splitOptions.declared) {
            const std::string flag = option->get_name();
            // With no --split, "--quiet" alone passes, while any other declared split option that
            // was given is refused by name rather than silently ignored.
            if (option->count() > 0 && !split && flag != "--output-dir" && flag != "--quiet")
                throw CLI::ValidationError(flag, "needs --split");
        }
        FinishSplitOptions(splitOptions);
    } catch (const CLI::ParseError& e) {
        // Requests for help and for the version arrive here too, as CLI11 reports them as
        // ParseErrors.
        return EndWithoutRun(app, e, kProgram, out, err);
    }
    // Standard input has no name to name the master file and its population by.
    if (vcf == "-" && output.empty()) {
        err << kProgram << ": --output is needed when the VCF is standard input (-)\n" << std::flush;
        return 2;
    }
    // With both ends on standard streams no file name is left to take the population's name from.
    // A popmap gives the names itself, so it lifts the need.
    if (vcf == "-" && output == "-" && name.empty() && popmapOption->count() == 0) {
        err << kProgram << ": --name is needed when the VCF is standard input and the master file standard output\n"
            << std::flush;
        return 2;
    }
    for (std::size_t i = 0; i < kVcfOptions.size(); ++i) {
        const VcfOption& choice = kVcfOptions[i];
        // An option not given is skipped, so the request's default is kept rather than overwritten
        // by the zero in its array.
        if (given[i]->count() == 0)
            continue;
        const bool whole = choice.kind == VcfValueKind::Count || choice.kind == VcfValueKind::PositiveCount;
        // The branches meet as a double whatever the kind: a flag becomes 1.0 or 0.0, and a count
        // is widened without loss.
        SetVcfOptionValue(request, choice,
                          choice.kind == VcfValueKind::Flag ? (flags[i] ? 1.0 : 0.0)
                          : whole                           ? counts[i]
                                                            : numbers[i]);
    }

    request.vcf = PathFromUtf8(vcf);
    request.vcfShown = vcf;
    if (output.empty()) {
        // A VCF named without a folder has an empty parent path, which leaves the master's name
        // relative to the current folder. Standard input never gets here, as it was refused above
        // without --output.
        const std::filesystem::path folder =
            splitOptions.outputDir.empty() ? request.vcf.parent_path() : PathFromUtf8(splitOptions.outputDir);
        request.master = folder / PathFromUtf8(MasterNameFor(Utf8FromPath(request.vcf.filename())));
        // The derived name is stored back in output, since the messages and the split below use it
        // as though it had been typed.
        output = Utf8FromPath(request.master);
    } else {
        request.master = PathFromUtf8(output);
    }
    request.masterShown = output;
    // Without --dropped this is an empty path, which the test below takes as no table.
    request.dropped = PathFromUtf8(dropped);
    request.droppedShown = dropped;

    CommandImportHost host(out, err, vcf);
    // A master or a table written to standard output (or a device, a FIFO) takes standard output for itself:
    // the log line goes to standard error then, and a master written so is no file created, nor one a split
    // could read again.
    bool masterInPlace = false, droppedInPlace = false;
    // Resolved before the import because both the --split check and the choice of stream for the
    // log line depend on it. If the first call throws, both flags stay false.
    try {
        masterInPlace = ResolveOutputTarget(request.master, request.masterShown, TargetRule::Given).kind !=
                        OutputTarget::Kind::Replace;
        droppedInPlace = !request.dropped.empty() &&
                         ResolveOutputTarget(request.dropped, request.droppedShown, TargetRule::Given).kind !=
                             OutputTarget::Kind::Replace;
    } catch (const SplitError&) {
        // The import meets the refusal again and reports it.
    }
    if (split && masterInPlace) {
        err << kProgram << ": --split needs a master file that can be read again, not " << output << '\n' << std::flush;
        return 2;
    }
    try {
        if (popmapOption->count() > 0) {
            request.families = ReadPopmap(PathFromUtf8(popmapFile), popmapFile);
        } else {
            Family family;
            // Written to standard output, the master is named as it would be beside the VCF.
            const std::filesystem::path named =
                output == "-" ? PathFromUtf8(MasterNameFor(Utf8FromPath(request.vcf.filename()))) : request.master;
            // The stem drops the last extension: a master "out/fam1.loc" names its population
            // "fam1".
            family.name = name.empty() ? Utf8FromPath(named.stem()) : name;
            family.female = SampleList(female);
            family.male = SampleList(male);
            // Left empty without --progeny, which the option's help describes as every other
            // sample.
            if (progenyOption->count() > 0)
                family.progeny = ReadSampleList(PathFromUtf8(progenyFile), progenyFile);
            request.families.push_back(std::move(family));
        }
        const VcfSummary summary = ImportVcf(request, host);
        if (!masterInPlace)
            (droppedInPlace ? err : out) << Utf8FromPath(request.master.filename()) << " created\n" << std::flush;
        err << kProgram << ": " << vcf << ": summary\n";
        for (const std::string& line : summary.Lines())
            err << "  " << line << '\n';
        err << std::flush;
    } catch (const VcfFileError& e) {
        // An import stopped by a signal ends without a message, with the shell's customary status:
        // signal 2 gives 130.
        if (const int signal = InterruptSignal(); signal != 0)
            return 128 + signal;
        out << std::flush;
        err << kProgram << ": " << e.File();
        if (e.Line() != 0)
            err << ':' << e.Line();
        err << ": " << WithFullStop(e.what()) << '\n' << std::flush;
        return 1;
    } catch (const std::exception& e) {
        if (const int signal = InterruptSignal(); signal != 0)
            return 128 + signal;
        // The text of bad_alloc's what() differs between standard libraries and says little to a
        // user, so a plain message replaces it.
        const char* message = dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? "Out of memory" : e.what();
        out << std::flush;
        err << kProgram << ": " << vcf << ": " << WithFullStop(message) << '\n' << std::flush;
        return 1;
    }
    if (!split)
        return 0;
    // The master is read again by its name, which is why one written in place was refused earlier.
    // From here the split's status is the command's.
    splitOptions.files = {output};
    return RunSplits(splitOptions, out, err);
}

} // namespace quillmar
