/*
 * Builds a form field by field and answers what was filled in as a map from key to text. Each
 * added field leaves a reader in m_readers, and values() runs them all to build the map. An edit
 * in a field leads to judge(), which sets the confirming button by the caller's test. Fields and
 * test are to be in place before open(), which shows the dialog, waits for it to close and turns
 * its result into a map or nothing.
 */
#include "creation_dialog.h"

#include "theme.h"
#include "ui/form_combo_box.h"
#include "ui/navigator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The stylesheet's padding of a text field plus its border.
constexpr int fieldPadding = 17;

} // namespace

CreationDialog::CreationDialog(const QString &title, const QString &confirmLabel, QWidget *parent)
    : DialogCard(title, parent) {
    // Cancelling closes with an invalid QVariant, which open() tells apart from a map and answers
    // as nothing.
    addClosingAction(tr("Cancelar"), Theme::mutedGrey, QVariant())->setObjectName("cancel");
    m_confirm = addAction(confirmLabel, Theme::primary);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    // The confirming action is the filled button of the stylesheet, not a quiet text one.
    m_confirm->setProperty("buttonStyle", QVariant());
    m_confirm->setStyleSheet(QStringLiteral("padding: 10px 20px;"));
    // A style does not look again at its property rules when a property changes, so the button is
    // polished anew to pick up the cleared buttonStyle.
    m_confirm->style()->unpolish(m_confirm);
    m_confirm->style()->polish(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The map is judged once more at the click, and that same map is the one returned.
        const QVariantMap filled = values();
        if (!m_acceptable || m_acceptable(filled))
            closeWith(filled);
    });
}

void CreationDialog::setAcceptable(std::function<bool(const QVariantMap &)> acceptable) {
    m_acceptable = std::move(acceptable);
    // Judged at once, so required fields that start empty disable the button before the first
    // edit.
    judge();
}

QVariantMap CreationDialog::values() const {
    QVariantMap filled;
    // Readers run in the order the fields were added; with a repeated key the later field wins.
    for (const auto &read : std::as_const(m_readers))
        read(filled);
    return filled;
}

void CreationDialog::judge() {
    m_confirm->setEnabled(!m_acceptable || m_acceptable(values()));
}

void CreationDialog::addField(const QString &label, QWidget *editor) {
    auto *caption = new QLabel(label, this);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));
    Theme::setFontRole(caption, FontRole::Caption);
    caption->setBuddy(editor);
    editor->setAccessibleName(label);
    body()->addWidget(caption);
    body()->addWidget(editor);
    body()->addSpacing(4);
    // Remembers the first field added, which gets the focus in open().
    if (!m_first)
        m_first = editor;
}

QLineEdit *CreationDialog::addLine(const QString &key, const QString &label, const QString &hint,
                                   const QString &prefix) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(key);
    edit->setPlaceholderText(hint);
    // Enter in a one-line field confirms, when the button could (a disabled one ignores it).
    connect(edit, &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
    connect(edit, &QLineEdit::textChanged, this, &CreationDialog::judge);
    // The reader keeps a bare pointer to the editor, which holds because the editor is a child of
    // the dialog that owns the reader.
    m_readers.append([edit, key](QVariantMap &values) { values.insert(key, edit->text()); });
    if (!prefix.isEmpty()) {
        // The fixed text sits inside the field, before where typing starts.
        auto *fixed = new QLabel(prefix, edit);
        fixed->setObjectName(key + QStringLiteral("Prefix"));
        // Clicks on the prefix go through to the field below, which then takes the focus.
        fixed->setAttribute(Qt::WA_TransparentForMouseEvents);
        fixed->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;"
                                            " padding: 0;")
                                 .arg(Theme::mutedGrey.name()));
        Theme::setFontRole(fixed, FontRole::BodyLarge);
        auto *inside = new QHBoxLayout(edit);
        inside->setContentsMargins(fieldPadding, 0, 0, 0);
        inside->addWidget(fixed);
        inside->addStretch();
        // Typed text starts after the prefix: a label 8 pixels wide gives a margin of 10.
        edit->setTextMargins(fixed->sizeHint().width() + 2, 0, 0, 0);
    }
    addField(label, edit);
    return edit;
}

QPlainTextEdit *CreationDialog::addText(const QString &key, const QString &label,
                                        int visibleLines) {
    auto *edit = new QPlainTextEdit(this);
    edit->setObjectName(key);
    // Tab moves on to the next field instead of typing a tab character.
    edit->setTabChangesFocus(true);
    // With a line spacing of 20 pixels, 4 visible lines give 80 + 36 = 116.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * visibleLines + 36);
    connect(edit, &QPlainTextEdit::textChanged, this, &CreationDialog::judge);
    m_readers.append([edit, key](QVariantMap &values) { values.insert(key, edit->toPlainText()); });
    addField(label, edit);
    return edit;
}

QComboBox *CreationDialog::addChoice(const QString &key, const QString &label,
                                     const QList<std::pair<QString, QString>> &choices,
                                     const QString &initialValue) {
    auto *box = new FormComboBox(this);
    box->setObjectName(key);
    for (const auto &[value, text] : choices)
        box->addItem(text, value);
    // findData answers -1 for an unknown value, which max turns into 0, the first choice.
    box->setCurrentIndex(std::max(0, box->findData(initialValue)));
    // The arrow sits inside the rounded field instead of in a framed box of its own.
    box->setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 36px; }"));
    connect(box, &QComboBox::currentIndexChanged, this, &CreationDialog::judge);
    m_readers.append(
        [box, key](QVariantMap &values) { values.insert(key, box->currentData().toString()); });
    addField(label, box);
    return box;
}

QCoro::Task<std::optional<QVariantMap>> CreationDialog::open(Navigator *navigator) {
    auto pending = navigator->showDialog(this);
    if (m_first)
        m_first->setFocus(Qt::PopupFocusReason);
    // The navigator deletes the dialog when it closes: nothing of it is touched after this.
    const QVariant result = co_await pending;
    // Decided by type and not by emptiness, so a confirmed dialog without fields still answers an
    // empty map.
    if (result.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    co_return result.toMap();
}
