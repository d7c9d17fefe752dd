// SPDX-License-Identifier: GPL-2.0-or-later
// Message box titles, long words shortened for a message box, and too-long paths named whole.
#include "ui/base/MessageText.h"

#include "ui/base/ProjectInfo.h"

#include <QDir>
#include <QRegularExpression>

#include <string_view>

namespace quillmar {

QString MessageBoxTitle(const QString& caption) {
    const QString program = QLatin1String(project::kProductName);
    if (caption.isEmpty() || caption == program)
        return program;
    return caption + QStringLiteral(" - ") + program;
}

QString ShortenedForBox(const QString& text) {
    // Both ends stay: a name's start tells populations apart, a path's end names the file.
    constexpr int kHead = kLongestWordShown / 2 - 2;
    // With a limit of 96 the head takes 46 and the tail 49, so a cut word with its ellipsis is at
    // most 96 long.
    constexpr int kTail = kLongestWordShown - kHead - 1;
    // Matching starts at 97 characters, so a word of exactly 96 stays whole.
    static const QRegularExpression word(QStringLiteral("\\S{%1,}").arg(kLongestWordShown + 1));
    QString shown;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QStringView long_ = match.capturedView();
        // A surrogate pair is not cut in two.
        qsizetype head = kHead;
        if (long_.at(head - 1).isHighSurrogate())
            --head;
        qsizetype tail = kTail;
        // A low half in front means its high half fell in the dropped middle, so the tail gives it
        // up and comes out one shorter.
        if (long_.at(long_.size() - tail).isLowSurrogate())
            --tail;
        shown += QStringView(text).mid(from, match.capturedStart() - from);
        shown += long_.left(head);
        shown += QChar(0x2026);
        shown += long_.right(tail);
        from = match.capturedEnd();
    }
    // What follows the last long word; with no match `from` is still 0 and the whole text is
    // copied.
    shown += QStringView(text).mid(from);
    return shown;
}

std::string WithTooLongPathNamed(const std::string& message, const QString& folder) {
    static constexpr std::string_view kEnd = ": name too long";
    // The length is tested first, as the unsigned subtraction below would wrap round for a shorter
    // message.
    if (folder.isEmpty() || message.size() <= kEnd.size() ||
        message.compare(message.size() - kEnd.size(), kEnd.size(), kEnd) != 0)
        return message;
    for (const std::string_view start :
         {std::string_view("Cannot create file "), std::string_view("Stream write error: ")}) {
        // Being longer than opening and ending together leaves at least one character of name
        // between them.
        if (message.size() > start.size() + kEnd.size() && message.compare(0, start.size(), start) == 0) {
            const QString separator = QDir::toNativeSeparators(QStringLiteral("/"));
            QString shownFolder = QDir::toNativeSeparators(QDir::cleanPath(folder));
            // cleanPath() drops a trailing separator except on a root such as "/", which must not
            // get a second one.
            if (!shownFolder.endsWith(separator))
                shownFolder += separator;
            // The name and the ending are copied as bytes, never through a QString, so a name that
            // is not UTF-8 stays as it was.
            return std::string(start) + shownFolder.toUtf8().toStdString() + message.substr(start.size());
        }
    }
    return message;
}

} // namespace quillmar
