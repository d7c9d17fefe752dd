// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog, its choices and its background import.
#include "ui/vcf/VcfImportDialog.h"

#include "core/base/SplitError.h"
#include "core/formats/FileFormat.h"
#include "core/vcf/FamilyFiles.h"
#include "core/vcf/VcfOptions.h"
#include "ui/base/Ansi.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/base/ScreenFit.h"
#include "ui/run/RunError.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillmar {

namespace {

constexpr int kPreviewSites = 2000;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "min-dp" for "--min-dp": the object name of its field and its key among the choices.
QString KeyOf(const VcfOption& option) {
    return FromView(option.flag.substr(2));
}

QString Percent1(std::uint64_t part, std::uint64_t whole) {
    return QString::number(whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0, 'f', 1);
}

// The import's hooks: the stop request and the progress of its background task (none for the preview, which
// runs where it is asked for), and the warnings.
class ImportHost : public VcfImportHost {
public:
    ImportHost(BackgroundTask* task, QStringList& warnings) : m_task(task), m_warnings(warnings) {}
    bool StopRequested() override { return m_task != nullptr && m_task->StopRequested(); }
    void Progress(std::uint64_t done, std::uint64_t total) override {
        if (m_task != nullptr)
            m_task->SetProgress(done, total);
    }
    void Warning(std::string_view text) override { m_warnings.append(QStringLiteral("warning: ") + FromView(text)); }

private:
    BackgroundTask* m_task;
    QStringList& m_warnings;
};

// A family's preview: its markers by type, the sites it dropped, and its missing genotypes, the impossible
// ones among them given as what they are of both the missing and all genotypes.
QString FamilyPreview(const FamilySummary& family) {
    QString text = QStringLiteral("%1 markers").arg(family.Written());
    for (std::size_t t = 0; t < kMarkerTypes.size(); ++t)
        text +=
            QStringLiteral(", ") + FromView(kMarkerTypes[t]) + QStringLiteral(" ") + QString::number(family.written[t]);
    text += QStringLiteral("; %1 sites dropped").arg(family.Dropped());
    std::uint64_t missing = 0;
    for (const std::uint64_t n : family.missing)
        missing += n;
    const std::uint64_t impossible = family.missing[static_cast<std::size_t>(MissingReason::Impossible)];
    const std::uint64_t genotypes = family.Written() * family.progeny.size();
    text += QStringLiteral("; progeny genotypes missing %1 % (%2 of %3), impossible among them %4 % (%5 % of all "
                           "genotypes)")
                .arg(Percent1(missing, genotypes))
                .arg(missing)
                .arg(genotypes)
                .arg(Percent1(impossible, missing), Percent1(impossible, genotypes));
    text += QStringLiteral("; %1 progeny").arg(family.progeny.size());
    return text;
}

QString Joined(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names)
        shown << FromUtf8(name);
    return shown.join(u',');
}

} // namespace

