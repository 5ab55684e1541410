#pragma once

#include <QIODevice>

// The body of a write request, read once from its start to its end. Qt's HTTP layer sends a
// request again by itself when the connection closes before an answer, even a fresh
// connection and even a write; a server that handled the first copy would then create the
// message or record twice. Once any of this body has been read it cannot be rewound, so such a
// request fails (and the agent sees the failure) instead of going out a second time.
class SingleUseBody : public QIODevice {
    Q_OBJECT
public:
    // Takes `source` over; it must be open for reading and not sequential.
    explicit SingleUseBody(QIODevice *source, QObject *parent = nullptr);
    static SingleUseBody *of(const QByteArray &bytes, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QIODevice *m_source;
    bool m_read = false;
};
