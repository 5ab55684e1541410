/*
 * Exercises small shared widgets: where a floating button sits, when a spinner runs, how a caption
 * looks at two text scales, whether labels take given text as markup, and whether the logo and the
 * icon glyphs come out as real pixels. Drawing is judged by reading the resulting images,
 * placement by comparing geometry. The theme is applied once and shared by all the tests, so the
 * caption test, which changes the text scale, puts it back at its end.
 */
#include "screens/admin/admin_row.h"
#include "screens/common/custom_fields_form.h"
#include "screens/navigator_window.h"
#include "screens/servers/error_box.h"
#include "screens/servers/profile_card.h"
#include "screens/servers/server_card.h"
#include "services/profile_result.h"
#include "theme.h"
#include "ui/app_bar.h"
#include "ui/app_logo.h"
#include "ui/dialogs.h"
#include "ui/floating_button.h"
#include "ui/font_warm_up.h"
#include "ui/icons.h"
#include "ui/labelled_field.h"
#include "ui/load_error_view.h"
#include "ui/pill.h"
#include "ui/section_caption.h"
#include "ui/sheet_menu.h"
#include "ui/spinner.h"
#include "ui/toast.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestToolkitMisc : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Theme::apply(); }

    void floatingButtonStaysInTheBottomRightCornerAboveTheHost();
    void spinnerTurnsOnlyWhileShown();
    void sectionCaptionKeepsItsLookUnderTheApplicationStyle();
    void serverTextIsNeverReadAsMarkup();
    void logoIsDrawnAtEverySizeAsked_data();
    void logoIsDrawnAtEverySizeAsked();
    void iconsAreDrawnWhileTheFontsLoadInTheBackground();
};

namespace {

// Counts the pixels that are more than half opaque. The comparison adds 0 or 1, and faint
// antialiased edges are left out, so the result reflects solid strokes.
int inkedPixels(const QImage &image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y).alpha() > 128;
    return inked;
}

} // namespace

// The icon font is registered from the program's own bytes on a worker thread while the first
// screen asks for icons: the GUI thread waits for it and draws real glyphs, one per name.
void TestToolkitMisc::iconsAreDrawnWhileTheFontsLoadInTheBackground() {
    // Must come before the first pixmap is asked for, or the wait for the worker thread would not
    // be exercised.
    FontWarmUp::start();
    const QImage search = Icons::pixmap(QStringLiteral("search"), Qt::black, 24).toImage();
    const QImage home = Icons::pixmap(QStringLiteral("home"), Qt::black, 24).toImage();
    // QFontInfo reports the family actually in use, not the one requested, so a silent fallback to
    // another font fails here.
    QCOMPARE(QFontInfo(Icons::font(24)).family(), QStringLiteral("Material Icons"));
    QVERIFY(inkedPixels(search) > 20);
    QVERIFY(inkedPixels(home) > 20);
    // A font without these glyphs could draw the same box for both names and still pass the two
    // ink counts; the images must differ as well.
    QVERIFY(search != home);
}

// Names, titles, messages and errors come from the server: every label that shows one shows
// it as the characters it is, so a name like "<b>x</b>" reads as typed and no server can lay
// out markup (or a link) in the app.
void TestToolkitMisc::logoIsDrawnAtEverySizeAsked_data() {
    QTest::addColumn<int>("side");
    for (int side : {16, 32, 256})
        QTest::newRow(qPrintable(QString::number(side))) << side;
}

// Drawn, not decoded: the icon's pixmap at each size the system asks for, transparent in the
// rounded corner, white inside the bubble, the brand colour under it.
void TestToolkitMisc::logoIsDrawnAtEverySizeAsked() {
    QFETCH(int, side);
    const QImage logo = AppLogo::icon().pixmap(side, side).toImage();
    // QIcon may hand back a pixmap smaller than the size asked for, so this is settled before
    // pixels are read at scaled positions.
    QCOMPARE(logo.size(), QSize(side, side));
    // Points are given on a 256-unit grid and scaled to the size under test. At side 16, (128, 80)
    // reads pixel (8, 5) and (1, 1) reads pixel (0, 0); at side 256 they are read as they stand.
    const auto at = [&](qreal x, qreal y) {
        return logo.pixelColor(qFloor(x * side / 256), qFloor(y * side / 256));
    };
    QCOMPARE(at(1, 1).alpha(), 0);
    QCOMPARE(at(128, 80), QColor(Qt::white));
    // A tolerance, not an exact colour: blue may lie from 193 to 239 and red must stay below 112.
    QVERIFY(qAbs(at(128, 240).blue() - 0xD8) < 24 && at(128, 240).red() < 0x70);
}

