#pragma once

#include <QStackedWidget>

class QLabel;

// The body of an administration list: a centred spinner while loading, then a centred muted
// text when there is nothing to list (unless there is no such text), else the content.
class AdminPages : public QStackedWidget {
    Q_OBJECT
public:
    // Takes the content; an empty `emptyText` shows an empty list as empty content.
    AdminPages(const QString &emptyText, QWidget *content, QWidget *parent = nullptr);

    void show(bool loading, bool empty);
    // Fills the screen with its bar above these pages.
    void fillScreen(QWidget *screen, QWidget *bar);

    QWidget *spinnerPage() const { return m_spinnerPage; }
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *content() const { return m_content; }

private:
    QWidget *m_spinnerPage;
    QLabel *m_empty;
    QWidget *m_content;
};
