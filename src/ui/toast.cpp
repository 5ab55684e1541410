/*
 * Shows a brief coloured message near the bottom of a window and deletes it when its time is up.
 * The success and failure calls pick a colour and a navigator, then go through showOver(), which
 * finds the window, and showIn(), which replaces the toast already there. place() works out the
 * geometry, and runs again when the window resizes, the text scale changes or an action is added.
 * Callers must not keep the returned pointer beyond the toast's life.
 */
#include "toast.h"

#include "navigator.h"
#include "theme.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int windowMargin = 16;
constexpr int maxWidth = 640;
constexpr qreal radius = 12;
constexpr int textMargin = 20;
constexpr int actionGap = 12;

} // namespace

Toast *Toast::success(const QString &text, std::chrono::milliseconds duration) {
    return showMessage(text, Theme::success, duration);
}

Toast *Toast::failure(const QString &text, std::chrono::milliseconds duration) {
    return showMessage(text, Theme::danger, duration);
}

Toast *Toast::success(const QWidget *from, const QString &text,
                      std::chrono::milliseconds duration) {
    // Without a widget, or when no navigator is found for it, the toast falls back to the current
    // navigator.
    Navigator *navigator = from ? Navigator::outermostOf(from) : nullptr;
    return showOver(navigator ? navigator : Navigator::current(), text, Theme::success, duration);
}

Toast *Toast::failure(const QWidget *from, const QString &text,
                      std::chrono::milliseconds duration) {
    Navigator *navigator = from ? Navigator::outermostOf(from) : nullptr;
    return showOver(navigator ? navigator : Navigator::current(), text, Theme::danger, duration);
}

Toast *Toast::showMessage(const QString &text, const QColor &background,
                          std::chrono::milliseconds duration) {
    return showOver(Navigator::current(), text, background, duration);
}

Toast *Toast::showOver(Navigator *navigator, const QString &text, const QColor &background,
                       std::chrono::milliseconds duration) {
    // With no navigator there is nowhere to show the text: callers get null and must check before
    // adding an action.
    if (!navigator)
        return nullptr;
    Toast *toast = showIn(navigator->window(), text, background, duration);
    // Stays above routes opened while it is shown, even when the navigator is the window.
    connect(navigator, &Navigator::changed, toast, [toast] { toast->raise(); });
    return toast;
}

Toast *Toast::showIn(QWidget *window, const QString &text, const QColor &background,
                     std::chrono::milliseconds duration) {
    for (Toast *previous : window->findChildren<Toast *>(Qt::FindDirectChildrenOnly)) {
        // Hidden at once because deleteLater() waits for the event loop, and until then the old
        // toast would show along with the new one.
        previous->hide();
        previous->deleteLater();
    }
    auto *toast = new Toast(text, background, window);
    toast->place();
    toast->show();
    toast->raise();
    // The toast is the timer's context, so a toast deleted earlier, by a newer one or with its
    // window, is not touched when the time runs out.
    QTimer::singleShot(duration, toast, &QObject::deleteLater);
    // Screen readers read the text out as it appears.
    QAccessibleEvent alert(toast, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return toast;
}

Toast::Toast(const QString &text, const QColor &background, QWidget *window)
    : QLabel(text, window)
    , m_background(background) {
    setWordWrap(true);
    // Texts may come from the server: shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
    setContentsMargins(textMargin, 14, textMargin, 14);
    // Never in the way of the screen beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
    setStyleSheet(QStringLiteral("color: white;"));
    Theme::setFontRole(this, FontRole::Body);
    // The toast is in no layout, so it watches its window to learn of resizes.
    window->installEventFilter(this);
    // Another text scale wraps the text differently.
    connect(Theme::instance(), &Theme::textScaleChanged, this, &Toast::place);
}

void Toast::paintEvent(QPaintEvent *event) {
    {
        // The inner scope ends this painter before QLabel opens its own: a widget takes only one
        // active painter at a time. The background goes first so that the text lands on top.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    QLabel::paintEvent(event);
}

bool Toast::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    // The event is only observed; the window still handles its own resize.
    return QLabel::eventFilter(watched, event);
}

// A toast has one action at most: a second call relabels the same button, and connections made to
// it earlier remain.
QPushButton *Toast::addAction(const QString &label) {
    if (!m_action) {
        m_action = new QPushButton(this);
        m_action->setFlat(true);
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: 600; "
                                               "border: none; background: transparent; }"));
        // The attribute also keeps mouse events from child widgets, so the button could not be
        // clicked while it is set. From here on the toast takes clicks over its whole area.
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    m_action->setText(label);
    m_action->show();
    place();
    return m_action;
}

void Toast::place() {
    const QWidget *window = parentWidget();
    // A window 800 wide gives min(640, 768) = 640, placed at x = 80; one 400 wide gives 368, at x
    // = 16.
    const int width = std::min(maxWidth, window->width() - 2 * windowMargin);
    const int actionWidth = m_action ? m_action->sizeHint().width() + actionGap : 0;
    // Set before the height is asked for, since heightForWidth() counts the margins and a wider
    // right one can wrap the text onto more lines.
    setContentsMargins(textMargin, 14, textMargin + actionWidth, 14);
    const int height = heightForWidth(width);
    setGeometry((window->width() - width) / 2, window->height() - windowMargin - height, width,
                height);
    if (m_action) {
        const QSize hint = m_action->sizeHint();
        // In a toast 640 wide, a button of 70 spans 550 to 620. The right margin is then 20 + 82 =
        // 102, so the text ends at 538, 12 short of the button.
        m_action->setGeometry(width - textMargin - hint.width(), (height - hint.height()) / 2,
                              hint.width(), hint.height());
    }
}
