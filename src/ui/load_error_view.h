#pragma once

#include <QWidget>

class IconLabel;
class QLabel;
class QPushButton;

// Stands in for content that could not be read: an error icon, the message and a
// "Tentar de novo" button, centred.
class LoadErrorView : public QWidget {
    Q_OBJECT
public:
    explicit LoadErrorView(const QString &message, QWidget *parent = nullptr);

    QPushButton *retryButton() const { return m_retry; }
    // A second line in red under the message (the failure's own text); none when empty.
    void setDetail(const QString &detail);
    QString detail() const;
    // Another icon above the message than the red error mark.
    void setIcon(const QString &iconName);
    // An icon before the button's text.
    void setRetryIcon(const QString &iconName);

signals:
    void retryRequested();

private:
    QPushButton *m_retry;
    QLabel *m_detail;
    IconLabel *m_icon;
};
