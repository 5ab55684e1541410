#pragma once

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QObject>
#include <QString>

class QWidget;

// What a piece of text is, so that its size and weight come from one table and follow the
// text scale.
enum class FontRole {
    Body,        // ordinary text, list subtitles
    BodyLarge,   // text fields, list titles
    Caption,     // field labels, section captions, timestamps
    Title,       // headings inside screens, dialogs and sheets
    AppBarTitle, // the centred title of every app bar
    Button,      // filled buttons
};

// The one visual theme: colours by role, font roles scaled by one text scale factor, and the
// application stylesheet generated from both. A change of the text scale re-applies fonts and
// stylesheet to every open window, screen, dialog and sheet at once.
class Theme : public QObject {
    Q_OBJECT
public:
    // --- Colours by role (all opaque unless stated). ---

    // App bars, filled buttons, floating buttons, focused field border, field and menu icons,
    // selection marks, the start of every header gradient.
    static inline const QColor primary{QRgb(0xFF6C5CE7)};
    // The end of the header gradients; text of unselected filter chips and of label chips.
    static inline const QColor deepPrimary{QRgb(0xFF5A4BD1)};
    // Background of contact and agent avatars.
    static inline const QColor softViolet{QRgb(0xFFA78BFA)};
    // Background of every screen.
    static inline const QColor pageBackground{QRgb(0xFFFAF9FE)};
    // Light fills and outlines: card borders, icon tiles, the idle field border, highlighted
    // rows.
    static inline const QColor softLavender{QRgb(0xFFF0EDF5)};
    // Border of enabled input fields.
    static inline const QColor borderLavender{QRgb(0xFFE8E5F0)};
    // Secondary text, field labels, section captions, trailing icons, the "offline" status.
    static inline const QColor mutedGrey{QRgb(0xFF94A3B8)};
    // Dark text on light or yellow backgrounds.
    static inline const QColor darkInk{QRgb(0xFF1E1B2E)};
    // Errors: destructive actions, error texts, failure toasts.
    static inline const QColor danger{QRgb(0xFFE11D48)};
    // Background of error boxes.
    static inline const QColor dangerTint{QRgb(0xFFFFF1F2)};
    // Confirmations and success toasts, the "online" status, resolved conversations.
    static inline const QColor success{QRgb(0xFF00B894)};
    // The "busy" status.
    static inline const QColor busyAmber{QRgb(0xFFF59E0B)};
    // Pending conversations, the private-note switch when on.
    static inline const QColor pendingAmber{QRgb(0xFFCA8A04)};
    // Background of private-note bubbles and of small "pending" badges.
    static inline const QColor noteYellow{QRgb(0xFFFEF9C3)};
    // Background of the private-note banner above the composer.
    static inline const QColor noteTint{QRgb(0xFFFEFCE8)};
    // Text on the note tint and on pending badges.
    static inline const QColor noteBrown{QRgb(0xFF92710A)};
    // Behind the text that find in the conversation matched, and behind the match it is on.
    static inline const QColor foundMark{QRgb(0xFFFDE68A)};
    static inline const QColor foundCurrent{QRgb(0xFFFB923C)};
    // Text and icons on the primary colour and on the header gradient.
    static inline const QColor onPrimary{255, 255, 255};
    // Secondary text and icons on the primary colour and on the header gradient.
    static inline const QColor onPrimaryMuted{255, 255, 255, 178};

    // Primary at the top-left corner of the area to deep primary at its bottom-right corner.
    static QLinearGradient headerGradient(const QRectF &area);
    // A colour as a stylesheet value.
    static QString css(const QColor &color);
    // The colour with its opacity set to alpha (0 to 1).
    static QColor withAlpha(QColor color, qreal alpha);

    // --- Text scale: one process-wide factor, 1.0 until set. ---

    // Tells observers of the text scale (textScaleChanged); painting delegates connect to it
    // to relayout and repaint their views.
    static Theme *instance();
    static qreal textScale();
    // Stores the factor; when it differs from the current one, re-applies the theme to the
    // application (if it was applied) and emits textScaleChanged.
    static void setTextScale(qreal scale);

    // --- Fonts: a role's size in logical pixels times the text scale. ---

    static QFont font(FontRole role);
    static int pixelSize(FontRole role);
    // Gives the widget the font of the role through the stylesheet, so that it follows the
    // text scale without further code.
    static void setFontRole(QWidget *widget, FontRole role);

    // --- The application as a whole. ---

    static QString styleSheet();
    // Installs palette, body font and stylesheet on the application; called once at start-up
    // and again by every change of the text scale.
    static void apply();

signals:
    void textScaleChanged(qreal scale);

private:
    Theme() = default;
};
