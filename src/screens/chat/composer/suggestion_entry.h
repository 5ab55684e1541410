#pragma once

#include "suggestion_row.h"

// A one-line suggestion: a leading emoji or icon, a bold title and a grey note after it (the
// emoji's name, an agent's e-mail).
class SuggestionEntry : public SuggestionRow {
    Q_OBJECT
public:
    // `glyph` is drawn as text (an emoji); when empty, `iconName` from the icon font.
    SuggestionEntry(QString glyph, QString iconName, QString title, QString note,
                    QWidget *parent = nullptr);

    QString glyph() const { return m_glyph; }
    QString note() const { return m_note; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    QString m_iconName;
    QString m_note;
};
