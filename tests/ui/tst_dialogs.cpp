/*
 * Opens confirmations, forms and sheet menus on a Navigator, leaves them the way a user would and
 * checks the answer. Each call hands back a task while its overlay is already on top, so a test
 * first inspects the widgets, then closes the overlay, and only then awaits the task. An empty
 * optional means that the user left without answering. At the end the navigator's depth must be 1
 * again, which is the root label pushed by init.
 */
#include "common/await_task.h"
#include "theme.h"
#include "ui/dialogs.h"
#include "ui/navigator.h"
#include "ui/sheet_menu.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// How a dialog or sheet is left.
enum class Closer { Confirm, Cancel, Enter, Escape, ClickOutside };

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void confirmAnswers_data();
    void confirmAnswers();
    void formAnswersTheEnteredTexts_data();
    void formAnswersTheEnteredTexts();
    void sheetMenuAnswersTheChosenIndex_data();
    void sheetMenuAnswersTheChosenIndex();

private:
    // Searches only the top route, by object name, so it must be called while the dialog is still
    // open. It gives null when no such button is there.
    QPushButton *action(const char *name) const {
        return m_navigator->top()->findChild<QPushButton *>(QLatin1String(name));
    }
    void leave(Closer closer);

    QWidget *m_window = nullptr;
    Navigator *m_navigator = nullptr;
};

void TestDialogs::initTestCase() {
    Theme::apply();
}

void TestDialogs::init() {
    m_window = new QWidget;
    auto *layout = new QVBoxLayout(m_window);
    // Without margins the navigator fills the whole 800 by 600 window.
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigator = new Navigator(m_window);
    layout->addWidget(m_navigator);
    m_window->resize(800, 600);
    m_window->show();
    // The tests wait for fields and rows to gain the focus and send keys to the focused widget,
    // which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // This root brings the depth to 1, the figure each test compares with after its overlay has
    // closed.
    m_navigator->push(new QLabel(QStringLiteral("raiz")));
}

void TestDialogs::cleanup() {
    delete m_window;
    // Widgets closed with deleteLater are destroyed now, so that none lives on into the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes the top overlay in the chosen way. Enter and Escape go to whichever widget has the focus,
// so the caller must see to it that the focus is where the key should act.
void TestDialogs::leave(Closer closer) {
    QWidget *top = m_navigator->top();
    switch (closer) {
    case Closer::Confirm:
        QTest::mouseClick(action("confirm"), Qt::LeftButton);
        break;
    case Closer::Cancel:
        QTest::mouseClick(action("cancel"), Qt::LeftButton);
        break;
    case Closer::Enter:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Closer::Escape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case Closer::ClickOutside:
        // The click goes to the widget that holds the content, five pixels from its corner, and so
        // lands beside the content rather than on it.
        QTest::mouseClick(top->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        break;
    }
}

void TestDialogs::confirmAnswers_data() {
    QTest::addColumn<bool>("destructive");
    QTest::addColumn<Closer>("closer");
    // There are three outcomes: true for confirming, false for the cancel button, and no value for
    // Escape or a click outside. Cancelling is an answer here, dismissing is not.
    QTest::addColumn<std::optional<bool>>("expected");
    QTest::newRow("confirm a removal") << true << Closer::Confirm << std::optional(true);
    QTest::newRow("confirm") << false << Closer::Confirm << std::optional(true);
    QTest::newRow("cancel") << true << Closer::Cancel << std::optional(false);
    QTest::newRow("Escape") << false << Closer::Escape << std::optional<bool>();
    QTest::newRow("click outside") << true << Closer::ClickOutside << std::optional<bool>();
}

void TestDialogs::confirmAnswers() {
    QFETCH(bool, destructive);
    QFETCH(Closer, closer);
    QFETCH(std::optional<bool>, expected);

    const QString title = QStringLiteral("Remover servidor");
    const QString text = QStringLiteral("Deseja remover este servidor?");
    const QString cancel = QStringLiteral("Cancelar");
    const QString confirm = QStringLiteral("Remover");
    // The task is kept and awaited only after the dialog has been closed; awaiting it here would
    // wait for an answer that nobody gives.
    auto answer = Dialogs::confirm(m_navigator, title, text, cancel, confirm, destructive);

    QWidget *dialog = m_navigator->top();
    QVERIFY(dialog->isVisible());
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    const auto shows = [&labels](const QString &wanted) {
        return std::any_of(labels.begin(), labels.end(),
                           [&wanted](const QLabel *label) { return label->text() == wanted; });
    };
    QVERIFY(shows(title));
    QVERIFY(shows(text));
    QCOMPARE(action("cancel")->text(), cancel);
    QCOMPARE(action("confirm")->text(), confirm);
    // Polishing applies the style to the button at once, so that the palette read next holds its
    // final colours.
    action("confirm")->ensurePolished();
    QCOMPARE(action("confirm")->palette().color(QPalette::ButtonText),
             destructive ? Theme::danger : Theme::primary);
    // Both are quiet text actions, not filled buttons.
    QCOMPARE(action("confirm")->property("buttonStyle").toString(), QStringLiteral("text"));
    QCOMPARE(action("cancel")->property("buttonStyle").toString(), QStringLiteral("text"));

    leave(closer);
    // The task can be awaited only once, so it is moved in.
    QCOMPARE(TestAwait::await(std::move(answer)), expected);
    QCOMPARE(m_navigator->depth(), 1);
}

void TestDialogs::formAnswersTheEnteredTexts_data() {
    QTest::addColumn<Closer>("closer");
    // Says whether a map of texts is expected. Unlike the yes or no question, a form gives no
    // value for its cancel button either.
    QTest::addColumn<bool>("answers");
    QTest::newRow("confirm action") << Closer::Confirm << true;
    QTest::newRow("Enter in a one-line field") << Closer::Enter << true;
    QTest::newRow("cancel") << Closer::Cancel << false;
    QTest::newRow("Escape") << Closer::Escape << false;
    QTest::newRow("click outside") << Closer::ClickOutside << false;
}

void TestDialogs::formAnswersTheEnteredTexts() {
    QFETCH(Closer, closer);
    QFETCH(bool, answers);

    const QString title = QStringLiteral("Novo time");
    // The first string of a field is both the object name its editor is found by and its key in
    // the answer. The closing true asks for a many-line editor.
    const QList<FormField> fields{
        {QStringLiteral("name"), QStringLiteral("Nome"), QStringLiteral("Ex.: Suporte")},
        {QStringLiteral("description"), QStringLiteral("Descrição"), QString(), true},
    };
    const QString cancel = QStringLiteral("Cancelar");
    const QString create = QStringLiteral("Criar");
    auto answer = Dialogs::form(m_navigator, title, fields, cancel, create);

    QWidget *dialog = m_navigator->top();
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("name"));
    auto *description = dialog->findChild<QPlainTextEdit *>(QStringLiteral("description"));
    // The lookups name the editor class as well, so a field built with the wrong kind of editor
    // would also come back null.
    QVERIFY(name && description);
    QCOMPARE(name->placeholderText(), QStringLiteral("Ex.: Suporte"));
    // Each field is named by its label, for the eye and for screen readers.
    for (QWidget *field : {static_cast<QWidget *>(name), static_cast<QWidget *>(description)}) {
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [field](const QLabel *label) { return label->buddy() == field; }));
    }
    // The first field must take the focus by itself, which may need some turns of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), 20000);

    // Texts come back as typed, surrounding spaces and line breaks included.
    QTest::keyClicks(name, QStringLiteral(" Suporte "));
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("linha 1"));
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, QStringLiteral("linha 2"));
    // Enter in the many-line field breaks the line and leaves the dialog open.
    QCOMPARE(m_navigator->top(), dialog);
    // Closer::Enter presses Return in the focused widget. In the description that would only add
    // another line, so the focus returns to the one-line field.
    name->setFocus();

    leave(closer);
    const std::optional<QVariantMap> result = TestAwait::await(std::move(answer));
    QCOMPARE(m_navigator->depth(), 1);
    // Leaving without an answer must give an empty optional, not a map with empty texts.
    if (!answers) {
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    // The spaces around the name survive, and the Return typed between the two lines comes back as
    // a line feed.
    const QVariantMap expected{{QStringLiteral("name"), QStringLiteral(" Suporte ")},
                               {QStringLiteral("description"), QStringLiteral("linha 1\nlinha 2")}};
    QCOMPARE(*result, expected);
}

