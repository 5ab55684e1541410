/*
 * Checks that a change of text scale reaches widgets that are already on screen. A page pushed on
 * a Navigator, its app bar title and an open dialog are measured, the scale goes from 1.0 to 1.5,
 * and the same widgets are measured again. The theme is shared by the whole process, so it is
 * applied once at the start and set back to 1.0 after each test.
 */
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/navigator.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(); }
    void cleanup() { Theme::setTextScale(1.0); }

    void textScaleRescalesOpenScreensAndDialogsAtOnce();
};

void TestTheme::textScaleRescalesOpenScreensAndDialogsAtOnce() {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *navigator = new Navigator(&window);
    layout->addWidget(navigator);
    window.resize(800, 600);
    window.show();

    auto *screen = new QWidget;
    auto *screenLayout = new QVBoxLayout(screen);
    auto *bar = new AppBar(QStringLiteral("Conversas"));
    auto *body = new QLabel(QStringLiteral("Nenhuma conversa"));
    screenLayout->addWidget(bar);
    screenLayout->addWidget(body);
    navigator->push(screen);
    auto *dialog = new QLabel(QStringLiteral("Excluir?"));
    navigator->showDialog(dialog);
    // Found by object name, so the test depends on that name; a null result stops the test at the
    // next line.
    QWidget *title = bar->findChild<QLabel *>(QStringLiteral("appBarTitle"));
    QVERIFY(title);

    QCOMPARE(body->font().pixelSize(), 14);
    QCOMPARE(dialog->font().pixelSize(), 14);
    QCOMPARE(title->font().pixelSize(), 19);
    QVERIFY(title->font().bold());

    QSignalSpy changed(Theme::instance(), &Theme::textScaleChanged);
    Theme::setTextScale(1.5);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toReal(), 1.5);

    QCOMPARE(body->font().pixelSize(), 21);
    QCOMPARE(dialog->font().pixelSize(), 21);
    // Sizes are whole pixels: the body's 14 × 1.5 is exactly 21, while the title's 19 × 1.5 = 28.5
    // is expected as 29.
    QCOMPARE(title->font().pixelSize(), 29);
    QVERIFY(title->font().bold());
    // Painting delegates read the same sizes from the theme.
    QCOMPARE(Theme::font(FontRole::Body).pixelSize(), 21);
    QCOMPARE(Theme::font(FontRole::AppBarTitle).pixelSize(), 29);

    // Setting the scale it already has tells nobody.
    Theme::setTextScale(1.5);
    QCOMPARE(changed.size(), 1);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
