// SPDX-License-Identifier: GPL-2.0-or-later
// The window's remembered settings, in the user's settings store or for the session alone.
#include "WindowSettings.h"

#include <QSettings>

namespace quillmar {

// Reads and writes choose between store and session map by the same null test, so a value set is
// found again in the same place. The fallback is returned only when the key is absent.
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

OutputFormat WindowSettings::Format() const {
    const QString name = Value(QStringLiteral("options/outputFormat"), QString()).toString();
    // A stored name that FormatNamed does not recognise falls back to Joinmap.
    return FormatNamed(name.toStdString()).value_or(OutputFormat::Joinmap);
}

void WindowSettings::SetFormat(OutputFormat format) {
    const std::string_view name = FormatName(format);
    SetValue(QStringLiteral("options/outputFormat"), QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

// Removing the path before prepending it moves a repeated file to the front instead of listing it
// twice. With A B C D E stored, adding C gives C A B D E, while adding F drops E.
void WindowSettings::AddRecentFile(const QString& path) {
    QStringList recent = RecentFiles();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    SetValue(QStringLiteral("files/recent"), recent);
    SetValue(QStringLiteral("files/lastPath"), path);
}

} // namespace quillmar
