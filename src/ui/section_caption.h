#pragma once

#include <QLabel>

// A caption over a group of rows ("MEUS SERVIDORES"): small, bold, muted grey, with spaced
// letters.
class SectionCaption : public QLabel {
    Q_OBJECT
public:
    explicit SectionCaption(const QString &text, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void spaceLetters();
};
