/*
 * Builds a chip of fixed width for one path: picture or icon at the left, the name above the size,
 * and the remove button at the top right. The constructor looks at the file while it builds the
 * labels, and the other methods only read back what the widgets hold. Whether the file decodes as
 * an image decides between thumbnail and icon. A click on the button is passed on as a signal, and
 * the chip itself does nothing more about it.
 */
#include "staged_file_chip.h"

#include "composer_icon_button.h"
#include "theme.h"
#include "ui/icons.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

constexpr int previewSize = 48;
constexpr int chipWidth = 220;

// Read at the size shown, so that a large photo costs no more than its thumbnail.
QPixmap thumbnailOf(const QString &path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Without a size there is nothing to scale from; the empty pixmap makes the constructor show
    // the icon.
    if (!full.isValid())
        return {};
    // Expanding brings the shorter side to 48 and lets the longer one overshoot: 4000 x 3000
    // becomes 64 x 48, and the crop below starts at x = (64 - 48) / 2 = 8. Both sides stay at
    // least 48 even when the auto-transform turns the picture on its side.
    reader.setScaledSize(full.scaled(previewSize, previewSize, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QRect square((image.width() - previewSize) / 2, (image.height() - previewSize) / 2,
                       previewSize, previewSize);
    return QPixmap::fromImage(image.copy(square));
}

} // namespace

StagedFileChip::StagedFileChip(const QString &path, QWidget *parent)
    : QFrame(parent)
    , m_path(path)
    , m_preview(new QLabel(this))
    , m_name(new QLabel(this))
    , m_size(new QLabel(this))
    , m_remove(nullptr) {
    const QFileInfo file(path);
    setObjectName(QStringLiteral("stagedFile"));
    setStyleSheet(QStringLiteral("#stagedFile { background: %1; border: 1px solid %2;"
                                 " border-radius: 10px; }")
                      .arg(Theme::pageBackground.name(), Theme::borderLavender.name()));
    setFixedWidth(chipWidth);
    m_remove = new ComposerIconButton(QStringLiteral("close"), Theme::mutedGrey,
                                      tr("Remover %1").arg(file.fileName()), this);

    m_preview->setFixedSize(previewSize, previewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    const QPixmap thumbnail = thumbnailOf(path);
    m_thumbnailShown = !thumbnail.isNull();
    if (m_thumbnailShown)
        m_preview->setPixmap(thumbnail);
    else
        m_preview->setPixmap(
            Icons::pixmap(QStringLiteral("description"), Theme::primary, 32, devicePixelRatioF()));
    m_preview->setAccessibleName(QString());

    m_name->setTextFormat(Qt::PlainText);
    QFont nameFont = Theme::font(FontRole::Body);
    nameFont.setWeight(QFont::DemiBold); // as the label's style draws it
    // Cut in the middle so that the extension stays readable, to 220 - 48 - 68 = 104 px.
    m_name->setText(QFontMetrics(nameFont).elidedText(file.fileName(), Qt::ElideMiddle,
                                                      chipWidth - previewSize - 68));
    m_name->setToolTip(file.fileName());
    m_name->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(Theme::darkInk.name()));
    m_size->setText(formatSize(file.size()));
    m_size->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::mutedGrey.name()));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_size);
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 2, 6);
    layout->setSpacing(8);
    layout->addWidget(m_preview);
    layout->addLayout(texts, 1);
    layout->addWidget(m_remove, 0, Qt::AlignTop);
    connect(m_remove, &QToolButton::clicked, this, &StagedFileChip::removeRequested);
}

// The label may hold a shortened name, so the full one is read from the tooltip.
QString StagedFileChip::nameText() const {
    return m_name->toolTip();
}

QString StagedFileChip::sizeText() const {
    return m_size->text();
}

// The traditional format divides by 1024 but keeps the kB and MB names: 1536 bytes read "1,5 kB".
QString StagedFileChip::formatSize(qint64 bytes) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}
