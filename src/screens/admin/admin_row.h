#pragma once

#include <QAbstractButton>
#include <QColor>

class ElidedLabel;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One row of an administration list: a leading picture, a title (with room for a badge after
// it), a subtitle line below and a trailing control. The row is a button: tapping it anywhere
// but on the trailing control runs its action. The picture and texts let presses through.
class AdminRow : public QAbstractButton {
    Q_OBJECT
public:
    AdminRow(QWidget *leading, const QString &title, QWidget *parent = nullptr);

    QString title() const { return text(); }
    void setTitleWeight(QFont::Weight weight);
    // A small widget right after the title ("pendente").
    void addTitleBadge(QWidget *badge);
    // The subtitle in small type; an empty text leaves an empty line.
    void setSubtitle(const QString &subtitle, const QColor &color = {});
    QString subtitle() const;
    // A widget in place of the subtitle text (icons with counts).
    void setSubtitleWidget(QWidget *widget);
    QWidget *subtitleWidget() const { return m_subtitleWidget; }
    void setTrailing(QWidget *trailing);
    QWidget *trailing() const { return m_trailing; }
    // A row that does nothing when tapped shows no hover and takes no focus.
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }

    // A flat icon button for the trailing end, named for screen readers.
    static QToolButton *iconButton(const QString &iconName, const QColor &color,
                                   const QString &accessibleName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ElidedLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_subtitleWidget = nullptr;
    QWidget *m_trailing = nullptr;
    QHBoxLayout *m_titleLine;
    QVBoxLayout *m_texts;
    QHBoxLayout *m_layout;
    bool m_tappable = true;
};
