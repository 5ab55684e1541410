#pragma once

#include <QStackedWidget>

class LoadErrorView;
class QScrollArea;

// The body of a screen whose form edits what it first loads: a spinner while loading, the
// form once loaded, and after a failed load a retry in place of the form, so that an empty
// form is never on show to be saved over the real data.
class FormLoadPages : public QStackedWidget {
    Q_OBJECT
public:
    explicit FormLoadPages(QWidget *parent = nullptr);

    enum class Page { Loading, Failed, Form };
    Page page() const;

    void showLoading();
    void showFailed();
    // Shows the form in a scrolling page; takes it and drops the one shown before.
    void showForm(QWidget *form);
    QWidget *form() const;
    LoadErrorView *errorView() const { return m_error; }

signals:
    void retryRequested();

private:
    QWidget *m_loading;
    LoadErrorView *m_error;
    QScrollArea *m_scroll;
};
