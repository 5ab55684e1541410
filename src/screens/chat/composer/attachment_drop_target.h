#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// Makes a widget (the timeline, the composer) take files and pictures dropped on it and hand
// them to `stage`, instead of whatever the widget would make of them (a text field would type
// their paths). Other drops are the widget's own business.
class AttachmentDropTarget : public QObject {
    Q_OBJECT
public:
    AttachmentDropTarget(QWidget *target, std::function<void(const QStringList &)> stage);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QStringList &)> m_stage;
};