VcfImportDialog::VcfImportDialog(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("VcfImportDialog"));
    setWindowTitle(QStringLiteral("Import VCF"));
    auto* layout = new QVBoxLayout(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("vcfFile"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_file);

    // The family on the left, the choices on the right.
    auto* columns = new QHBoxLayout;
    auto* familyBox = new QGroupBox(QStringLiteral("Family"), this);
    auto* family = new QVBoxLayout(familyBox);
    m_ticked = new QRadioButton(QStringLiteral("One family: &tick its female and male samples (replicates allowed); "
                                               "every other sample is progeny"),
                                familyBox);
    m_ticked->setObjectName(QStringLiteral("tickedFamily"));
    m_ticked->setChecked(true);
    family->addWidget(m_ticked);
    m_samples = new QStandardItemModel(0, 3, this);
    m_samples->setHorizontalHeaderLabels({QStringLiteral("Sample"), QStringLiteral("Female"), QStringLiteral("Male")});
    m_sampleView = new QTableView(familyBox);
    m_sampleView->setObjectName(QStringLiteral("samples"));
    m_sampleView->setModel(m_samples);
    m_sampleView->verticalHeader()->hide();
    m_sampleView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    family->addWidget(m_sampleView, 1);
    auto* nameRow = new QFormLayout;
    m_name = new QLineEdit(familyBox);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("the master file's name"));
    m_name->setToolTip(QStringLiteral("The population's name (default: the master file's name), written "
                                      "\"name = pop-NAME\""));
    nameRow->addRow(QStringLiteral("Population &name:"), m_name);
    family->addLayout(nameRow);
    m_fromPopmap = new QRadioButton(QStringLiteral("Several families, from a &popmap file (\"population role "
                                                   "sample\" a line, the role female, male or progeny):"),
                                    familyBox);
    m_fromPopmap->setObjectName(QStringLiteral("popmapFamilies"));
    family->addWidget(m_fromPopmap);
    auto* popmapRow = new QHBoxLayout;
    m_popmapButton = new QPushButton(QStringLiteral("Choose p&opmap..."), familyBox);
    m_popmapButton->setObjectName(QStringLiteral("choosePopmap"));
    m_popmapLabel = new QLabel(QStringLiteral("none chosen"), familyBox);
    m_popmapLabel->setObjectName(QStringLiteral("popmapFile"));
    m_popmapLabel->setWordWrap(true);
    popmapRow->addWidget(m_popmapButton);
    popmapRow->addWidget(m_popmapLabel, 1);
    family->addLayout(popmapRow);
    columns->addWidget(familyBox, 1);
    m_options = BuildOptions();
    columns->addWidget(m_options);
    layout->addLayout(columns, 1);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("previewText"));
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_preview);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(QStringLiteral("Pre&view"), this);
    m_previewButton->setObjectName(QStringLiteral("preview"));
    m_previewButton->setToolTip(QStringLiteral("Reads the first %1 sites with these choices").arg(kPreviewSites));
    m_importButton = new QPushButton(QStringLiteral("&Import..."), this);
    m_importButton->setObjectName(QStringLiteral("import"));
    // Enter imports, unless a button has the focus.
    m_importButton->setDefault(true);
    m_stopButton = new QPushButton(QStringLiteral("Stop"), this);
    m_stopButton->setObjectName(QStringLiteral("stop"));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("close"));
    buttons->addWidget(m_previewButton);
    buttons->addStretch(1);
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    connect(m_previewButton, &QPushButton::clicked, this, &VcfImportDialog::preview);
    connect(m_importButton, &QPushButton::clicked, this, &VcfImportDialog::startImport);
    connect(m_stopButton, &QPushButton::clicked, this, &VcfImportDialog::stopImport);
    connect(m_closeButton, &QPushButton::clicked, this, &VcfImportDialog::reject);
    connect(m_popmapButton, &QPushButton::clicked, this, &VcfImportDialog::choosePopmap);
    connect(m_ticked, &QRadioButton::toggled, this, &VcfImportDialog::ShowFamilySource);
    connect(&m_import, &BackgroundTask::ProgressChanged, this, &VcfImportDialog::ShowProgress);
    connect(&m_import, &BackgroundTask::Finished, this, &VcfImportDialog::OnImportFinished);
    SetRunning(false);
    ShowFamilySource();
    m_sampleView->setFocus(Qt::OtherFocusReason);
    resize(900, 620);
    FitToScreen(this);
}

VcfImportDialog::~VcfImportDialog() {
    m_import.Abandon();
}

