/*
 * Wraps a seekable device and refuses to move its position once bytes have been read from it.
 */
#include "single_use_body.h"

#include <QBuffer>

SingleUseBody::SingleUseBody(QIODevice *source, QObject *parent)
    : QIODevice(parent)
    , m_source(source) {
    m_source->setParent(this);
    // Unbuffered, so that QIODevice does not read ahead of what its caller asked for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

SingleUseBody *SingleUseBody::of(const QByteArray &bytes, QObject *parent) {
    auto *buffer = new QBuffer;
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return new SingleUseBody(buffer, parent);
}

qint64 SingleUseBody::size() const {
    return m_source->size();
}

bool SingleUseBody::seek(qint64 pos) {
    // After 10 bytes have been read, seek(10) still succeeds and seek(0) fails.
    if (m_read && pos != this->pos())
        return false;
    return m_source->seek(pos) && QIODevice::seek(pos);
}

qint64 SingleUseBody::readData(char *data, qint64 maxSize) {
    const qint64 read = m_source->read(data, maxSize);
    if (read > 0)
        m_read = true;
    return read;
}

qint64 SingleUseBody::writeData(const char *, qint64) {
    return -1;
}
