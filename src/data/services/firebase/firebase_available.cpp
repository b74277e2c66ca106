/*
 * Answers false after one debug line, so the caller goes on without a backend.
 */
#include "data/services/firebase/firebase_available.h"

#include <QDebug>

bool startFirebase() {
    qDebug().noquote() << QStringLiteral("Firebase nicht verfügbar, weiter nur lokal: ") +
                              QStringLiteral("kein Backend in diesem Build");
    return false;
}