// The choices of the core's table, in its groups and order: each with its default shown (the value that
// turns a filter off reads "off") and what it does in its tooltip.
QWidget* VcfImportDialog::BuildOptions() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    QGroupBox* box = nullptr;
    QFormLayout* form = nullptr;
    for (const VcfOption& option : kVcfOptions) {
        const QString group = FromView(option.group);
        if (box == nullptr || box->title() != group) {
            box = new QGroupBox(group, panel);
            form = new QFormLayout(box);
            column->addWidget(box);
        }
        const QString label = FromView(option.label);
        const QString help = QString::fromStdString(VcfOptionHelpLine(option));
        OptionField field{&option, nullptr, nullptr};
        switch (option.kind) {
        case VcfValueKind::Count:
        case VcfValueKind::PositiveCount: {
            auto* spin = new QSpinBox(box);
            spin->setRange(0, 1000000);
            spin->setSpecialValueText(option.kind == VcfValueKind::Count ? QStringLiteral("off")
                                                                         : QStringLiteral("every replicate called"));
            spin->setToolTip(help + QStringLiteral(" (") + FromView(option.flag) + QStringLiteral("; default: ") +
                             spin->specialValueText() + u')');
            field.value = spin;
            form->addRow(label + u':', spin);
            break;
        }
        case VcfValueKind::Quality: {
            auto* spin = new QDoubleSpinBox(box);
            spin->setRange(0, 1000000);
            spin->setDecimals(1);
            spin->setSpecialValueText(QStringLiteral("off"));
            spin->setToolTip(help + QStringLiteral(" (") + FromView(option.flag) + QStringLiteral("; default: off)"));
            field.value = spin;
            form->addRow(label + u':', spin);
            break;
        }
        case VcfValueKind::Share: {
            auto* given = new QCheckBox(label, box);
            given->setObjectName(KeyOf(option) + QStringLiteral("-given"));
            auto* spin = new QDoubleSpinBox(box);
            spin->setRange(0, 1);
            spin->setDecimals(2);
            spin->setSingleStep(0.05);
            spin->setValue(0.2);
            spin->setEnabled(false);
            const QString tip = help + QStringLiteral(" (") + FromView(option.flag) + QStringLiteral("; default: off)");
            given->setToolTip(tip);
            spin->setToolTip(tip);
            connect(given, &QCheckBox::toggled, spin, &QWidget::setEnabled);
            field.given = given;
            field.value = spin;
            form->addRow(given, spin);
            break;
        }
        case VcfValueKind::Flag: {
            auto* check = new QCheckBox(label, box);
            check->setToolTip(help + QStringLiteral(" (") + FromView(option.flag) + QStringLiteral("; default: off)"));
            field.value = check;
            form->addRow(check);
            if (option.choice == VcfChoice::PhaseTokens) {
                m_phaseNote = new QLabel(box);
                m_phaseNote->setObjectName(QStringLiteral("phaseNote"));
                m_phaseNote->setWordWrap(true);
                m_phaseNote->hide();
                form->addRow(m_phaseNote);
            }
            break;
        }
        }
        field.value->setObjectName(KeyOf(option));
        m_fields.push_back(field);
    }
    if (form != nullptr) {
        m_dropped = new QCheckBox(QStringLiteral("Table of &dropped sites"), box);
        m_dropped->setObjectName(QStringLiteral("dropped"));
        m_dropped->setToolTip(
            QStringLiteral("Also writes one row per dropped site with its reason (population, marker, "
                           "chrom, pos, reason) to a tab-separated file, asked for after the "
                           "master file (--dropped; default: off)"));
        form->addRow(m_dropped);
    }
    column->addStretch(1);
    return panel;
}

bool VcfImportDialog::OpenVcf(const QString& path) {
    try {
        const std::vector<std::string> samples =
            VcfSampleNames(FileSystemPath(path), QDir::toNativeSeparators(path).toStdString());
        m_vcfPath = path;
        m_file->setText(QDir::toNativeSeparators(path) + QStringLiteral(" (") + QString::number(samples.size()) +
                        QStringLiteral(" samples)"));
        m_samples->removeRows(0, m_samples->rowCount());
        for (const std::string& s : samples) {
            auto* name = new QStandardItem(FromUtf8(s));
            name->setEditable(false);
            QList<QStandardItem*> row{name};
            for (int c = 0; c < 2; ++c) {
                auto* tick = new QStandardItem;
                tick->setCheckable(true);
                tick->setEditable(false);
                row.append(tick);
            }
            m_samples->appendRow(row);
        }
        m_preview->clear();
        return true;
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
        return false;
    }
}

bool VcfImportDialog::TickSample(const QString& sample, bool female) {
    const QList<QStandardItem*> found = m_samples->findItems(sample, Qt::MatchExactly, 0);
    if (found.isEmpty())
        return false;
    m_samples->item(found.front()->row(), female ? 1 : 2)->setCheckState(Qt::Checked);
    return true;
}

