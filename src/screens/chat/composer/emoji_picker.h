#pragma once

#include <QFrame>
#include <QStringList>

class EmojiGridModel;
class QLineEdit;
class QListView;

// A searchable grid of every emoji, the ones used last first, that pops up over the composer's
// emoji button. Typing filters by Portuguese (or English) names and keywords; a click, or Enter
// (the first match from the search field), takes one and closes the picker.
class EmojiPicker : public QFrame {
    Q_OBJECT
public:
    explicit EmojiPicker(QWidget *parent = nullptr);

    // Opens above `anchor`, its search field focused.
    void popUpAbove(QWidget *anchor);

    QLineEdit *searchField() const { return m_search; }
    QListView *grid() const { return m_grid; }
    // The emoji shown now, in order.
    QStringList shown() const;

signals:
    void chosen(const QString &glyph);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void take(int row);

    QLineEdit *m_search;
    QListView *m_grid;
    EmojiGridModel *m_model;
    bool m_taken = false;
};
