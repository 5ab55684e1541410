#pragma once

#include "choice_row.h"

#include <QColor>
#include <QVariant>

// A choice row of the chat's sheets: a leading picture, a title with an optional coloured
// subtitle below it, and at the end a chevron (the choice opens another sheet) or a check box
// (the row is checkable).
class ChatChoiceRow : public ChoiceRow {
    Q_OBJECT
public:
    enum class Trailing { None, Chevron, CheckBox };

    ChatChoiceRow(QWidget *leading, const QString &title, QWidget *parent = nullptr);

    void setSubtitle(const QString &subtitle, const QColor &color);
    QString subtitle() const { return m_subtitle; }
    QColor subtitleColor() const { return m_subtitleColor; }
    void setTitleSemiBold(bool semiBold);
    // A check box makes the row checkable.
    void setTrailing(Trailing trailing);
    Trailing trailing() const { return m_trailing; }

    // An icon in `iconColor` centred on a disc of `discColor`, a picture's size.
    static QWidget *iconOnDisc(const QString &iconName, const QColor &iconColor,
                               const QColor &discColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    int trailingWidth() const;

    QString m_subtitle;
    QColor m_subtitleColor;
    bool m_semiBold = false;
    Trailing m_trailing = Trailing::None;
};

class ChoiceSheet;
class Navigator;

// Appends the row to the sheet; pressing it closes the sheet, while it is the navigator's top
// route, with the value.
void addChatChoice(ChoiceSheet *sheet, Navigator *navigator, ChatChoiceRow *row,
                   const QVariant &value);