// The same marked-up text goes into many widgets of one window, and the labels of that window are
// then inspected together. A new widget that shows server text can be covered by adding it to the
// column and raising the minimum count at the end.
void TestToolkitMisc::serverTextIsNeverReadAsMarkup() {
    // Holds tags that Qt's own guess takes for rich text, so a label left at the default AutoText
    // format is caught.
    const QString markup = QStringLiteral("<b>x</b> <a href=\"http://e.test\">y</a>");
    NavigatorWindow ui;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(new AppBar(markup));
    column->addWidget(new SectionCaption(markup));
    column->addWidget(new Pill(markup, Theme::primary));
    auto *row = new AdminRow(new QWidget, markup);
    row->setSubtitle(markup);
    column->addWidget(row);
    ServerConfig server;
    server.url = QStringLiteral("https://chat.test");
    server.agentName = markup;
    server.accounts = {ChatAccount{1, markup, QStringLiteral("agent")}};
    column->addWidget(new ServerCard(server));
    ProfileResult profile;
    profile.name = markup;
    profile.accounts = server.accounts;
    column->addWidget(new ProfileCard(profile));
    auto *error = new ErrorBox;
    error->setMessage(markup);
    column->addWidget(error);
    auto *failure = new LoadErrorView(QStringLiteral("Falhou"));
    failure->setDetail(markup);
    column->addWidget(failure);
    column->addWidget(new LabelledField(markup, new QLineEdit));
    CustomFieldDef field;
    field.attributeKey = QStringLiteral("vip");
    field.displayName = markup;
    field.displayType = QStringLiteral("checkbox");
    column->addWidget(new CustomFieldsForm({field}, {}));
    ui.navigator->push(page);
    // The dialog, the sheet and the toast are opened one after another with no answer given, so
    // their labels are in the window when it is searched.
    auto confirming = Dialogs::confirm(ui.navigator, markup, markup, QStringLiteral("Não"),
                                       QStringLiteral("Sim"), false);
    const QList<SheetOption> options{{QStringLiteral("chat"), QStringLiteral("um")}};
    auto choosing = SheetMenu::choose(ui.navigator, markup, options);
    Toast::showIn(ui.window, markup, Theme::danger);

    QStringList readAsMarkup;
    int shown = 0;
    // The search is recursive, so it reaches labels at any depth below the window.
    for (const QLabel *label : ui.window->findChildren<QLabel *>()) {
        if (!label->text().contains(markup))
            continue;
        ++shown;
        // A label lays out markup if it is set to rich text, or if it is left on automatic and Qt
        // would guess rich text from its content.
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        // Records the label's class and its parent's class, so a failure message tells which
        // widget to look at.
        if (rich)
            readAsMarkup << QString::fromLatin1(label->metaObject()->className()) + u'/' +
                                label->parentWidget()->metaObject()->className();
    }
    QVERIFY2(readAsMarkup.isEmpty(), qPrintable(readAsMarkup.join(u' ')));
    // The places above that show it whole (a row title may be elided to fit).
    QVERIFY2(shown >= 12, qPrintable(QString::number(shown)));
}

void TestToolkitMisc::floatingButtonStaysInTheBottomRightCornerAboveTheHost() {
    QWidget host;
    host.resize(400, 300);
    auto *button = new FloatingButton(QStringLiteral("add"), QStringLiteral("Adicionar"), &host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(button->accessibleName(), QStringLiteral("Adicionar"));
    QVERIFY(button->isVisible());

    // Captures the host by reference, so each call gives the corner for the host's current size.
    const auto corner = [&] {
        return QPoint(host.width() - FloatingButton::margin,
                      host.height() - FloatingButton::margin);
    };
    // QRect::bottomRight() is the last pixel inside the rectangle, one short of the outer edge on
    // both axes; adding (1, 1) makes it comparable with a corner computed from width and height.
    QCOMPARE(button->geometry().bottomRight() + QPoint(1, 1), corner());
    host.resize(640, 480);
    QCOMPARE(button->geometry().bottomRight() + QPoint(1, 1), corner());
    // Clearance has to be at least the button's height plus its margin, or content that keeps that
    // much space free would still run under the button.
    QVERIFY(button->height() + FloatingButton::margin <= FloatingButton::clearance);

    // Content the host gets later does not cover it.
    auto *late = new QLabel(QStringLiteral("lista"), &host);
    // A sibling created later is stacked on top by default, and this one fills the host, so the
    // button has to be raised again to stay visible.
    late->setGeometry(host.rect());
    late->show();
    QCoreApplication::processEvents();
    // childAt() returns the topmost visible child at the point, which makes it a test of stacking
    // order.
    QCOMPARE(host.childAt(button->geometry().center()), button);

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestToolkitMisc::spinnerTurnsOnlyWhileShown() {
    QWidget window;
    auto *spinner = new Spinner(&window);
    QCOMPARE(spinner->accessibleName(), QStringLiteral("Carregando"));
    QCOMPARE(spinner->sizeHint(), QSize(36, 36));
    // The spinner has not been hidden explicitly, but its window is not shown yet, so it must not
    // run.
    QVERIFY(!spinner->isSpinning());
    window.show();
    QVERIFY(spinner->isSpinning());
    spinner->hide();
    QVERIFY(!spinner->isSpinning());
    spinner->show();
    // Only the window is hidden here. Qt passes the hide on to visible children, and the spinner
    // has to stop on that too.
    window.hide();
    QVERIFY(!spinner->isSpinning());
}

void TestToolkitMisc::sectionCaptionKeepsItsLookUnderTheApplicationStyle() {
    SectionCaption caption(QStringLiteral("MEUS SERVIDORES"));
    caption.show();
    // Applies the style now, so the font and palette read below are the final ones.
    caption.ensurePolished();
    for (const qreal scale : {1.0, 1.5}) {
        Theme::setTextScale(scale);
        QCOMPARE(caption.font().pixelSize(), Theme::pixelSize(FontRole::Caption));
        QVERIFY(caption.font().bold());
        QVERIFY(caption.font().letterSpacing() > 0);
        QCOMPARE(caption.palette().color(QPalette::WindowText), Theme::mutedGrey);
    }
    Theme::setTextScale(1.0);
}

QTEST_MAIN(TestToolkitMisc)
#include "tst_toolkit_misc.moc"
