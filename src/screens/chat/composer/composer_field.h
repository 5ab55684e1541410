#pragma once

#include <QCoroTask>
#include <QPlainTextEdit>

// The composer's text field: filled, rounded, no border, one to four visible lines that grow
// with the text. Enter asks for a send instead of breaking the line (Shift and Control too);
// Alt+Enter breaks it, and so does Shift+Enter when the agent chose so in the settings. Held
// keys repeat as usual.
class ComposerField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int maxVisibleLines = 4;

    explicit ComposerField(QWidget *parent = nullptr);

    // Lines of text as laid out at the field's width, at least one.
    int lineCount() const;
    // Replaces the whole text and puts the cursor at its end.
    void setTextWithCursorAtEnd(const QString &text);
    bool shiftEnterBreaks() const { return m_shiftEnterBreaks; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Enter (without Alt) was pressed.
    void sendRequested();
    // A paste brought files or a picture (written as a file) instead of text.
    void filesOffered(const QStringList &paths);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyStyle();
    void fitHeight();
    int heightFor(int lines) const;
    QCoro::Task<> readLineBreakSetting();

    bool m_shiftEnterBreaks = false;
};
