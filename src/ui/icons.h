#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QString>

// Icons come from the Material Icons font, embedded in the program, and are named by the
// font's ligature names ("fingerprint", "dns", "chevron_right", ...), so any icon of the font
// can be used without a table of code points here.
namespace Icons {

// The family of the embedded icon font; loads it on first use.
QString family();
QFont font(int pixelSize);
// The icon drawn in the colour, `pixelSize` logical pixels square.
QPixmap pixmap(const QString &name, const QColor &color, int pixelSize,
               qreal devicePixelRatio = 1.0);
// The same, drawn once per process for each name, colour, size and pixel ratio: for painting
// delegates, which draw the same few icons on every row.
QPixmap cachedPixmap(const QString &name, const QColor &color, int pixelSize,
                     qreal devicePixelRatio);
// Drawn afresh at the size a button asks for; dimmed when disabled.
QIcon icon(const QString &name, const QColor &color);

} // namespace Icons

// A decorative icon in a layout. It is not announced by screen readers: the text beside it
// says what it means.
class IconLabel : public QLabel {
    Q_OBJECT
public:
    IconLabel(const QString &name, const QColor &color, int pixelSize, QWidget *parent = nullptr);

    void setIcon(const QString &name, const QColor &color);
    QString iconName() const { return m_name; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_name;
    QColor m_color;
    int m_pixelSize;
};
