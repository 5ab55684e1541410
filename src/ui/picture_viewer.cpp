/*
 * Shows one picture per window, keyed by its URL, and lets the user zoom, drag and save it. The
 * constructor builds the controls and starts an asynchronous load that ends in show(), where a
 * null image leaves an error message and any other is handed to the picture widget and fitted.
 * Buttons, keys, Ctrl with the wheel and resizes all change the zoom through setZoom(), which
 * clamps the factor, holds an anchor point still and refreshes the controls. m_fitted decides
 * whether a resize computes the zoom again: fitting sets it, an explicit zoom clears it.
 */
#include "picture_viewer.h"

#include "attachment_downloads.h"
#include "icons.h"
#include "image_loader.h"
#include "services/untrusted_file.h"
#include "spinner.h"
#include "theme.h"
#include "window_per_key.h"
#include "zoomed_picture.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Steps multiply, so zooming in and out again returns to the same factor unless a limit cut the
// step short: 7.45 goes to 8, then back to 6.4.
constexpr qreal zoomStep = 1.25;
const QColor viewerBackground{QRgb(0xFF202124)};

WindowPerKey<QUrl, PictureViewer> &openViewers() {
    static WindowPerKey<QUrl, PictureViewer> viewers;
    return viewers;
}

QToolButton *toolButton(const QString &icon, const QString &text, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::icon(icon, Qt::white));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

PictureViewer *PictureViewer::open(const QUrl &url, const QString &name, const QUrl &referrer,
                                   QWidget *parent) {
    return openViewers().open(url, [&] {
        // The parent is the top-level window, so the viewer outlives a child widget it was opened
        // from, but not that window.
        return new PictureViewer(url, name, referrer, parent ? parent->window() : nullptr);
    });
}

PictureViewer::PictureViewer(const QUrl &url, const QString &name, const QUrl &referrer,
                             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_url(url)
    , m_name(name)
    , m_referrer(referrer)
    , m_scroll(new QScrollArea(this))
    , m_picture(new ZoomedPicture)
    , m_spinner(new Spinner(this))
    , m_message(new QLabel(this))
    , m_zoomText(new QLabel(this))
    , m_zoomOut(toolButton(QStringLiteral("zoom_out"), tr("Diminuir zoom"), this))
    , m_zoomIn(toolButton(QStringLiteral("zoom_in"), tr("Aumentar zoom"), this))
    , m_fit(toolButton(QStringLiteral("fit_screen"), tr("Ajustar à janela"), this))
    , m_realSize(toolButton(QStringLiteral("crop_free"), tr("Tamanho real"), this))
    , m_save(toolButton(QStringLiteral("save_alt"), tr("Salvar como…"), this)) {
    // Closing deletes the viewer, even while its picture is still loading; the QPointer in load()
    // covers that case.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("pictureViewer"));
    setWindowTitle(name.isEmpty() ? tr("Imagem")
                                  : tr("Imagem - %1").arg(UntrustedFile(name).name()));
    setAccessibleName(windowTitle());
    QPalette dark = palette();
    dark.setColor(QPalette::Window, viewerBackground);
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);
    setAutoFillBackground(true);

    // The picture was created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_picture);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setPalette(dark);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The picture must keep the size its zoom gives it; a resizable widget would be stretched to
    // the viewport.
    m_scroll->setWidgetResizable(false);
    // Both are watched because the wheel may turn over the picture or over the empty space around
    // it; drags count on the picture only.
    m_scroll->viewport()->installEventFilter(this);
    m_picture->installEventFilter(this);
    m_picture->setCursor(Qt::OpenHandCursor);
    m_picture->setAccessibleName(windowTitle());

    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->hide();
    m_zoomText->setObjectName(QStringLiteral("zoomText"));
    m_zoomText->setMinimumWidth(48);
    m_zoomText->setAlignment(Qt::AlignCenter);

    connect(m_zoomOut, &QToolButton::clicked, this, &PictureViewer::zoomOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &PictureViewer::zoomIn);
    connect(m_fit, &QToolButton::clicked, this, &PictureViewer::fitToWindow);
    connect(m_realSize, &QToolButton::clicked, this, &PictureViewer::showRealSize);
    connect(m_save, &QToolButton::clicked, this, &PictureViewer::saveAs);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addStretch();
    // The casts give the braced list a single element type, which mixed button and label pointers
    // would not.
    for (QWidget *control : {static_cast<QWidget *>(m_zoomOut), static_cast<QWidget *>(m_zoomText),
                             static_cast<QWidget *>(m_zoomIn), static_cast<QWidget *>(m_fit),
                             static_cast<QWidget *>(m_realSize), static_cast<QWidget *>(m_save)})
        bar->addWidget(control);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_message, 1);

    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 0.8 : QSize(900, 700);
    // Each side is capped separately: an available area of 1920 by 1040 gives 1536 by 832, which
    // becomes 1200 by 832.
    resize(room.boundedTo(QSize(1200, 900)));
    // No picture is there yet, so this disables the zoom buttons; saving stays enabled.
    refreshControls();
    load();
}

