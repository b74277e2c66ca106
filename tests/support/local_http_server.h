#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP server on 127.0.0.1 for tests: each path answers with its canned body (status 200),
// "/404" with a 404, and any other path never answers.
class LocalHttpServer {
public:
    LocalHttpServer();
    QUrl url(const QString& path) const;
    QMap<QString, QByteArray> bodies;

private:
    QTcpServer server_;
};
