/*
 * Turns one table of font roles and one process-wide scale factor into pixel sizes, fonts and the
 * application stylesheet, and adds a palette from the theme colours. Sizes flow from spec()
 * through pixelSize() into font() and fontRules(), while styleSheet() scales its own literal sizes
 * by the same factor. setTextScale() stores the factor, repeats apply() if that has already run,
 * and then emits textScaleChanged. The factor and the applied flag are plain globals without a
 * lock, so these calls belong on the GUI thread.
 */
#include "theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include <utility>

namespace {

struct FontSpec {
    const char *name; // value of the widget property "fontRole" in the stylesheet
    qreal size;       // logical pixels at text scale 1.0
    // QFont weights run on the 100 to 900 scale of CSS in Qt 6, so one number serves both font()
    // and the font-weight rule.
    int weight;
};

FontSpec spec(FontRole role) {
    switch (role) {
    case FontRole::Body:
        return {"body", 14, QFont::Normal};
    case FontRole::BodyLarge:
        return {"bodyLarge", 16, QFont::Normal};
    case FontRole::Caption:
        return {"caption", 12, QFont::Normal};
    case FontRole::Title:
        return {"title", 18, QFont::Bold};
    case FontRole::AppBarTitle:
        return {"appBarTitle", 19, QFont::Bold};
    case FontRole::Button:
        return {"button", 16, QFont::Bold};
    }
    // Reached only by a value outside the enum, which then looks like body text.
    return {"body", 14, QFont::Normal};
}

// fontRules() writes rules for these roles alone: a role added to the enum but not here would get
// no size from setFontRole(), though font() would still work.
constexpr FontRole allRoles[] = {FontRole::Body,  FontRole::BodyLarge,   FontRole::Caption,
                                 FontRole::Title, FontRole::AppBarTitle, FontRole::Button};

qreal g_textScale = 1.0;
// Set by the first apply() that finds a QApplication. Until then setTextScale() only stores the
// factor and emits the signal.
bool g_applied = false;

QString fontRules() {
    QString rules;
    for (const FontRole role : allRoles) {
        const FontSpec s = spec(role);
        // At scale 1.25 the title role gives 18 * 1.25 = 22.5, rounded to 23: *[fontRole="title"]
        // { font-size: 23px; font-weight: 700; }.
        rules += QStringLiteral("*[fontRole=\"%1\"] { font-size: %2px; font-weight: %3; }\n")
                     .arg(QLatin1String(s.name))
                     .arg(Theme::pixelSize(role))
                     .arg(s.weight);
    }
    return rules;
}

QPalette palette() {
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, Theme::pageBackground}, {QPalette::WindowText, Theme::darkInk},
        {QPalette::Base, QColor(Qt::white)},       {QPalette::AlternateBase, Theme::softLavender},
        {QPalette::Text, Theme::darkInk},          {QPalette::PlaceholderText, Theme::mutedGrey},
        {QPalette::Button, Theme::primary},        {QPalette::ButtonText, Theme::onPrimary},
        {QPalette::Highlight, Theme::primary},     {QPalette::HighlightedText, Theme::onPrimary},
        {QPalette::Link, Theme::primary},          {QPalette::ToolTipBase, Theme::darkInk},
        {QPalette::ToolTipText, Theme::onPrimary},
    };
    // Starting from the current palette keeps the roles not listed above. setColor() without a
    // group sets active, inactive and disabled alike.
    QPalette p = QApplication::palette();
    for (const auto &[role, color] : roles)
        p.setColor(role, color);
    return p;
}

} // namespace

QLinearGradient Theme::headerGradient(const QRectF &area) {
    // The end points are the area's own corners in the painter's coordinates, so a gradient made
    // for one size does not fit another.
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, primary);
    gradient.setColorAt(1, deepPrimary);
    return gradient;
}

Theme *Theme::instance() {
    // Built on the first call and owned by the function: callers must not delete it.
    static Theme theme;
    return &theme;
}

qreal Theme::textScale() {
    return g_textScale;
}

void Theme::setTextScale(qreal scale) {
    // The comparison is relative, so rounding noise in a factor does not restyle the whole
    // application.
    if (qFuzzyCompare(scale, g_textScale))
        return;
    g_textScale = scale;
    // The new factor must be stored by now, because apply() reads it. The signal comes last, so
    // slots already find the new fonts and stylesheet in place.
    if (g_applied)
        apply();
    emit instance()->textScaleChanged(scale);
}

int Theme::pixelSize(FontRole role) {
    // QFont refuses a pixel size of zero or less, hence the floor of 1. Caption at 0.9 gives 10.8,
    // so 11; at 0.01 it gives 0.12, which rounds to 0 and becomes 1.
    return std::max(1, qRound(spec(role).size * g_textScale));
}

QFont Theme::font(FontRole role) {
    // The family comes from the application font. Its size is overwritten, not multiplied, so
    // repeated calls to apply() do not compound the scale.
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize(role));
    font.setWeight(QFont::Weight(spec(role).weight));
    return font;
}

