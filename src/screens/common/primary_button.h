#pragma once

#include <QAbstractButton>

#include <functional>

class Spinner;

// The full-width filled button of a form: an icon and a label (on at most two lines), centred.
// While busy it is disabled and shows only a small spinner; without an action it is disabled.
class PrimaryButton : public QAbstractButton {
    Q_OBJECT
public:
    PrimaryButton(const QString &iconName, const QString &label, QWidget *parent = nullptr);

    void setAction(std::function<void()> action);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QString iconName() const { return m_iconName; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static constexpr int verticalPadding = 16;
    static constexpr int horizontalPadding = 24;
    static constexpr int iconGap = 8;

    void refresh();
    int glyphSize() const;
    int textWidth(int width) const;
    QString shownLabel(int width) const;
    int labelHeight(int width) const;

    QString m_iconName;
    std::function<void()> m_action;
    bool m_busy = false;
    Spinner *m_spinner;
};
