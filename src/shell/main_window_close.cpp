#include "main_window_close.h"

#include "screens/chat/chat_window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

MainWindowClose::MainWindowClose(QWidget *window, QWidget *content)
    : QObject(window)
    , m_window(window)
    , m_content(content) {
    window->installEventFilter(this);
}

bool MainWindowClose::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Close)
        endEverything();
    return QObject::eventFilter(watched, event);
}

void MainWindowClose::endEverything() {
    ChatWindow::closeAll();
    QList<QPointer<QWidget>> others;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != m_window && widget->isVisible())
            others.append(widget);
    for (const QPointer<QWidget> &widget : std::as_const(others))
        if (widget)
            widget->close();
    // The screens hold the sessions; the window is closing, nothing of it is shown again.
    delete m_content;
    m_content = nullptr;
}
