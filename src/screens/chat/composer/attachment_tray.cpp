/*
 * Shows the files waiting to be sent as a scrolling strip of chips, with a notice below for those
 * refused. m_chips is the one record of what is staged: paths() reads it, and stage(), remove()
 * and clear() change it, call refresh() to bring visibility and height in line, and then emit
 * changed().
 */
#include "attachment_tray.h"

#include "pasted_images.h"
#include "services/chatwoot_api.h"
#include "staged_file_chip.h"
#include "theme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

AttachmentTray::AttachmentTray(QWidget *parent)
    : QWidget(parent)
    , m_notice(new QLabel(this))
    , m_scroll(new QScrollArea(this))
    , m_row(nullptr) {
    setObjectName(QStringLiteral("attachmentTray"));
    setAccessibleName(tr("Anexos a enviar"));
    m_notice->setObjectName(QStringLiteral("attachmentTrayNotice"));
    m_notice->setWordWrap(true);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::danger.name()));
    m_notice->hide();

    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("attachmentTrayStrip"));
    strip->setStyleSheet(QStringLiteral("#attachmentTrayStrip { background: transparent; }"));
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    // The stretch stays last and keeps the chips to the left, which is why stage() inserts at
    // count() - 1: with two chips the row counts 3 items and the next chip goes in at 2.
    m_row->addStretch();
    m_scroll->setWidget(strip);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_scroll);
    layout->addWidget(m_notice);
    hide();
}

// Gives the reason a file cannot be attached, or an empty text when it can. Folders are tested
// first because they would also fail the isFile() test, which covers missing paths as well. A file
// of exactly the maximum size is accepted.
QString AttachmentTray::refusalOf(const QString &path) {
    const QFileInfo file(path);
    if (file.isDir())
        return tr("«%1» é uma pasta: anexe os arquivos dela, não a pasta.").arg(file.fileName());
    if (!file.isFile() || !file.isReadable())
        return tr("Não foi possível ler «%1».").arg(file.fileName());
    if (file.size() > ChatwootApi::maxAttachmentBytes)
        return tr("«%1» passa de %2 MB, o limite de anexos do servidor.")
            .arg(file.fileName())
            .arg(ChatwootApi::maxAttachmentBytes / (1024 * 1024));
    return {};
}

void AttachmentTray::stage(const QStringList &paths) {
    QStringList refusals;
    const QStringList staged = this->paths();
    for (const QString &path : paths) {
        // The absolute path identifies a file from here on, so another spelling of a path already
        // staged is skipped without a notice.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (staged.contains(absolute))
            continue;
        const QString refusal = refusalOf(absolute);
        if (!refusal.isEmpty()) {
            refusals.append(refusal);
            continue;
        }
        auto *chip = new StagedFileChip(absolute, m_scroll->widget());
        connect(chip, &StagedFileChip::removeRequested, this,
                [this, absolute] { remove(absolute); });
        m_row->insertWidget(m_row->count() - 1, chip);
        m_chips.append(chip);
    }
    // Replaces the earlier notice, so a call with no refusals also clears an old one.
    m_notice->setText(refusals.join(QLatin1Char('\n')));
    refresh();
    emit changed();
}

// Does not emit changed(), because the staged files stay as they were.
void AttachmentTray::refuse(const QString &text) {
    m_notice->setText(text);
    refresh();
}

// Matches the path exactly, so it expects the absolute form that paths() returns; an unknown path
// changes nothing.
void AttachmentTray::remove(const QString &path) {
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        if (m_chips.at(i)->path() != path)
            continue;
        // Deleted later: the click that asked for it is still being delivered to its button.
        m_chips.takeAt(i)->deleteLater();
        // A picture pasted and taken out again is nowhere else.
        PastedImages::discard(path);
        m_notice->clear();
        refresh();
        emit changed();
        return;
    }
}

void AttachmentTray::clear() {
    // The list is emptied before the chips are scheduled for deletion, so refresh() and paths() no
    // longer see them. Unlike remove(), this does not call PastedImages::discard().
    for (StagedFileChip *chip : std::exchange(m_chips, {}))
        chip->deleteLater();
    m_notice->clear();
    refresh();
    emit changed();
}

QStringList AttachmentTray::paths() const {
    QStringList list;
    for (const StagedFileChip *chip : m_chips)
        list.append(chip->path());
    return list;
}

QString AttachmentTray::notice() const {
    return m_notice->text();
}

void AttachmentTray::refresh() {
    // A child added to a parent that is already visible stays hidden until it is shown.
    for (StagedFileChip *chip : m_chips)
        chip->show();
    m_scroll->setVisible(!m_chips.isEmpty());
    if (!m_chips.isEmpty()) {
        // Room for the scroll bar is always reserved, so its appearance does not cover the chips:
        // a chip 48 high and a bar of 14 give a strip of 62.
        const int scrollBar = m_scroll->horizontalScrollBar()->sizeHint().height();
        m_scroll->setFixedHeight(m_chips.first()->sizeHint().height() + scrollBar);
    }
    m_notice->setVisible(!m_notice->text().isEmpty());
    // A notice alone is enough to keep the tray open, so a refusal can be read with nothing
    // staged.
    setVisible(!m_chips.isEmpty() || !m_notice->text().isEmpty());
}
