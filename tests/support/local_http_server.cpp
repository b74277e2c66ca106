/*
 * Accepts loopback connections and gathers the bytes of each until a whole request is there. The
 * request is recorded, then answered by the handler if one is set, otherwise from the canned
 * bodies. An answered connection is closed, while an unanswered one stays open. Everything runs in
 * socket signals, so the thread that owns the server must keep its event loop running.
 */
#include "local_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace {

// The whole request once head and body (by Content-Length) have arrived.
std::optional<LocalHttpServer::Request> parse(const QByteArray& buffer) {
    // A blank line ends the head. Until it arrives, the caller keeps collecting, since a request
    // may come in several pieces.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // value() yields an empty array for a missing part, so a short request line gives empty fields
    // instead of an access out of range.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    LocalHttpServer::Request r;
    r.method = first.value(0);
    r.target = QString::fromLatin1(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = r.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's own length: with the head ending at offset 50 and a Content-Length
    // of 10, parsing waits for 64 bytes. Without that header the length counts as 0.
    if (buffer.size() < end + 4 + length) return std::nullopt;
    r.body = buffer.mid(end + 4, length);
    return r;
}

QByteArray reason(int status) { return status == 200 ? "OK" : status == 404 ? "Not Found" : "Status"; }

}  // namespace

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free port, so servers in parallel tests do not collide; url()
    // reads the chosen one back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Each connection has its own buffer, kept alive by the lambda that fills it.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const auto request = parse(*buffer);
                if (!request) return;
                buffer->clear();
                requests << *request;
                const QString path = request->target.section(QLatin1Char('?'), 0, 0);
                std::optional<Response> answer;
                if (handler) {
                    answer = handler(*request);
                } else if (path == QLatin1String("/404")) {
                    // The empty content type leaves that header out; the canned answer below keeps
                    // the default type.
                    answer = Response{404, {}, {}};
                } else if (bodies.contains(path)) {
                    answer = Response{200, bodies.value(path)};
                }
                if (!answer) return;  // keeps the client waiting
                QByteArray head = "HTTP/1.1 " + QByteArray::number(answer->status) + ' ' + reason(answer->status) + "\r\n";
                if (!answer->contentType.isEmpty()) head += "Content-Type: " + answer->contentType + "\r\n";
                head += "Connection: close\r\nContent-Length: " + QByteArray::number(answer->body.size()) + "\r\n\r\n";
                socket->write(head + answer->body);
                // Closes only after the written bytes have been sent.
                socket->disconnectFromHost();
            });
        }
    });
}

QUrl LocalHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}
