#include "screen_navigation.h"

#include "ui/app_bar.h"
#include "ui/navigator.h"

#include <QEvent>
#include <QPointer>
#include <QToolButton>

namespace {

// Follows the stack the screen is put on and shows the back action while the screen is on top
// of another route. Whether the screen is above another is only known once it is on a stack.
class BackVisibility : public QObject {
public:
    BackVisibility(QWidget *screen, QToolButton *back)
        : QObject(screen)
        , m_screen(screen)
        , m_back(back) {
        screen->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_screen && event->type() == QEvent::ParentChange)
            attach();
        return false;
    }

private:
    void attach() {
        auto *navigator = qobject_cast<Navigator *>(m_screen->parentWidget());
        if (navigator == m_navigator)
            return;
        if (m_navigator)
            disconnect(m_navigator, nullptr, this, nullptr);
        m_navigator = navigator;
        if (m_navigator)
            connect(m_navigator, &Navigator::changed, this, &BackVisibility::update);
        update();
    }

    void update() {
        if (!m_back)
            return;
        if (!m_navigator) {
            m_back->hide();
            return;
        }
        // Overlays above the screen (dialogs, sheets) leave the answer as it was.
        if (m_navigator->top() == m_screen)
            m_back->setVisible(m_navigator->depth() > 1);
    }

    QWidget *m_screen;
    QPointer<QToolButton> m_back;
    QPointer<Navigator> m_navigator;
};

} // namespace

namespace ScreenNavigation {

Navigator *navigatorOf(QWidget *widget) {
    Navigator *navigator = Navigator::of(widget);
    return navigator ? navigator : Navigator::current();
}

QToolButton *addBackWhenStacked(AppBar *bar, QWidget *screen) {
    QToolButton *back = bar->addBackAction();
    new BackVisibility(screen, back);
    return back;
}

} // namespace ScreenNavigation
