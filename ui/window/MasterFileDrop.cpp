// SPDX-License-Identifier: GPL-2.0-or-later
// Taking master files dropped on the main window.
#include "ui/window/MasterFileDrop.h"

#include "ui/run/RunController.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace quillmar {

// The window becomes the QObject parent and so deletes this filter; `run` is only referenced, and
// its state is read afresh at each event.
MasterFileDrop::MasterFileDrop(QWidget* window, const RunController& run)
    : QObject(window), m_window(window), m_run(run) {
    // Without this Qt sends the widget no drag or drop events, and the filter would see none.
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QStringList MasterFileDrop::DroppedFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        // A path that does not exist still passes, since isDir() is false for it.
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        // Anything but local files refuses the whole drop: a folder or a web page is not a master file.
        if (path.isEmpty() || QFileInfo(path).isDir())
            return {};
        paths << path;
    }
    return paths;
}

bool MasterFileDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!m_run.IsRunning() && !DroppedFiles(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True keeps the event from the window's own handlers, whether the drag was accepted or
        // ignored.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = DroppedFiles(drop->mimeData());
        if (m_run.IsRunning() || paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The lambda copies `paths`, as the event's mime data may be gone when it runs; with
        // `this` as context, Qt discards the call if this object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, paths] {
                // A run may have started since the drop; the paths are then discarded without a
                // signal.
                if (!m_run.IsRunning())
                    emit FilesDropped(paths);
            },
            Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

} // namespace quillmar
