/*
 * Filters canned responses against the composer's text and shows the matches as a scrolling column
 * of clickable entries. Each call of follow rebuilds that column from what candidates returns and
 * ties every entry's click to the chosen signal. The panel's height comes from the entries' own
 * heights at the current width, so a resize measures them again.
 */
#include "canned_panel.h"

#include "canned_entry.h"
#include "models/json_values.h"
#include "theme.h"

#include <QScrollArea>
#include <QVBoxLayout>

CannedPanel::CannedPanel(QWidget *parent)
    : QFrame(parent)
    , m_scroll(new QScrollArea(this))
    , m_body(new QWidget)
    , m_rows(new QVBoxLayout(m_body)) {
    setObjectName(QStringLiteral("cannedPanel"));
    setStyleSheet(QStringLiteral("#cannedPanel { background: %1; border: 1px solid %2;"
                                 " border-radius: 14px; }")
                      .arg(Theme::pageBackground.name(), Theme::borderLavender.name()));
    m_rows->setContentsMargins(0, 4, 0, 4);
    m_rows->setSpacing(0);
    m_body->setObjectName(QStringLiteral("cannedPanelBody"));
    m_body->setStyleSheet(
        QStringLiteral("#cannedPanelBody { background: %1; }").arg(Theme::pageBackground.name()));
    m_scroll->setWidget(m_body);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_scroll);
    hide();
}

QList<QJsonObject> CannedPanel::candidates(const QList<QJsonObject> &canned, const QString &text) {
    if (!text.startsWith(QLatin1Char('/')))
        return {};
    // Both sides are lowered before comparing: "/Oi" gives the query "oi", which matches a short
    // code "OI_1" as well as a content "Depois".
    const QString query = text.mid(1).toLower();
    QList<QJsonObject> found;
    for (const QJsonObject &response : canned) {
        // The limit counts matches, not responses looked at, so the order of the given list
        // decides which ones are dropped.
        if (found.size() == maxShown)
            break;
        const QString shortCode = JsonValues::text(response.value(QStringLiteral("short_code")));
        const QString content = JsonValues::text(response.value(QStringLiteral("content")));
        if (query.isEmpty() || shortCode.toLower().contains(query) ||
            content.toLower().contains(query))
            found.append(response);
    }
    return found;
}

void CannedPanel::follow(const QList<QJsonObject> &canned, const QString &text) {
    const QList<QJsonObject> shown = candidates(canned, text);
    // An entry may be the sender of the press that led here: it goes once that has returned.
    for (CannedEntry *entry : std::as_const(m_entries)) {
        // Deletion waits for the event loop; without hiding, the old entries would stay visible
        // beside the new ones until then.
        entry->hide();
        entry->deleteLater();
    }
    m_entries.clear();
    if (shown.isEmpty()) {
        hide();
        return;
    }
    for (const QJsonObject &response : shown) {
        auto *entry = new CannedEntry(response, m_body);
        // The lambda holds its own copy of the content, so emitting does not read the entry again.
        connect(entry, &CannedEntry::clicked, this,
                [this, content = entry->content()] { emit chosen(content); });
        m_rows->addWidget(entry);
        m_entries.append(entry);
    }
    fitHeight();
    show();
}

void CannedPanel::fitHeight() {
    const QMargins margins = m_rows->contentsMargins();
    // Takes off the layout's 1 px margin on each side: 500 becomes 498. Up to 100 px the width is
    // not taken as real, and 400 serves as an estimate.
    const int width = this->width() > 100 ? this->width() - 2 : 400;
    // The border and the layout's margin around the scroll area, above and below.
    int wanted = margins.top() + margins.bottom() + 4;
    for (const CannedEntry *entry : std::as_const(m_entries))
        wanted += entry->heightForWidth(width);
    // Three entries of 50 px want 4 + 4 + 4 + 150 = 162; five want 262, get 200, and the rest
    // scrolls.
    setFixedHeight(std::min(wanted, maxPanelHeight));
}

void CannedPanel::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    if (!m_entries.isEmpty())
        fitHeight();
}
