// SPDX-License-Identifier: GPL-2.0-or-later
// The window's remembered settings, in the user's settings store or for the session alone.
#include "ui/window/WindowSettings.h"

#include <QFileInfo>

#include <QSettings>

#include <optional>

namespace quillmar {

// The fallback comes back only when the key is absent. A stored value of another type is returned
// as it is, and the caller's conversion then decides what it becomes, such as 0 from toInt() on
// text that is no number.
QVariant WindowSettings::Value(const QString& key, const QVariant& fallback) const {
    if (m_store != nullptr)
        return m_store->value(key, fallback);
    return m_session.value(key, fallback);
}

void WindowSettings::SetValue(const QString& key, const QVariant& value) {
    if (m_store != nullptr)
        m_store->setValue(key, value);
    else
        m_session.insert(key, value);
}

RunOptions WindowSettings::Options() const {
    RunOptions options;
    options.allowInspection = Value(QStringLiteral("options/allowInspection"), true).toBool();
    options.splitOnly = Value(QStringLiteral("options/splitOnly"), false).toBool();
    options.newCodes = Value(QStringLiteral("options/newCodes"), false).toBool();
    const QString name = Value(QStringLiteral("options/outputFormat"), QString()).toString();
    // A stored name that FormatNamed finds no format for gives Joinmap, the same as when nothing
    // was stored.
    options.format = FormatNamed(name.toStdString()).value_or(OutputFormat::Joinmap);
    options.phaseTokens = Value(QStringLiteral("options/phaseTokens"), false).toBool();
    // What the files leave out: a limit is stored as a number, no limit as nothing.
    const auto limit = [this](const QString& key) -> std::optional<double> {
        bool number = false;
        const double value = Value(key, QString()).toDouble(&number);
        return number ? std::optional<double>(value) : std::nullopt;
    };
    options.drops.missing = limit(QStringLiteral("drops/missing"));
    options.drops.distorted = limit(QStringLiteral("drops/distorted"));
    options.drops.invalid = Value(QStringLiteral("drops/invalid"), false).toBool();
    options.drops.binned = Value(QStringLiteral("drops/binned"), false).toBool();
    options.drops.flagged = Value(QStringLiteral("drops/flagged"), false).toBool();
    // toStringList also turns a lone string into a list of one, so a store that hands back a
    // single name as plain text still works.
    for (const QString& individual : Value(QStringLiteral("drops/individuals"), QStringList()).toStringList())
        options.drops.individuals.push_back(individual.toStdString());
    return options;
}

// Compares with what Options() would return, not with the raw keys. A choice equal to the default
// therefore stays unwritten while its key is absent, but going back to a default from another
// stored value is written.
void WindowSettings::SetOptions(const RunOptions& options) {
    const RunOptions stored = Options();
    if (options.allowInspection != stored.allowInspection)
        SetValue(QStringLiteral("options/allowInspection"), options.allowInspection);
    if (options.splitOnly != stored.splitOnly)
        SetValue(QStringLiteral("options/splitOnly"), options.splitOnly);
    if (options.newCodes != stored.newCodes)
        SetValue(QStringLiteral("options/newCodes"), options.newCodes);
    if (options.phaseTokens != stored.phaseTokens)
        SetValue(QStringLiteral("options/phaseTokens"), options.phaseTokens);
    // The drops are compared and written as one group: a change to any of them rewrites all six
    // keys.
    if (options.drops != stored.drops) {
        const auto limit = [](const std::optional<double>& value) {
            // Seventeen significant digits bring any finite double back unchanged. With the usual
            // six, 0.1234567 would return as 0.123457 and look like a change at the next
            // comparison.
            return value ? QVariant(QString::number(*value, 'g', 17)) : QVariant(QString());
        };
        SetValue(QStringLiteral("drops/missing"), limit(options.drops.missing));
        SetValue(QStringLiteral("drops/distorted"), limit(options.drops.distorted));
        SetValue(QStringLiteral("drops/invalid"), options.drops.invalid);
        SetValue(QStringLiteral("drops/binned"), options.drops.binned);
        SetValue(QStringLiteral("drops/flagged"), options.drops.flagged);
        QStringList names;
        for (const std::string& name : options.drops.individuals)
            names << QString::fromStdString(name);
        SetValue(QStringLiteral("drops/individuals"), names);
    }
    if (options.format != stored.format) {
        const std::string_view name = FormatName(options.format);
        // The length is passed because a string_view need not end in a null character.
        SetValue(QStringLiteral("options/outputFormat"),
                 QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
}

// Removing the path before prepending it keeps each one in the list once: with a, b, c, d, e
// stored, adding c gives c, a, b, d, e, and adding f to the first list gives f, a, b, c, d.
void WindowSettings::AddRecentFile(const QString& path) {
    QStringList recent = RecentFiles();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    SetValue(QStringLiteral("files/recent"), recent);
    SetValue(QStringLiteral("files/lastPath"), path);
}

// Leaves files/lastPath alone, so LastPath() can still return a path that is no longer in the
// list.
void WindowSettings::RemoveRecentFile(const QString& path) {
    QStringList recent = RecentFiles();
    recent.removeAll(path);
    SetValue(QStringLiteral("files/recent"), recent);
}

namespace {
// The choices that belong to one VCF, not to every import.
const QStringList kChoicesOfOneVcf{QStringLiteral("name"), QStringLiteral("popmap"), QStringLiteral("female"),
                                   QStringLiteral("male")};
} // namespace

// Starts from the choices shared by all VCFs and lays this one's own over them. A VCF with no
// entry gets the shared ones alone.
QVariantMap WindowSettings::VcfChoices(const QString& vcf) const {
    QVariantMap choices = Value(QStringLiteral("vcf/choices"), QVariantMap()).toMap();
    const QVariantMap ofVcf = Value(QStringLiteral("vcf/files"), QVariantMap()).toMap().value(vcf).toMap();
    for (auto it = ofVcf.cbegin(); it != ofVcf.cend(); ++it)
        if (kChoicesOfOneVcf.contains(it.key()))
            choices.insert(it.key(), it.value());
    return choices;
}

void WindowSettings::SetVcfChoices(const QString& vcf, const QVariantMap& choices) {
    QVariantMap every, ofVcf;
    // Both maps are lvalues of one type, so the conditional yields the chosen map itself and the
    // insert lands there, not in a copy.
    for (auto it = choices.cbegin(); it != choices.cend(); ++it)
        (kChoicesOfOneVcf.contains(it.key()) ? ofVcf : every).insert(it.key(), it.value());
    // Replaces the shared map whole: an option absent from the given choices is forgotten for
    // every VCF.
    SetValue(QStringLiteral("vcf/choices"), every);
    // Read, changed and written back so that the other VCFs keep their entries. The path is a key
    // inside the map, not part of the settings key, where QSettings would take its slashes for
    // groups.
    QVariantMap files = Value(QStringLiteral("vcf/files"), QVariantMap()).toMap();
    files.insert(vcf, ofVcf);
    SetValue(QStringLiteral("vcf/files"), files);
}

QString WindowSettings::PopulationName(const QString& master) const {
    return Value(QStringLiteral("files/populationNames"), QVariantMap()).toMap().value(master).toString();
}

// An empty name is stored too, and reads back the same as no name.
void WindowSettings::SetPopulationName(const QString& master, const QString& name) {
    QVariantMap names = Value(QStringLiteral("files/populationNames"), QVariantMap()).toMap();
    names.insert(master, name);
    SetValue(QStringLiteral("files/populationNames"), names);
}

QString WindowSettings::OutputFolder(const QString& master) const {
    return Value(QStringLiteral("files/outputFolders"), QVariantMap()).toMap().value(master).toString();
}

// Choosing the master's own folder also erases an earlier choice: for /data/a/x.txt, /data/out is
// stored, and a later /data/a removes that entry, after which OutputFolder() returns empty.
void WindowSettings::SetOutputFolder(const QString& master, const QString& folder) {
    QVariantMap folders = Value(QStringLiteral("files/outputFolders"), QVariantMap()).toMap();
    // The master's own folder is the default: it is not stored, so that moving a project keeps it so.
    if (folder.isEmpty() || QFileInfo(folder) == QFileInfo(QFileInfo(master).absolutePath()))
        folders.remove(master);
    else
        folders.insert(master, folder);
    SetValue(QStringLiteral("files/outputFolders"), folders);
}

} // namespace quillmar
