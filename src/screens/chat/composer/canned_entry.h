#pragma once

#include "suggestion_row.h"

#include <QJsonObject>

// One canned response as the agent picks it: a violet lightning bolt, "/" and the short code
// in bold, and below it the content on at most two lines, cut with an ellipsis. Its text is
// the title; screen readers hear the content as its description.
class CannedEntry : public SuggestionRow {
    Q_OBJECT
public:
    // The response's "short_code" and "content"; missing or null values count as "".
    explicit CannedEntry(const QJsonObject &response, QWidget *parent = nullptr);

    QString shortCode() const { return m_shortCode; }
    QString content() const { return m_content; }
    // The content as drawn: at most two lines, the last one cut with "…" when it goes on.
    QStringList shownContentLines() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList contentLinesFor(int width) const;
    int textLeft() const;

    QString m_shortCode;
    QString m_content;
};
