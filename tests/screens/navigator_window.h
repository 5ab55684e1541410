#pragma once

#include "ui/navigator.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

// A window filled by a navigator, made the current one, shown and active, as a screen sees
// it in the app.
struct NavigatorWindow {
    QWidget *window = new QWidget;
    Navigator *navigator = new Navigator(window);

    NavigatorWindow() {
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        Navigator::setCurrent(navigator);
        window->resize(480, 800);
        window->show();
    }
    ~NavigatorWindow() {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    NavigatorWindow(const NavigatorWindow &) = delete;
    NavigatorWindow &operator=(const NavigatorWindow &) = delete;

    bool waitForActive() { return QTest::qWaitForWindowActive(window); }
};
