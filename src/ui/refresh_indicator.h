#pragma once

#include <QWidget>

class Spinner;

// The pull-to-refresh indicator: a spinner on a white disc with a lavender rim, so that it
// stands out over whatever rows lie beneath it.
class RefreshIndicator : public QWidget {
    Q_OBJECT
public:
    explicit RefreshIndicator(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Spinner *m_spinner;
};
