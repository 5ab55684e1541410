/*
 * Filters the drag events of a widget so that dropped files go to the stage callback as paths.
 * Drags without files are let through to the widget untouched.
 */
#include "attachment_drop_target.h"

#include "offered_files.h"

#include <QDropEvent>
#include <QWidget>

AttachmentDropTarget::AttachmentDropTarget(QWidget *target,
                                           std::function<void(const QStringList &)> stage)
    : QObject(target)
    , m_stage(std::move(stage)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool AttachmentDropTarget::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!OfferedFiles::offersFiles(drag->mimeData()))
            return false;
        // Copy is forced so that the source does not treat the drop as a move and remove its
        // files.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!OfferedFiles::offersFiles(drop->mimeData()))
            return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        m_stage(OfferedFiles::read(drop->mimeData()));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
