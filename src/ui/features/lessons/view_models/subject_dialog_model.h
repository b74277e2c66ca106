#pragma once

// The subject dialog's state: the colour that follows the name until one is picked, and the name
// suggestions of other grades, the curriculum and the built-in lists.

#include "data/repositories/content_repository.h"
#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class SubjectDialogModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // 0: without grade level
    Q_PROPERTY(int grade READ grade WRITE setGrade NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QVariant color READ color NOTIFY changed)  // ARGB number or null
    Q_PROPERTY(bool picked READ picked NOTIFY changed)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)

public:
    explicit SubjectDialogModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    int grade() const { return grade_; }
    void setGrade(int g);
    QString text() const { return text_; }
    void setText(const QString& t);
    QVariant color() const;
    bool picked() const { return picked_; }
    QStringList suggestions() const;
    bool canSubmit() const { return !text_.trimmed().isEmpty(); }

    // A name chip: the name goes into the field, the colour follows unless picked.
    Q_INVOKABLE void choose(const QString& name);
    // A colour from the grid: from now on no suggestion replaces it.
    Q_INVOKABLE void pick(const QVariant& argb);
    // {color, title}, or null for a blank name.
    Q_INVOKABLE QVariant result() const;

signals:
    void changed();

private:
    void suggest(const QString& title);
    std::optional<int> gradeArg() const { return grade_ > 0 ? std::optional<int>(grade_) : std::nullopt; }

    state::ProviderContainer* container_ = nullptr;
    int grade_ = 0;
    QString text_;
    std::optional<qint64> color_;
    bool picked_ = false;
    int request_ = 0;
    SubjectNames names_;
};