void PictureViewer::load() {
    // The lambda captures nothing because the closure dies when load() returns, while the
    // coroutine may still be suspended. Its parameters are copied into the coroutine's frame and
    // live as long as it does.
    const auto run = [](QPointer<PictureViewer> self, QUrl url) -> QCoro::Task<void> {
        auto pending = ImageLoader::shared()->load(url);
        const QImage image = co_await pending;
        if (self)
            self->show(image);
    };
    m_spinner->show();
    run(QPointer(this), m_url);
}

// This name hides QWidget::show() for callers that hold a PictureViewer, so making the window
// visible takes a QWidget pointer or a qualified call.
void PictureViewer::show(const QImage &image) {
    m_spinner->hide();
    if (image.isNull()) {
        m_failed = true;
        // The message and the scroll area have the same stretch in the layout, so hiding one gives
        // its room to the other.
        m_scroll->hide();
        m_message->setText(tr("Não foi possível abrir a imagem"));
        m_message->show();
        refreshControls();
        return;
    }
    // The image goes in before fitting: fittedZoom() needs its size, and setZoom() does nothing
    // without it.
    m_picture->setImage(image);
    fitToWindow();
}

bool PictureViewer::isLoaded() const {
    return !m_picture->image().isNull();
}

bool PictureViewer::failed() const {
    return m_failed;
}

qreal PictureViewer::zoom() const {
    return m_picture->zoom();
}

qreal PictureViewer::fittedZoom() const {
    const QSize picture = m_picture->image().size();
    if (picture.isEmpty())
        return 1;
    // The viewport's size as if no scroll bars were shown, so bars left from a larger zoom don't
    // shrink the fit. With room for 1200 by 800, a 2400 by 1000 picture gets min(0.5, 0.8) = 0.5.
    const QSize room = m_scroll->maximumViewportSize();
    // A small picture is not blown up to fill the window: it shows at its real size.
    return qBound(minZoom,
                  qMin(1.0, qMin(qreal(room.width()) / picture.width(),
                                 qreal(room.height()) / picture.height())),
                  maxZoom);
}

void PictureViewer::zoomIn() {
    m_fitted = false;
    setZoom(zoom() * zoomStep);
}

void PictureViewer::zoomOut() {
    m_fitted = false;
    setZoom(zoom() / zoomStep);
}

void PictureViewer::fitToWindow() {
    m_fitted = true;
    setZoom(fittedZoom());
}

void PictureViewer::showRealSize() {
    m_fitted = false;
    setZoom(1);
}

void PictureViewer::saveAs() {
    // Works from the URL, not the decoded image, so it can be asked for before the load ends or
    // after it failed.
    AttachmentDownloads::shared()->saveAs(this, m_url, m_name, m_referrer);
}

