#pragma once

#include <QWidget>

class ComposerIconButton;
class PulsingDot;
class QLabel;
class RoundSendButton;

// What the composer shows instead of its row while a voice message records: a red trash
// button that drops the recording, the pulsing dot, the elapsed time, a hint, and the button
// that sends it.
class RecordingBar : public QWidget {
    Q_OBJECT
public:
    explicit RecordingBar(QWidget *parent = nullptr);

    // Whole minutes, ":" and the seconds in two digits: 0 → "0:00", 75 → "1:15",
    // 3600 → "60:00".
    static QString _fmtRec(int seconds);

    void setSeconds(int seconds);
    // While a file is being sent the send button cannot be pressed.
    void setSending(bool sending);

    ComposerIconButton *trashButton() const { return m_trash; }
    PulsingDot *dot() const { return m_dot; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *hintLabel() const { return m_hint; }
    RoundSendButton *sendButton() const { return m_send; }

signals:
    void cancelRequested();
    void sendRequested();

private:
    ComposerIconButton *m_trash;
    PulsingDot *m_dot;
    QLabel *m_time;
    QLabel *m_hint;
    RoundSendButton *m_send;
};
