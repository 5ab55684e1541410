#pragma once

#include <QWidget>

class QPushButton;

// Stands in for content that could not be read: an error icon, the message and a
// "Tentar de novo" button, centred.
class LoadErrorView : public QWidget {
    Q_OBJECT
public:
    explicit LoadErrorView(const QString &message, QWidget *parent = nullptr);

    QPushButton *retryButton() const { return m_retry; }

signals:
    void retryRequested();

private:
    QPushButton *m_retry;
};
