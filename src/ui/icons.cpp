#include "icons.h"

#include "icon_code_points.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRawFont>
#include <QResource>
#include <QtMath>

namespace Icons {

QString family() {
    // The initialiser of a local static runs once even if two threads arrive together; the second
    // waits for the first.
    static const QString loaded = [] {
        // The font's bytes are the program's own and live as long as it: Qt reads them in place
        // instead of keeping a copy.
        const QResource resource(QStringLiteral(":/fonts/MaterialIcons.ttf"));
        // Only uncompressed data can be wrapped in place; a compressed resource is unpacked into a
        // buffer of its own.
        const QByteArray bytes =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                          resource.size())
                : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // When the font could not be registered the list is empty, and the name can still match a
        // copy installed on the system.
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return loaded;
}

QFont font(int pixelSize) {
    QFont font(family());
    font.setPixelSize(pixelSize);
    // Keeps Qt from taking characters this font lacks from another one.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

namespace {

// Draws the icon centred in `rect`, `pixelSize` pixels high, in the painter's pen. Names in the
// table go straight to their glyph; shaping a ligature name on every paint cost more than the
// rest of drawing an icon.
void paintIcon(QPainter *painter, const QRect &rect, const QString &name, int pixelSize) {
    const QFont iconFont = font(pixelSize);
    const char16_t codePoint = IconCodePoints::of(name);
    if (!codePoint) {
        painter->setFont(iconFont);
        painter->drawText(rect, Qt::AlignCenter, name);
        return;
    }
    const QRawFont raw = QRawFont::fromFont(iconFont);
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(codePoint)));
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    if (glyphs.isEmpty() || advances.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF()});
    // Where text centred in the rectangle would put it: its advance across, its line height
    // (ascent and descent) down, on whole pixels.
    const qreal left = rect.x() + qRound((rect.width() - advances.first().x()) / 2);
    const qreal top = rect.y() + qRound((rect.height() - (raw.ascent() + raw.descent())) / 2);
    painter->drawGlyphRun(QPointF(left, top + qRound(raw.ascent())), run);
}

} // namespace

QPixmap pixmap(const QString &name, const QColor &color, int pixelSize, qreal devicePixelRatio) {
    const int side = qCeil(pixelSize * devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    paintIcon(&painter, QRect(0, 0, side, side), name, side);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QPixmap cachedPixmap(const QString &name, const QColor &color, int pixelSize,
                     qreal devicePixelRatio) {
    // Entries stay until the process ends and the table has no lock, so this belongs on the GUI
    // thread.
    static QHash<QString, QPixmap> drawn;
    // The colour goes in with its alpha, so two shades differing only in opacity get separate
    // entries. A key looks like "dns|#ff112233|24|1.5".
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(pixelSize) + QLatin1Char('|') +
                        QString::number(devicePixelRatio);
    auto found = drawn.constFind(key);
    if (found == drawn.cend())
        found = drawn.insert(key, pixmap(name, color, pixelSize, devicePixelRatio));
    return *found;
}

namespace {

// Draws the glyph afresh at whatever size and pixel ratio a button asks for.
class GlyphEngine : public QIconEngine {
public:
    GlyphEngine(const QString &name, const QColor &color)
        : m_name(name)
        , m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        painter->save();
        painter->setPen(color);
        paintIcon(painter, rect, m_name, std::min(rect.width(), rect.height()));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        // A new pixmap's pixels are undefined until filled.
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return result;
    }

    QIconEngine *clone() const override { return new GlyphEngine(m_name, m_color); }

private:
    QString m_name;
    QColor m_color;
};

} // namespace

QIcon icon(const QString &name, const QColor &color) {
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphEngine(name, color));
}

} // namespace Icons

IconLabel::IconLabel(const QString &name, const QColor &color, int pixelSize, QWidget *parent)
    : QLabel(parent)
    , m_name(name)
    , m_color(color)
    , m_pixelSize(pixelSize) {
    setFixedSize(pixelSize, pixelSize);
    setAlignment(Qt::AlignCenter);
    setAccessibleName(QString());
    render();
}

void IconLabel::setIcon(const QString &name, const QColor &color) {
    m_name = name;
    m_color = color;
    render();
}

void IconLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    // The pixmap was drawn for one pixel ratio, and another screen may have a different one.
    if (event->type() == QEvent::ScreenChangeInternal)
        render();
}

void IconLabel::render() {
    setPixmap(Icons::pixmap(m_name, m_color, m_pixelSize, devicePixelRatioF()));
}
