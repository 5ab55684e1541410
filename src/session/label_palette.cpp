/*
 * Maps label titles to colour text for lookup by colourOf(). readOnce() starts the single request,
 * read() awaits it and hands the answer to take(), which signals only a real difference.
 */
#include "label_palette.h"

#include "models/json_values.h"
#include "services/chatwoot_api.h"

LabelPalette::LabelPalette(ChatwootApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api) {}

QString LabelPalette::colourOf(const QString &title) const {
    return m_colours.value(title);
}

void LabelPalette::readOnce() {
    if (m_asked || !m_api)
        return;
    // Set before the request starts, so calls made while it is on its way do not start another.
    m_asked = true;
    read();
}

void LabelPalette::take(const QList<QJsonObject> &labels) {
    // Built afresh, so labels the server no longer lists disappear; untitled ones are skipped.
    QHash<QString, QString> colours;
    for (const QJsonObject &label : labels) {
        const QString title = JsonValues::textOr(label.value(QLatin1String("title")), QString());
        if (!title.isEmpty())
            colours.insert(title, JsonValues::textOr(label.value(QLatin1String("color")), {}));
    }
    if (colours == m_colours)
        return;
    m_colours = colours;
    emit changed();
}

QCoro::Task<> LabelPalette::read() {
    QPointer<LabelPalette> self(this);
    try {
        auto listing = m_api->labelsFull();
        const QList<QJsonObject> labels = co_await listing;
        if (self)
            take(labels);
    } catch (const std::exception &) {
        // Labels show in the app's own colours until a later ask reads them.
        if (self)
            m_asked = false;
    }
}
