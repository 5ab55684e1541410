#pragma once

#include <QAbstractButton>

// A checkable filter chip: a pill filled with the primary colour and white text when selected,
// with soft lavender and deep primary text when not. Its text follows the text scale.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    explicit Chip(const QString &text, QWidget *parent = nullptr);

    // An icon of the icon font before the text, drawn in the text's colour for the state.
    void setIconName(const QString &name);
    QString iconName() const { return m_iconName; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int iconSize() const;

    QString m_iconName;
};
