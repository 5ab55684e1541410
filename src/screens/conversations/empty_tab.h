#pragma once

#include <QScrollArea>

class LoadErrorView;
class QStackedWidget;

// What a tab shows when it has no row to show: a large forum icon and "Nenhuma conversa nesse
// filtro", or, when the tab's list could not be read, the load-error view with its "Tentar de
// novo". It scrolls, so that it can be pulled to refresh like the list it stands in for.
class EmptyTab : public QScrollArea {
    Q_OBJECT
public:
    explicit EmptyTab(QWidget *parent = nullptr);

    void setFailed(bool failed);
    bool isFailed() const;
    LoadErrorView *errorView() const { return m_error; }

signals:
    void retryRequested();

private:
    QStackedWidget *m_pages;
    QWidget *m_nothing;
    LoadErrorView *m_error;
};
