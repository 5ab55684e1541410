/*
 * Seeds m_ticked from the members and then gives each agent a row whose box is read from that
 * list. A toggled row goes through setTicked(), which edits the list and recounts the button.
 * Saving pops the sheet with the list as its result, which open() is awaiting, so the button does
 * nothing until open() has stored the navigator.
 */
#include "member_checklist_sheet.h"

#include "admin_json.h"
#include "screens/common/chat_choice_row.h"
#include "screens/common/primary_button.h"
#include "theme.h"
#include "ui/avatar.h"
#include "ui/navigator.h"

#include <QVBoxLayout>

namespace {

constexpr qreal maxHeight = 0.7;

} // namespace

MemberChecklistSheet::MemberChecklistSheet(const QString &title, const QList<QJsonObject> &agents,
                                           const QList<qint64> &memberIds, QWidget *parent)
    : SheetFrame(title, parent)
    , m_save(new PrimaryButton(QStringLiteral("save"), QString())) {
    // Repeated ids collapse into one, so the button counts distinct agents: members 4, 7, 4 become
    // 4, 7 and count as 2.
    for (const qint64 id : memberIds)
        if (!m_ticked.contains(id))
            m_ticked.append(id);

    for (const QJsonObject &agent : agents) {
        const qint64 id = AdminJson::id(agent);
        const QString name = AdminJson::text(agent, "name");
        auto *avatar = new Avatar(ChoiceRow::pictureSize);
        avatar->setName(name);
        auto *row = new ChatChoiceRow(avatar, name);
        row->setSubtitle(AdminJson::text(agent, "email"), Theme::mutedGrey);
        row->setTrailing(ChatChoiceRow::Trailing::CheckBox);
        row->setChecked(m_ticked.contains(id));
        connect(row, &ChatChoiceRow::toggled, this,
                [this, id](bool checked) { setTicked(id, checked); });
        addRow(row);
    }

    // The button stays below the list, in sight however long the list is.
    auto *buttonRow = new QWidget(this);
    auto *buttonLayout = new QVBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(24, 12, 24, 0);
    buttonLayout->addWidget(m_save);
    static_cast<QVBoxLayout *>(layout())->addWidget(buttonRow);
    m_save->setAction([this] {
        // Pops only while this sheet is on top; otherwise a press would close whatever lies above
        // it.
        if (m_navigator && m_navigator->top() == this)
            m_navigator->pop(QVariant::fromValue(m_ticked));
    });
    refreshButton();
}

void MemberChecklistSheet::setTicked(qint64 id, bool ticked) {
    // Ticking again moves an agent to the end: with 4, 7, unticking and reticking 4 leaves 7, 4.
    if (ticked && !m_ticked.contains(id))
        m_ticked.append(id);
    else if (!ticked)
        m_ticked.removeAll(id);
    refreshButton();
}

void MemberChecklistSheet::refreshButton() {
    // Members without a row are counted too, so the number can exceed the boxes seen ticked.
    const QString label = tr("Salvar (%1 agentes)").arg(m_ticked.size());
    m_save->setText(label);
    m_save->setAccessibleName(label);
    m_save->updateGeometry();
}

QCoro::Task<std::optional<QList<qint64>>> MemberChecklistSheet::open(Navigator *navigator) {
    m_navigator = navigator;
    auto pending = navigator->showSheet(this, maxHeight);
    // The navigator deletes the sheet when it closes: nothing of it is touched after this.
    const QVariant result = co_await pending;
    // The type tells a save from a dismissal: saving with no box ticked still returns a list, an
    // empty one, and not nullopt.
    if (result.metaType() != QMetaType::fromType<QList<qint64>>())
        co_return std::nullopt;
    co_return result.value<QList<qint64>>();
}
