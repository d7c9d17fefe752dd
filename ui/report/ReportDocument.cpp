// SPDX-License-Identifier: GPL-2.0-or-later
// The report as HTML: its summary, its table and its plots.
#include "ui/report/ReportDocument.h"

#include "ui/report/ReportModel.h"

#include <QColor>

namespace quillmar {

// Builds the whole page as one string in the order a reader sees it: summary, table, figures. The
// table is read through the model's public headerData() and data(), so its texts and highlights
// are the ones a view gets from the same calls. The model is held by reference and read only when
// Html() runs, so it must live until then and its contents at that moment are what is written.
// Texts from outside are HTML-escaped before they go in.
ReportDocument::ReportDocument(const ReportModel& model, QString summary, std::vector<Figure> figures)
    : m_model(model), m_summary(std::move(summary)), m_figures(std::move(figures)) {}

QByteArray ReportDocument::Html() const {
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   m_summary.toHtmlEscaped() +
                   QStringLiteral("</title>\n<style>\nbody { font-family: sans-serif; }\n"
                                  "table { border-collapse: collapse; }\n"
                                  "th, td { border: 1px solid #bbb; padding: 2px 6px; text-align: left; }\n"
                                  "</style>\n</head>\n<body>\n<h1>Population report</h1>\n<p>") +
                   m_summary.toHtmlEscaped() + QStringLiteral("</p>\n<table>\n<tr>");
    // Line breaks in a header become <br> only after escaping; the other way round the tag itself
    // would be escaped and show as text.
    for (int c = 0; c < m_model.columnCount(); ++c)
        html +=
            QStringLiteral("<th>") +
            m_model.headerData(c, Qt::Horizontal).toString().toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
            QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (int r = 0; r < m_model.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < m_model.columnCount(); ++c) {
            const QModelIndex index = m_model.index(r, c);
            // The model returns an empty QVariant for a cell without a highlight, which leaves a
            // plain <td>. A highlighted cell gets its colour as #rrggbb from name(), so
            // ProblemColor(), 255, 200, 200, is written as #ffc8c8.
            const QVariant background = m_model.data(index, Qt::BackgroundRole);
            html += background.canConvert<QColor>() && background.value<QColor>().isValid()
                        ? QStringLiteral("<td style=\"background: %1\">").arg(background.value<QColor>().name())
                        : QStringLiteral("<td>");
            html += m_model.data(index).toString().toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    for (const Figure& figure : m_figures) {
        html += QStringLiteral("<h2>") + figure.title.toHtmlEscaped() + QStringLiteral("</h2>\n");
        // A figure without image data, such as one whose PNG could not be made, keeps its heading
        // and gets no img tag.
        if (!figure.png.isEmpty())
            html += QStringLiteral("<p><img alt=\"") + figure.title.toHtmlEscaped() +
                    QStringLiteral("\" src=\"data:image/png;base64,") + QString::fromLatin1(figure.png.toBase64()) +
                    QStringLiteral("\"></p>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace quillmar
