#pragma once

#include "ui/sheet_frame.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <optional>

class Navigator;
class PrimaryButton;

// The agents of an account as a checklist, with a save button that counts the ticked ones.
// Members that are not in the agent list have no row but stay ticked, so saving sends them
// back.
class MemberChecklistSheet : public SheetFrame {
    Q_OBJECT
public:
    MemberChecklistSheet(const QString &title, const QList<QJsonObject> &agents,
                         const QList<qint64> &memberIds, QWidget *parent = nullptr);

    // The ticked ids, in the order they were ticked (the current members first).
    const QList<qint64> &ticked() const { return m_ticked; }
    PrimaryButton *saveButton() const { return m_save; }

    // Hands the sheet to the navigator, which owns it from then on. Ends with the ticked ids
    // when saved; nothing when closed any other way.
    QCoro::Task<std::optional<QList<qint64>>> open(Navigator *navigator);

private:
    void setTicked(qint64 id, bool ticked);
    void refreshButton();

    QList<qint64> m_ticked;
    PrimaryButton *m_save;
    QPointer<Navigator> m_navigator;
};