void TestDialogs::sheetMenuAnswersTheChosenIndex_data() {
    // A row to click (or press with Space), or -1 to leave the sheet by `closer`.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<Closer>("closer");
    QTest::addColumn<std::optional<int>>("expected");
    // A row of 0 or more is clicked or pressed directly, so the closer in these entries is never
    // used.
    QTest::newRow("first row") << 0 << false << Closer::Confirm << std::optional(0);
    QTest::newRow("last row") << 2 << false << Closer::Confirm << std::optional(2);
    // Picking the option that is already current still answers its index, 1, and is not taken as
    // leaving without a choice.
    QTest::newRow("Space on the current choice")
        << 1 << true << Closer::Confirm << std::optional(1);
    QTest::newRow("Escape") << -1 << false << Closer::Escape << std::optional<int>();
    QTest::newRow("click outside") << -1 << false << Closer::ClickOutside << std::optional<int>();
}

void TestDialogs::sheetMenuAnswersTheChosenIndex() {
    QFETCH(int, row);
    QFETCH(bool, keyboard);
    QFETCH(Closer, closer);
    QFETCH(std::optional<int>, expected);

    const QString title = QStringLiteral("Status");
    // The true in the second option marks it as the current choice; the third has no colour of its
    // own.
    const QList<SheetOption> options{
        {QStringLiteral("check_circle"), QStringLiteral("Resolver"), Theme::success},
        {QStringLiteral("schedule"), QStringLiteral("Pendente"), Theme::pendingAmber, true},
        {QStringLiteral("snooze"), QStringLiteral("Adiar")},
    };
    auto answer = SheetMenu::choose(m_navigator, title, options);

    QWidget *sheet = m_navigator->top();
    QVERIFY(sheet->isVisible());
    QList<QAbstractButton *> rows = sheet->findChildren<QAbstractButton *>();
    // The option rows are the only buttons in the sheet, so the count must match the options.
    QCOMPARE(rows.size(), 3);
    // findChildren follows the object tree, not the screen, so the rows are sorted from top to
    // bottom. Mapping to the window puts their heights in one coordinate system, and rows[i] then
    // stands for options[i].
    std::sort(rows.begin(), rows.end(), [](const QAbstractButton *a, const QAbstractButton *b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i]->text(), options[i].text);
        // The current choice is marked, and told to screen readers as checked.
        QCOMPARE(rows[i]->isChecked(), options[i].selected);
        QVERIFY(rows[i]->isVisible());
    }
    // The keyboard starts on the current choice.
    QTRY_VERIFY_WITH_TIMEOUT(rows[1]->hasFocus(), 20000);

    if (row < 0)
        leave(closer);
    else if (keyboard)
        QTest::keyClick(rows[row], Qt::Key_Space);
    else
        QTest::mouseClick(rows[row], Qt::LeftButton);
    QCOMPARE(TestAwait::await(std::move(answer)), expected);
    // Picking a row must close the sheet as well as answer.
    QCOMPARE(m_navigator->depth(), 1);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
