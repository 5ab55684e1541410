/*
 * Filters the canned responses by the typed text and shows the matches as rows. Each call to
 * follow builds the rows anew, and a pick comes back as a row number that indexes m_entries, so
 * that list must keep the same order as the rows given to setRows.
 */
#include "canned_panel.h"

#include "canned_entry.h"
#include "models/json_values.h"

CannedPanel::CannedPanel(QWidget *parent)
    : SuggestionPanel(parent) {
    connect(this, &SuggestionPanel::picked, this, [this](int row) {
        if (row >= 0 && row < m_entries.size())
            emit chosen(m_entries[row]->content());
    });
}

QList<QJsonObject> CannedPanel::candidates(const QList<QJsonObject> &canned, const QString &text) {
    if (!text.startsWith(QLatin1Char('/')))
        return {};
    // "/Oi" searches for "oi"; blanks are kept, so "/oi " matches only where a blank follows.
    const QString query = text.mid(1).toLower();
    QList<QJsonObject> found;
    for (const QJsonObject &response : canned) {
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
    m_entries.clear();
    QList<SuggestionRow *> rows;
    for (const QJsonObject &response : candidates(canned, text)) {
        auto *entry = new CannedEntry(response);
        m_entries.append(entry);
        rows.append(entry);
    }
    // With no candidates this passes an empty list.
    setRows(rows);
}