void VcfImportDialog::SetOutputFormat(OutputFormat format) {
    const bool needed = FormatNeedsPhaseTokens(format);
    for (const OptionField& field : m_fields)
        if (field.option->choice == VcfChoice::PhaseTokens && needed)
            static_cast<QCheckBox*>(field.value)->setChecked(true);
    m_phaseNote->setText(needed ? QStringLiteral("Ticked for the output format %1 (File > Output format), whose "
                                                 "program reads no locus without one.")
                                      .arg(FromView(FormatName(format)))
                                : QString());
    m_phaseNote->setVisible(needed);
}

QVariantMap VcfImportDialog::Choices() const {
    QVariantMap choices;
    for (const OptionField& field : m_fields) {
        const QString key = KeyOf(*field.option);
        if (auto* spin = qobject_cast<QSpinBox*>(field.value))
            choices.insert(key, spin->value());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(field.value)) {
            if (field.given == nullptr || field.given->isChecked())
                choices.insert(key, real->value());
        } else if (auto* check = qobject_cast<QCheckBox*>(field.value))
            choices.insert(key, check->isChecked());
    }
    choices.insert(QStringLiteral("dropped"), m_dropped->isChecked());
    choices.insert(QStringLiteral("name"), m_name->text());
    choices.insert(QStringLiteral("popmap"), m_fromPopmap->isChecked() ? m_popmapPath : QString());
    QStringList female, male;
    for (int r = 0; r < m_samples->rowCount(); ++r) {
        if (m_samples->item(r, 1)->checkState() == Qt::Checked)
            female << m_samples->item(r, 0)->text();
        if (m_samples->item(r, 2)->checkState() == Qt::Checked)
            male << m_samples->item(r, 0)->text();
    }
    choices.insert(QStringLiteral("female"), female);
    choices.insert(QStringLiteral("male"), male);
    return choices;
}

void VcfImportDialog::ApplyChoices(const QVariantMap& choices) {
    for (const OptionField& field : m_fields) {
        const QVariant value = choices.value(KeyOf(*field.option));
        if (field.given != nullptr)
            field.given->setChecked(value.isValid());
        if (!value.isValid())
            continue;
        if (auto* spin = qobject_cast<QSpinBox*>(field.value))
            spin->setValue(value.toInt());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(field.value))
            real->setValue(value.toDouble());
        else if (auto* check = qobject_cast<QCheckBox*>(field.value))
            check->setChecked(value.toBool());
    }
    m_dropped->setChecked(choices.value(QStringLiteral("dropped")).toBool());
    m_name->setText(choices.value(QStringLiteral("name")).toString());
    for (const QString& sample : choices.value(QStringLiteral("female")).toStringList())
        TickSample(sample, true);
    for (const QString& sample : choices.value(QStringLiteral("male")).toStringList())
        TickSample(sample, false);
    const QString popmap = choices.value(QStringLiteral("popmap")).toString();
    if (!popmap.isEmpty() && QFileInfo::exists(popmap)) {
        m_popmapPath = popmap;
        m_popmapLabel->setText(QDir::toNativeSeparators(popmap));
        m_fromPopmap->setChecked(true);
    }
}

void VcfImportDialog::choosePopmap() {
    const QString start = m_popmapPath.isEmpty() ? QFileInfo(m_vcfPath).absolutePath() : m_popmapPath;
    const QString path =
        m_dialogs.OpenFile(this, {QStringLiteral("popmap (*.txt *.tsv *.popmap)"), QStringLiteral("any (*.*)")}, start);
    if (path.isEmpty())
        return;
    try {
        const std::vector<Family> families =
            ReadPopmap(FileSystemPath(path), QDir::toNativeSeparators(path).toStdString());
        QStringList names;
        for (const Family& f : families)
            names << FromUtf8(f.name);
        m_popmapPath = path;
        m_popmapLabel->setText(QStringLiteral("%1: %2 %3 (%4)")
                                   .arg(QDir::toNativeSeparators(path))
                                   .arg(families.size())
                                   .arg(families.size() == 1 ? QStringLiteral("family") : QStringLiteral("families"))
                                   .arg(names.join(QStringLiteral(", "))));
        m_fromPopmap->setChecked(true);
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
    }
}

void VcfImportDialog::ShowFamilySource() {
    const bool ticked = m_ticked->isChecked();
    m_sampleView->setEnabled(ticked && !m_import.IsRunning());
    m_name->setEnabled(ticked && !m_import.IsRunning());
}

