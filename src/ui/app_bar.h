#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar at the top of a screen: the primary colour (or the header gradient) behind a
// centred bold white title, with action buttons at the leading and trailing ends. Actions are
// icons of the icon font (by name); each carries an accessible name, as an icon alone says
// nothing to a screen reader.
class AppBar : public QWidget {
    Q_OBJECT
public:
    explicit AppBar(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // The app's logo, on a small white tile, before the title.
    void setLogoShown(bool shown);
    QString title() const;
    // The header gradient instead of the flat primary colour.
    void setGradient(bool gradient);
    bool hasGradient() const { return m_gradient; }
    // Another flat colour than the primary one (selection mode uses the deep primary).
    void setBackground(const QColor &color);
    QColor background() const { return m_background; }

    QToolButton *addLeadingAction(const QString &iconName, const QString &accessibleName);
    QToolButton *addTrailingAction(const QString &iconName, const QString &accessibleName);
    // A "back" action that closes the top route of the current navigator.
    QToolButton *addBackAction();
    // Any other widget (a menu button, a live indicator) at the trailing end.
    void addTrailingWidget(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *makeAction(const QString &iconName, const QString &accessibleName);
    void balance();

    QWidget *m_leading;
    QWidget *m_trailing;
    QHBoxLayout *m_leadingLayout;
    QHBoxLayout *m_trailingLayout;
    QLabel *m_title;
    QLabel *m_logo;
    QColor m_background;
    bool m_gradient = false;
};
