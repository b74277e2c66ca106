#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

// A tiny HTTP server on 127.0.0.1 for tests: each path answers with its canned body (status 200),
// "/404" with a 404, and any other path never answers. A handler, when set, answers instead: it sees
// each whole request (method, target with query, headers, body) and returns the answer, or none to
// keep the client waiting.
class LocalHttpServer {
public:
    struct Request {
        QByteArray method;
        QString target;  // path and query as sent
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    LocalHttpServer();
    QUrl url(const QString& path) const;
    quint16 port() const { return server_.serverPort(); }

    QMap<QString, QByteArray> bodies;
    std::function<std::optional<Response>(const Request&)> handler;
    QList<Request> requests;  // every whole request received, in order

private:
    QTcpServer server_;
};
