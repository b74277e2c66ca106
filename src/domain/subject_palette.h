#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The 16 colours a subject can be given. Subjects store the ARGB integer, not the name.
class SubjectColor {
public:
    enum Value {
        blau, himmelblau, tuerkis, gruen, olive, gelb, orange, rostrot,
        rot, himbeer, violett, lavendel, braun, sand, grau, anthrazit,
    };

    constexpr SubjectColor(Value value) : value_(value) {}

    Value value() const { return value_; }
    QString name() const;   // the value's name, e.g. "tuerkis"
    QString label() const;  // German, e.g. "Türkis"
    quint32 argb() const;

    static const QList<SubjectColor>& values();
    // Exact match, alpha included.
    static std::optional<SubjectColor> byArgb(quint32 argb);

    friend bool operator==(SubjectColor a, SubjectColor b) { return a.value_ == b.value_; }

private:
    Value value_;
};
