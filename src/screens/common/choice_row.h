#pragma once

#include <QAbstractButton>

// One pressable line of a choice sheet: a leading picture (an icon on a disc, an avatar) and a
// text. The picture is a child widget that lets every press through to the row.
class ChoiceRow : public QAbstractButton {
    Q_OBJECT
public:
    // Takes the leading widget, which should have a fixed size.
    ChoiceRow(QWidget *leading, const QString &text, QWidget *parent = nullptr);

    // The side of a leading picture, for the rows of one sheet to line up.
    static constexpr int pictureSize = 40;
    // An icon in the primary colour, centred in a picture's space, on a disc of the given
    // colour unless it is invalid.
    static QWidget *iconPicture(const QString &iconName, const QColor &disc = {});

    QWidget *leading() const { return m_leading; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_leading;
};