QString VcfImportDialog::PreviewText() const {
    return m_preview->text();
}

std::vector<Family> VcfImportDialog::TickedFamily() const {
    Family family;
    for (int r = 0; r < m_samples->rowCount(); ++r) {
        const std::string name = m_samples->item(r, 0)->text().toStdString();
        if (m_samples->item(r, 1)->checkState() == Qt::Checked)
            family.female.push_back(name);
        if (m_samples->item(r, 2)->checkState() == Qt::Checked)
            family.male.push_back(name);
    }
    if (family.female.empty() || family.male.empty())
        return {};
    return {family};
}

bool VcfImportDialog::Request(VcfImportRequest& request) {
    request = VcfImportRequest{};
    request.vcf = FileSystemPath(m_vcfPath);
    request.vcfShown = QDir::toNativeSeparators(m_vcfPath).toStdString();
    if (m_fromPopmap->isChecked()) {
        if (m_popmapPath.isEmpty()) {
            m_dialogs.Information(QStringLiteral("Information"), QStringLiteral("Choose the popmap file first."));
            return false;
        }
        try {
            request.families =
                ReadPopmap(FileSystemPath(m_popmapPath), QDir::toNativeSeparators(m_popmapPath).toStdString());
        } catch (const std::exception& e) {
            m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
            return false;
        }
    } else {
        request.families = TickedFamily();
        if (request.families.empty()) {
            m_dialogs.Information(QStringLiteral("Information"),
                                  QStringLiteral("Tick at least one female and one male sample."));
            return false;
        }
        // Until the master file is named: its default name.
        const QString given = m_name->text().trimmed();
        request.families.front().name =
            given.isEmpty() ? QFileInfo(FromUtf8(MasterNameFor(QFileInfo(m_vcfPath).fileName().toStdString())))
                                  .completeBaseName()
                                  .toStdString()
                            : given.toUtf8().toStdString();
    }
    for (const OptionField& field : m_fields) {
        std::optional<double> value;
        if (auto* spin = qobject_cast<QSpinBox*>(field.value))
            value = spin->value();
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(field.value)) {
            if (field.given == nullptr || field.given->isChecked())
                value = real->value();
        } else if (auto* check = qobject_cast<QCheckBox*>(field.value))
            value = check->isChecked() ? 1 : 0;
        SetVcfOptionValue(request, *field.option, value);
    }
    return true;
}

void VcfImportDialog::preview() {
    VcfImportRequest request;
    if (m_import.IsRunning() || !Request(request))
        return;
    // The first sites, written to a master file that is thrown away.
    QTemporaryDir scratch;
    request.master = FileSystemPath(scratch.filePath(QStringLiteral("preview.loc")));
    request.masterShown = "preview.loc";
    request.maxSites = kPreviewSites;
    QStringList warnings;
    ImportHost host(nullptr, warnings);
    try {
        const VcfSummary summary = ImportVcf(request, host);
        QStringList lines;
        for (const FamilySummary& family : summary.families)
            lines << (summary.families.size() == 1 ? QString() : FromUtf8(family.name) + QStringLiteral(": ")) +
                         FamilyPreview(family) + u'.';
        m_preview->setText(QStringLiteral("First %1 sites: ").arg(summary.sitesRead) + lines.join(u'\n'));
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
    }
}

