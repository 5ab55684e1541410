#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class StandinServer;

// Customers writing in, for the demo: every interval one of the first account's open
// conversations gets a new incoming message, stored and broadcast on the cable as the real
// server does, so the app's live reloads and notifications can be seen at work.
class StandinCustomerTraffic : public QObject {
    Q_OBJECT
public:
    StandinCustomerTraffic(StandinServer &server, std::chrono::milliseconds interval,
                           QObject *parent = nullptr);

    // Posts the next message now.
    void postNext();

private:
    StandinServer &m_server;
    QTimer m_timer;
    int m_turn = 0;
};
