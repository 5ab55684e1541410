/*
 * Fills the window with one navigator, registers it as the current one and pushes the gate onto
 * it.
 */
#include "ruv_chat_app.h"

#include "gate.h"
#include "ui/navigator.h"

#include <QVBoxLayout>

RuvChatApp::RuvChatApp(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    Navigator::setCurrent(m_navigator);
    m_navigator->push(new Gate(m_navigator));
    // Escape must work before the agent has clicked anything.
    m_navigator->setFocus();
}

RuvChatApp::~RuvChatApp() {
    // Another navigator may have been registered since; that one is left in place.
    if (Navigator::current() == m_navigator)
        Navigator::setCurrent(nullptr);
}
