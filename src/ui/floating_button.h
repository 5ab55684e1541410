#pragma once

#include <QAbstractButton>

// The extended floating action button: an icon and a bold label on the primary colour, pill
// shaped, floating over the bottom-right corner of its host 16 px from the edges and staying
// there when the host resizes.
class FloatingButton : public QAbstractButton {
    Q_OBJECT
public:
    FloatingButton(const QString &iconName, const QString &label, QWidget *host);

    // Room a list leaves at its end so that the button hides none of its rows.
    static constexpr int clearance = 88;
    static constexpr int margin = 16;

    QString iconName() const { return m_iconName; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();

    QString m_iconName;
};