void Theme::setFontRole(QWidget *widget, FontRole role) {
    // Only the role's name is kept on the widget, and it must equal the one in the selectors of
    // fontRules(). The size stays in the stylesheet, which apply() replaces.
    widget->setProperty("fontRole", QLatin1String(spec(role).name));
    // Property selectors are matched when a widget is polished.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QString Theme::styleSheet() {
    // Only font sizes go through this; paddings, radii and borders keep their pixels at every
    // scale.
    const auto px = [](qreal size) { return QString::number(qRound(size * g_textScale)); };
    // An attribute selector outweighs a plain type selector, so a widget's font role beats the
    // font-size of the QPushButton rule below even though it comes earlier.
    QString sheet = fontRules();
    sheet += QStringLiteral(
                 // Filled buttons; "text" buttons are the quiet ones of dialogs and sheets.
                 "QPushButton { background: %1; color: %2; border: none; border-radius: 14px;"
                 " padding: 16px 24px; font-size: %3px; font-weight: 700; }\n"
                 "QPushButton:hover { background: %4; }\n"
                 "QPushButton:disabled { background: %5; color: %6; }\n"
                 "QPushButton[buttonStyle=\"text\"] { background: transparent; color: %1;"
                 " padding: 8px 12px; }\n"
                 "QPushButton[buttonStyle=\"text\"]:hover { background: %5; }\n")
                 .arg(css(primary), css(onPrimary), px(16), css(deepPrimary), css(softLavender),
                      css(mutedGrey));
    // Markers are filled by number, not by order of appearance: %5 is the fifth argument, px(16).
    // Border plus padding is 17 pixels in both states, 1 + 16 idle and 2 + 15 focused, so change
    // them together.
    sheet += QStringLiteral(
                 // Text fields: filled white, rounded, thicker primary border when focused (one
                 // pixel less padding then, so the text does not move).
                 "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDateTimeEdit {"
                 " background: white; color: %1; border: 1px solid %2; border-radius: 14px;"
                 " padding: 16px; font-size: %5px; }\n"
                 "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus,"
                 " QSpinBox:focus, QDateTimeEdit:focus { border: 2px solid %3; padding: 15px; }\n"
                 "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled,"
                 " QComboBox:disabled { border-color: %4; color: %6; }\n")
                 .arg(css(darkInk), css(borderLavender), css(primary), css(softLavender), px(16),
                      css(mutedGrey));
    // These selectors read dynamic properties. One changed after the widget was polished needs the
    // unpolish and polish of setFontRole() to take effect.
    sheet += QStringLiteral(
                 // Cards and the surfaces of overlay routes: white, flat, rounded.
                 "QFrame[card=\"true\"] { background: white; border: 1px solid %1;"
                 " border-radius: 16px; }\n"
                 "*[routeKind=\"dialog\"] { background: white; border-radius: 28px; }\n"
                 "*[routeKind=\"sheet\"] { background: white; border-top-left-radius: 22px;"
                 " border-top-right-radius: 22px; }\n"
                 "*[routeKind=\"popover\"] { background: white; border: 1px solid %3;"
                 " border-radius: 12px; }\n"
                 "*[routeKind=\"drawer\"] { background: white; }\n"
                 "*[routeKind=\"screen\"] { background: %2; }\n")
                 .arg(css(softLavender), css(pageBackground), css(borderLavender));
    // AppBar is matched by its class name, so renaming the class would silently drop these rules.
    // A button is at least 24 + 2 * 8 = 40 pixels wide and high, which makes the radius of 20 a
    // circle.
    sheet += QStringLiteral(
                 // App bars paint their own background; their content is white.
                 "AppBar QLabel { color: %1; }\n"
                 "AppBar QToolButton { color: %1; background: transparent; border: none;"
                 " border-radius: 20px; padding: 8px; min-width: 24px; min-height: 24px;"
                 " font-size: %3px; }\n"
                 "AppBar QToolButton:hover, AppBar QToolButton:focus { background: %2; }\n")
                 .arg(css(onPrimary), css(QColor(255, 255, 255, 40)), px(22));
    return sheet;
}

void Theme::apply() {
    // Null without an application or with one that has no widgets; nothing is applied then and
    // g_applied keeps its value.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    g_applied = true;
    QApplication::setPalette(palette());
    QApplication::setFont(font(FontRole::Body));
    // Last, because a new stylesheet polishes the widgets again and should find the palette and
    // font already set.
    app->setStyleSheet(styleSheet());
}

QString Theme::css(const QColor &color) {
    // name() gives #rrggbb and would lose the opacity, so translucent colours take the other form,
    // with alpha from 0 to 255: white at 40 becomes rgba(255, 255, 255, 40).
    return color.alpha() == 255 ? color.name()
                                : QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(color.red())
                                      .arg(color.green())
                                      .arg(color.blue())
                                      .arg(color.alpha());
}

QColor Theme::withAlpha(QColor color, qreal alpha) {
    // Works on the by-value copy, so the shared colour constants stay as they are.
    color.setAlphaF(alpha);
    return color;
}
