// SPDX-License-Identifier: GPL-2.0-or-later
// The report window's contents as one HTML document, its plots as images inside it.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace quillmar {

class ReportModel;

// What the report window shows, as one file a browser opens: the line naming the run, the table of its
// populations with the cells of problems and findings highlighted as on screen, and the plots of the
// population shown, each under its title, as PNG images held in the file itself (nothing beside it to lose).
class ReportDocument {
public:
    struct Figure {
        QString title;
        QByteArray png;
    };

    ReportDocument(const ReportModel& model, QString summary, std::vector<Figure> figures);

    // The document in UTF-8.
    QByteArray Html() const;

private:
    const ReportModel& m_model;
    QString m_summary;
    std::vector<Figure> m_figures;
};

} // namespace quillmar
