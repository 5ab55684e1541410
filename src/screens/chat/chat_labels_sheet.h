#pragma once

#include "ui/sheet_frame.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <optional>

class Navigator;
class PrimaryButton;

// The conversation's labels as a checklist of the account's labels with a save button that
// counts the ticked ones. Labels the conversation carries that the account no longer lists
// have no row but stay chosen, so saving sends them back unchanged.
class ChatLabelsSheet : public SheetFrame {
    Q_OBJECT
public:
    // `colours`: the colour text of each label, by title; a label without one shows in the
    // app's colours.
    ChatLabelsSheet(const QStringList &accountLabels, const QStringList &conversationLabels,
                    const QHash<QString, QString> &colours = {}, QWidget *parent = nullptr);

    // The chosen titles, in the order they were chosen.
    QStringList chosen() const { return m_chosen; }

    // Hands the sheet to the navigator, which owns it from then on. Ends with the chosen
    // titles when saved; nothing when dismissed.
    QCoro::Task<std::optional<QStringList>> open(Navigator *navigator);

private:
    void setChosen(const QString &title, bool chosen);
    void refreshButton();

    QStringList m_chosen;
    PrimaryButton *m_save;
    QPointer<Navigator> m_navigator;
};
