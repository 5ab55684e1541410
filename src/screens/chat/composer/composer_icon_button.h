#pragma once

#include <QColor>
#include <QToolButton>

// A flat round icon button of the composer, named for screen readers (its tooltip says the
// same).
class ComposerIconButton : public QToolButton {
    Q_OBJECT
public:
    ComposerIconButton(const QString &iconName, const QColor &color, const QString &accessibleName,
                       QWidget *parent = nullptr);

    void setIconName(const QString &iconName, const QColor &color);
    QString iconName() const { return m_iconName; }
    QColor iconColor() const { return m_color; }

private:
    QString m_iconName;
    QColor m_color;
};
