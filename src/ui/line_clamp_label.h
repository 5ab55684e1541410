#pragma once

#include <QLabel>

// A wrapped text cut to a number of lines, the last one ending in an ellipsis when the text
// goes on. The full text stays available for copying and screen readers.
class LineClampLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineClampLabel(int maxLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    int m_maxLines;
    QString m_fullText;
};
