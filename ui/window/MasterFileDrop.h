// SPDX-License-Identifier: GPL-2.0-or-later
// Master files dropped on the main window.
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace quillmar {

class RunController;

// Master files dragged onto the window and dropped there, to be run as if chosen in the file dialog. A drag is
// taken while no run goes and it holds local files only; the files come out on the next turn of the event
// loop, so that the program they came from, which waits until the drop returns, is not held up by the
// confirmation.
class MasterFileDrop : public QObject {
    Q_OBJECT
public:
    // Takes the drags and drops that reach `window` (which accepts drops).
    MasterFileDrop(QWidget* window, const RunController& run);

    // The master files a drag carries: the local files it holds, or none when it holds anything else.
    static QStringList DroppedFiles(const QMimeData* data);

signals:
    void FilesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    const RunController& m_run;
};

} // namespace quillmar
