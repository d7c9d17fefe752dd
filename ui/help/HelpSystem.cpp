// SPDX-License-Identifier: GPL-2.0-or-later
// The usage help shown for the help system's requests.
#include "ui/help/HelpSystem.h"

#include "ui/base/Application.h"
#include "ui/base/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

namespace quillmar {

namespace {

// The windows with a topic of their own, by object name, and the anchor of the help file each opens.
// clang-format off
constexpr struct {
    const char* window;
    const char* topic;
} kWindowTopics[] = {
    {"ReportForm",        "report"},
    {"VcfImportDialog",   "vcf"},
    {"DropOptionsDialog", "drops"},
};
// clang-format on

} // namespace

HelpSystem::HelpSystem(Dialogs& dialogs, QStringList searchDirs)
    : m_dialogs(dialogs), m_searchDirs(std::move(searchDirs)) {
    // F1 reaches a window without a shortcut of its own for it as a key press, wherever the focus is in it.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

HelpSystem::~HelpSystem() = default;

QString HelpSystem::TopicOf(const QWidget* window) {
    if (window == nullptr)
        return {};
    for (const auto& entry : kWindowTopics)
        if (window->objectName() == QLatin1String(entry.window))
            return QLatin1String(entry.topic);
    return {};
}

bool HelpSystem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            const QString topic = TopicOf(static_cast<QWidget*>(watched)->window());
            if (!topic.isEmpty()) {
                ShowTopic(topic);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool HelpSystem::ShowTopic(const QString& contextString) {
    if (!ShowContents(ApplicationHelpFile()))
        return false;
    return JumpToTopic(contextString);
}

QString HelpSystem::FileNameFor(const QString& helpFileName) {
    QString name = QFileInfo(helpFileName).fileName().toLower();
    if (name.endsWith(QLatin1String(".hlp")))
        name.chop(4);
    return name + QLatin1String("-help.html");
}

QStringList HelpSystem::DefaultSearchDirs() {
    QStringList dirs;
    const QString programDir = QCoreApplication::applicationDirPath();
    dirs << programDir << QDir::cleanPath(programDir + QLatin1String("/../share/quillmar"));
#ifdef QUILLMAR_DATA_DIR
    dirs << QStringLiteral(QUILLMAR_DATA_DIR);
#endif
    for (const QString& dataDir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs << dataDir + QLatin1String("/quillmar");
    dirs.removeDuplicates();
    return dirs;
}

QString HelpSystem::Find(const QString& helpFileName) const {
    const QString fileName = FileNameFor(helpFileName);
    for (const QString& dir : m_searchDirs) {
        const QFileInfo candidate(QDir(dir), fileName);
        if (candidate.isFile() && candidate.isReadable())
            return candidate.absoluteFilePath();
    }
    return {};
}

bool HelpSystem::ShowContents(const QString& helpFileName) {
    const QString path = Find(helpFileName);
    if (path.isEmpty()) {
        m_dialogs.HelpMissing(QStringLiteral("Help"),
                              QStringLiteral("The help file %1 cannot be found.\n\nIt is read from %2 in one of "
                                             "these folders:\n%3")
                                  .arg(helpFileName, FileNameFor(helpFileName), m_searchDirs.join(u'\n')));
        return false;
    }
    if (!m_window) {
        m_window = std::make_unique<QTextBrowser>();
        m_window->setObjectName(QStringLiteral("HelpWindow"));
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        m_window->setOpenExternalLinks(true);
        m_window->resize(640, 560);
        // Esc and Ctrl+W close it, as they close a help window elsewhere.
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            auto* shortcut = new QShortcut(keys, m_window.get());
            QObject::connect(shortcut, &QShortcut::activated, m_window.get(), &QWidget::close);
        }
    }
    m_window->setSource(QUrl::fromLocalFile(path));
    m_window->setWindowTitle(m_window->documentTitle().isEmpty() ? helpFileName : m_window->documentTitle());
    // Asked for from a modal dialog (the VCF import), the help must take input over it: it is then modal
    // itself, until it is closed; otherwise it stays open beside the windows.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality modality =
        modal != nullptr && modal != m_window.get() ? Qt::ApplicationModal : Qt::NonModal;
    if (m_window->windowModality() != modality) {
        m_window->hide();
        m_window->setWindowModality(modality);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

bool HelpSystem::JumpToTopic(const QString& contextString) {
    if (!m_window || m_window->source().isEmpty())
        return false;
    QUrl topic = m_window->source();
    topic.setFragment(contextString);
    m_window->setSource(topic);
    return true;
}

} // namespace quillmar
