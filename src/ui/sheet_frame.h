#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

// The body of a bottom sheet: a grip, a title (none when empty) and rows that scroll once
// they outgrow the room the window gives the sheet. Short lists take just their own height.
class SheetFrame : public QWidget {
    Q_OBJECT
public:
    explicit SheetFrame(const QString &title, QWidget *parent = nullptr);

    // Appends a row below the others.
    void addRow(QWidget *row);
    // The object name of its grip, which a sheet opened as a popover at its button hides.
    static QString gripName() { return QStringLiteral("sheetGrip"); }
    // The layout of the rows, for stretches and spacing between them.
    QVBoxLayout *rowLayout() const { return m_rowLayout; }

private:
    QScrollArea *m_scroll;
    QVBoxLayout *m_rowLayout;
};
