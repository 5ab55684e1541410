#pragma once

#include <QWidget>

class QLabel;

// The small line under a title that tells whether live events are flowing: a green dot and
// "ao vivo" once the connection is confirmed, an orange dot and "conectando…" otherwise.
class LiveLine : public QWidget {
    Q_OBJECT
public:
    explicit LiveLine(QWidget *parent = nullptr);

    void setLive(bool live);
    bool isLive() const { return m_live; }
    QString text() const;

private:
    QLabel *m_dot;
    QLabel *m_text;
    bool m_live = false;
};