void VcfImportDialog::startImport() {
    VcfImportRequest request;
    if (m_import.IsRunning() || !Request(request))
        return;
    const QString suggested = QFileInfo(m_vcfPath).dir().filePath(
        QString::fromUtf8(MasterNameFor(QFileInfo(m_vcfPath).fileName().toStdString())));
    const QString master = m_dialogs.SaveFile(this, QStringLiteral("Write the master file"),
                                              {QStringLiteral("joinmap style locus (*.loc)")}, suggested);
    if (master.isEmpty())
        return;
    request.master = FileSystemPath(master);
    request.masterShown = QDir::toNativeSeparators(master).toStdString();
    if (m_ticked->isChecked() && m_name->text().trimmed().isEmpty())
        request.families.front().name = QFileInfo(master).completeBaseName().toStdString();
    if (m_dropped->isChecked()) {
        const QString table = m_dialogs.SaveFile(
            this, QStringLiteral("Write the table of dropped sites"),
            {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
            QFileInfo(master).dir().filePath(QFileInfo(master).completeBaseName() + QStringLiteral("-dropped.tsv")));
        if (table.isEmpty())
            return;
        request.dropped = FileSystemPath(table);
        request.droppedShown = QDir::toNativeSeparators(table).toStdString();
    }
    m_request = std::move(request);
    m_warnings.clear();
    m_masterPath = master;
    m_written = false;
    // What the import was asked, as the log keeps it: the VCF, the master file, the parents and the choices.
    QStringList families;
    for (const Family& f : m_request.families)
        families << QStringLiteral("population %1: female %2, male %3")
                        .arg(FromUtf8(f.name), Joined(f.female), Joined(f.male));
    const std::string arguments = VcfOptionsAsArguments(m_request);
    m_logLines << QStringLiteral("import of %1 into %2: %3%4")
                      .arg(QDir::toNativeSeparators(m_vcfPath), QDir::toNativeSeparators(master),
                           families.join(QStringLiteral("; ")),
                           arguments.empty() ? QString() : QStringLiteral("; ") + FromUtf8(arguments));
    if (m_fromPopmap->isChecked())
        m_logLines << QStringLiteral("  families from %1").arg(QDir::toNativeSeparators(m_popmapPath));
    if (!m_request.dropped.empty())
        m_logLines << QStringLiteral("  dropped sites to %1").arg(FromUtf8(m_request.droppedShown));
    SetRunning(true);
    m_import.Start([this] {
        ImportHost host(&m_import, m_warnings);
        m_summary = ImportVcf(m_request, host);
    });
}

void VcfImportDialog::stopImport() {
    m_import.Stop();
}

void VcfImportDialog::OnImportFinished() {
    SetRunning(false);
    if (const std::exception_ptr failure = m_import.Failure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const RunStopped&) {
            m_preview->setText(QStringLiteral("run stopped: nothing written"));
            m_logLines << QStringLiteral("import stopped: nothing written");
        } catch (...) {
            const QString message = FromAnsi(RunErrorMessage(failure));
            m_logLines << QStringLiteral("failed: ") + message;
            m_dialogs.Error(QStringLiteral("Import VCF"), message);
        }
        emit ImportEnded(false);
        return;
    }
    m_written = true;
    m_progress->setValue(m_progress->maximum());
    m_summaryLines = m_warnings;
    m_summaryLines.append(QStringLiteral("summary of ") + QDir::toNativeSeparators(m_vcfPath) + QStringLiteral(":"));
    // The log's columns set the counts apart at their right edges, where they line up in proportional text.
    for (const std::string& line : m_summary.Lines(VcfSummary::Layout::Tabbed))
        m_summaryLines.append(FromUtf8(line));
    m_logLines << m_summaryLines;
    emit ImportEnded(true);
    accept();
}

void VcfImportDialog::ShowProgress() {
    const std::uint64_t total = m_import.Total();
    if (total > 0)
        m_progress->setValue(static_cast<int>(1000.0 * static_cast<double>(std::min(m_import.Done(), total)) /
                                              static_cast<double>(total)));
}

void VcfImportDialog::SetRunning(bool running) {
    m_previewButton->setEnabled(!running);
    m_importButton->setEnabled(!running);
    m_options->setEnabled(!running);
    m_ticked->setEnabled(!running);
    m_fromPopmap->setEnabled(!running);
    m_popmapButton->setEnabled(!running);
    m_stopButton->setEnabled(running);
    ShowFamilySource();
}

bool VcfImportDialog::AskToStop() {
    if (!m_import.IsRunning())
        return true;
    if (!m_dialogs.Confirm(QStringLiteral("Confirm"),
                           QStringLiteral("Stop the import? Nothing of it is written, and the master file is not "
                                          "split.")))
        return false;
    m_import.StopAndWait();
    return true;
}

void VcfImportDialog::reject() {
    // Esc, Close or the close box during an import ask first; the import may have ended meanwhile.
    if (!AskToStop() || m_written)
        return;
    QDialog::reject();
}

} // namespace quillmar
