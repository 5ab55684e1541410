#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// Above the composer of a conversation past WhatsApp's 24 hours: why a reply would not be
// delivered, and the way that still is, an approved template. Notes are not concerned.
class ReplyWindowNotice : public QFrame {
    Q_OBJECT
public:
    explicit ReplyWindowNotice(QWidget *parent = nullptr);

    static QString text();
    // Whether there are templates to offer.
    void setTemplatesOffered(bool offered);
    QPushButton *templatesButton() const { return m_templates; }

signals:
    void templatesRequested();

private:
    QLabel *m_text;
    QPushButton *m_templates;
};
