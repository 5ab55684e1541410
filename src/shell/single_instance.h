#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running app per user: a second start finds the first through a local socket (a named
// pipe on Windows), asks it to come forward and ends, so two processes never work on the same
// drafts and settings.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject *parent = nullptr);

    // The name for the signed-in user of this machine.
    static QString nameForUser();

    // Claims the name. False when another instance holds it; that one has been asked to come
    // forward. True also when no socket can be opened at all: the app then runs regardless.
    bool claim();

signals:
    // Another start of the app asked this one to come forward.
    void activationRequested();

private:
    bool askRunning() const;
    void accept();

    QString m_name;
    QLocalServer *m_server = nullptr;
};
