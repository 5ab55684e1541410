#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

// The operating system's facility for desktop notifications. Every operation throws
// NotifierError when the facility fails or is missing.
class Notifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Makes the facility ready for this application; running it again does no harm.
    virtual QCoro::Task<> setUp() = 0;
    // Completes once the facility has taken the notification. A newer message of the same
    // conversation may take the place of the older one. The caller's `conversationId` stands
    // for one conversation of one account of one server; the notifier only keeps it apart
    // from the others and reports it back.
    virtual QCoro::Task<> show(QString title, QString body, qint64 conversationId) = 0;
    // Withdraws every notification this application still shows.
    virtual QCoro::Task<> closeAll() = 0;

signals:
    // The agent clicked a notification of this conversation.
    void activated(qint64 conversationId);
};
