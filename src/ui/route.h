#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

// One entry of the navigation stack. The navigator shows `host` (the screen itself, or the
// overlay that carries a dialog, sheet or drawer) and tells whoever awaits the route, through
// `closed`, the value it was closed with.
class Route : public QObject {
    Q_OBJECT
public:
    enum class Kind { Screen, Dialog, Sheet, Drawer };

    Route(Kind kind, QWidget *content, QWidget *host, bool dismissible, QObject *parent)
        : QObject(parent)
        , kind(kind)
        , content(content)
        , host(host)
        , dismissible(dismissible) {}

    const Kind kind;
    const QPointer<QWidget> content;
    const QPointer<QWidget> host;
    // Whether Escape and a click outside may close it (they close it with no value).
    const bool dismissible;

signals:
    void closed(const QVariant &result);
};
