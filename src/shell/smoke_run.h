#pragma once

#include <QObject>
#include <QTimer>

// What `ruv-chat --smoke-test` does after the usual start-up: it waits for the first screen past
// the lock gate, prints its class name on standard output ("first screen: ServersScreen"), with
// whether the media module loads and the spell check's dictionary is found, and quits with 0, or
// with 1 when none came in time. Packaging checks run the installed program
// this way, with no one to look at it.
class SmokeRun : public QObject {
    Q_OBJECT
public:
    explicit SmokeRun(QObject *parent = nullptr);

private:
    void check();

    QTimer m_poll;
    int m_checksLeft;
};