// `anchor` is a point of the viewport that stays over the same spot of the picture; the middle
// of the view when none is given.
void PictureViewer::setZoom(qreal zoom, const QPointF &anchor) {
    // Resizes and keys can arrive before the picture does, or after its load failed.
    if (!isLoaded())
        return;
    zoom = qBound(minZoom, zoom, maxZoom);
    // A negative x, as in the default argument, means that no anchor was given.
    const QPointF at = anchor.x() < 0 ? QPointF(m_scroll->viewport()->rect().center()) : anchor;
    // The widget sits at minus the scroll position when larger than the view, centred in it
    // when smaller: either way the spot under `at` is found through its position.
    const QPointF spot = (at - QPointF(m_picture->pos())) / m_picture->zoom();
    m_picture->setZoom(zoom);
    // The spot comes from the old position and zoom, so it is taken before the zoom changes. With
    // the anchor at 600, the picture at -400 and zoom 1, the spot is 1000; at 1.25 the scroll
    // becomes 1250 - 600 = 650, which puts it at 600 again. Scroll bars clamp their values, so
    // near an edge the spot may drift.
    const QPointF target = spot * zoom - at;
    m_scroll->horizontalScrollBar()->setValue(qRound(target.x()));
    m_scroll->verticalScrollBar()->setValue(qRound(target.y()));
    refreshControls();
}

void PictureViewer::refreshControls() {
    const bool loaded = isLoaded();
    m_zoomText->setText(loaded ? QStringLiteral("%1%").arg(qRound(zoom() * 100)) : QString());
    m_zoomOut->setEnabled(loaded && zoom() > minZoom);
    m_zoomIn->setEnabled(loaded && zoom() < maxZoom);
    m_fit->setEnabled(loaded);
    m_realSize->setEnabled(loaded);
    const QSize spinner = m_spinner->sizeHint();
    // The spinner is in no layout, so it is centred by hand here.
    m_spinner->setGeometry(
        QRect(rect().center() - QPoint(spinner.width(), spinner.height()) / 2, spinner));
}

void PictureViewer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_fitted)
        setZoom(fittedZoom());
    // Needed even after setZoom(), which is skipped when not fitted and returns early without a
    // picture: the spinner must still be centred again.
    refreshControls();
}

void PictureViewer::keyPressEvent(QKeyEvent *event) {
    // The equals key counts too, so that on layouts where it shares a key with plus, Shift is not
    // needed.
    if (event->matches(QKeySequence::ZoomIn) || event->key() == Qt::Key_Plus ||
        event->key() == Qt::Key_Equal)
        zoomIn();
    else if (event->matches(QKeySequence::ZoomOut) || event->key() == Qt::Key_Minus)
        zoomOut();
    else if (event->key() == Qt::Key_0)
        fitToWindow();
    else if (event->key() == Qt::Key_1)
        showRealSize();
    else if (event->matches(QKeySequence::Save))
        saveAs();
    else if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool PictureViewer::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Without Ctrl the event passes on and scrolls the view as usual.
        if (!(wheel->modifiers() & Qt::ControlModifier))
            break;
        // setZoom() expects viewport coordinates, while the event's position is relative to the
        // widget that received it.
        const QPointF at = watched == m_picture
                               ? m_picture->mapTo(m_scroll->viewport(), wheel->position())
                               : wheel->position();
        m_fitted = false;
        setZoom(zoom() * (wheel->angleDelta().y() > 0 ? zoomStep : 1 / zoomStep), at);
        return true;
    }
    case QEvent::MouseButtonPress:
        if (watched == m_picture) {
            m_dragFrom = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            m_picture->setCursor(Qt::ClosedHandCursor);
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_picture &&
            (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            // Global positions are used because the picture itself moves under the pointer as it
            // scrolls, which would distort local ones.
            const QPoint now = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            const QPoint moved = now - m_dragFrom;
            m_dragFrom = now;
            // The scroll value runs against the drag: moving 10 pixels to the right takes it from
            // 300 to 290, and the picture follows the pointer.
            m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->value() -
                                                      moved.x());
            m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->value() -
                                                    moved.y());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_picture)
            m_picture->setCursor(Qt::OpenHandCursor);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
