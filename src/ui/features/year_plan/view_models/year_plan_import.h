#pragma once

// The ways a year plan comes in: the import page (pasted text, a file, or a file made by a carry-over)
// with its review, the choice of another class's plan to carry over, and the guide that has a chat
// assistant write the file. The program never contacts an assistant: it copies a text to the clipboard
// and reads the answer back from it. Nothing is written before "Übernehmen", and every written import
// gets its undo.

#include "data/repositories/content_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "data/services/database/tables.h"
#include "domain/year_plan_exchange.h"
#include "platform/state/provider.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class SnackBarController;

struct YearPlanImportOptions {
    bool pasteNow = false;                 // paste the clipboard at once, and check it when it is not blank
    std::optional<YearPlanFile> preset;    // review this file at once; "Zurück" then closes the page
    std::optional<QString> title;          // instead of "Jahresplan importieren: " + class title
};

namespace yearPlanImport {

inline const QString kFileTooLarge = QStringLiteral("Die Datei ist zu groß für einen Jahresplan.");
inline const QString kClipboardTooLong =
    QStringLiteral("Der Text in der Zwischenablage ist zu lang für einen Jahresplan.");
inline const QString kImportFailed =
    QStringLiteral("Der Jahresplan konnte nicht übernommen werden; es wurde nichts geändert.");

// The text of a file chosen for import (UTF-8). Throws with the German message when it is larger than
// the reader takes or cannot be read; reads no more than the limit.
QString readImportFile(const QString& path);
// A drop-down label of a class subject: its title, with " · Klasse " + grade where the class spans
// several grades.
QString subjectLabel(const ContentNode& subject);

// One line of the carry-over choice: a school-year heading (empty for the classes without year) or a class.
struct CarryLine {
    bool heading = false;
    QString text;     // the year, or the class title ("–" when empty)
    QString entries;  // "1 Eintrag", "12 Einträge"; empty for a heading
    QString klasseId;
};
QList<CarryLine> carryLines(const QList<YearPlanRepository::ClassWithPlan>& sources);

// Opens the import page over the whole window; a written import offers "Rückgängig" for 5 s.
QFuture<void> showYearPlanImport(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse,
                                 YearPlanImportOptions options = {});
// Lets the teacher pick another class's plan, carries it into this class's school year and opens the
// import page on the result. What stops it is said in a snack bar.
QFuture<void> showCarryOver(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse);
// The guide; "Antwort importieren" opens the import page, which pastes and checks the answer.
QFuture<void> showAiImportGuide(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse);
// The text for the assistant: the class's shown subjects with their Lernbereiche.
QFuture<QString> yearPlanPromptFor(state::ProviderContainer& container, KlasseRow klasse);

}  // namespace yearPlanImport

// The review's lines: the top (summary and notes), one line per subject name of the file, then, when there
// are any, the heading and the problem lines (the file's own, then the preparation's), and the bottom (add
// or replace, the buttons). A list model, so that only the lines in view are made, also for a file with tens
// of thousands of rejected entries. Empty while no file is read.
class YearPlanImportRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of YearPlanImportModel")

public:
    // kind: "top", "subject", "heading", "problem", "bottom"; number: the place within its kind.
    enum Role { KindRole = Qt::UserRole + 1, TextRole, ChoiceRole, NumberRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(bool shown, const QStringList& names, const QList<int>& choices, const QStringList& fileProblems);
    void setChoice(int subject, int choice);
    // The preparation's lines after the file's.
    void setMessages(const QStringList& messages);
    int subjectCount() const { return int(names_.size()); }
    QStringList problems() const { return fileProblems_ + messages_; }

private:
    int problemStart() const { return 1 + int(names_.size()); }
    bool shown_ = false;
    QStringList names_;
    QList<int> choices_;
    QStringList fileProblems_;
    QStringList messages_;
};

class YearPlanImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showYearPlanImport")
    Q_PROPERTY(QString pageTitle READ pageTitle CONSTANT)
    Q_PROPERTY(bool hasPreset READ hasPreset CONSTANT)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(bool preparing READ preparing NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString leftOut READ leftOut NOTIFY changed)
    Q_PROPERTY(QStringList notes READ notes NOTIFY changed)
    Q_PROPERTY(QString reviewError READ reviewError NOTIFY changed)
    Q_PROPERTY(QStringList subjectOptions READ subjectOptions NOTIFY changed)
    Q_PROPERTY(int subjectCount READ subjectCount NOTIFY changed)
    Q_PROPERTY(YearPlanImportRows* rows READ rows CONSTANT)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed)
    Q_PROPERTY(bool replace READ replace NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canImport READ canImport NOTIFY changed)

public:
    YearPlanImportModel(state::ProviderContainer& container, KlasseRow klasse, YearPlanImportOptions options,
                        QQuickItem* context, QObject* parent = nullptr);

    QString pageTitle() const;
    bool hasPreset() const { return options_.preset.has_value(); }
    bool reviewing() const { return file_ != nullptr; }
    bool checking() const { return checking_; }
    QString error() const { return error_; }
    bool hasResult() const { return prepared_.has_value(); }
    bool preparing() const { return preparing_; }
    QString summary() const;
    QString leftOut() const;
    QStringList notes() const;
    QString reviewError() const { return reviewError_; }
    QStringList subjectOptions() const;
    int subjectCount() const { return rows_->subjectCount(); }
    YearPlanImportRows* rows() const { return rows_; }
    bool hasEntries() const { return hasEntries_; }
    bool replace() const { return replace_; }
    bool busy() const { return busy_; }
    bool canImport() const;
    // The choices as they go to the preparation (for tests).
    QHash<QString, std::optional<QString>> choices() const { return choices_; }

    // After the page's first frame: a preset goes to the review, pasteNow pastes (and checks).
    Q_INVOKABLE void start();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void open();
    Q_INVOKABLE void check(const QString& text);
    // The teacher changed the field's text.
    Q_INVOKABLE void edited();
    Q_INVOKABLE void back();
    Q_INVOKABLE void close();
    // `option` 0 is "nicht übernehmen", then the class subjects in their order.
    Q_INVOKABLE void setChoice(int subject, int option);
    Q_INVOKABLE void setReplace(bool replace);
    Q_INVOKABLE void importNow();

signals:
    void changed();
    // The field gets this text (from the clipboard or a file).
    void textReplaced(const QString& text);
    // Closes the page: a map {count} after an import, null otherwise.
    void finished(const QVariant& result);
    // A check, preparation or import has ended (for tests).
    void settled();

private:
    void showFile(std::shared_ptr<const YearPlanFile> file);
    void prepare();
    void fail(QString& where, const QString& prefix, std::exception_ptr error);

    state::ProviderContainer* container_;
    KlasseRow klasse_;
    YearPlanImportOptions options_;
    QPointer<QQuickItem> context_;
    QPointer<QQuickItem> windowItem_;  // where the undo snack bar goes, also when the opener has gone
    YearPlanImportRows* rows_;

    std::shared_ptr<const YearPlanFile> file_;
    QString error_;
    bool checking_ = false;
    QList<ContentNode> subjects_;
    QStringList names_;
    QHash<QString, std::optional<QString>> choices_;
    std::optional<YearPlanImport> prepared_;
    bool preparing_ = false;
    int generation_ = 0;  // only the latest preparation may apply
    QString reviewError_;
    bool hasEntries_ = false;
    bool replace_ = false;
    bool busy_ = false;
    bool noYear_ = false;
};

// The carry-over's choice of a source: {heading, text, entries, klasseId} per line.
class CarrySourceModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showCarryOver")
    Q_PROPERTY(QVariantList lines READ lines CONSTANT)

public:
    explicit CarrySourceModel(QList<yearPlanImport::CarryLine> lines, QObject* parent = nullptr)
        : QObject(parent), lines_(std::move(lines)) {}
    QVariantList lines() const;

private:
    QList<yearPlanImport::CarryLine> lines_;
};

// The guide's one state: whether the template has been copied in this dialog.
class AiGuideModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showAiImportGuide")
    Q_PROPERTY(QString stepOne READ stepOne CONSTANT)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(bool copying READ copying NOTIFY changed)

public:
    AiGuideModel(state::ProviderContainer& container, KlasseRow klasse, QQuickItem* context, QObject* parent = nullptr);
    QString stepOne() const;
    bool copied() const { return copied_; }
    bool copying() const { return copying_; }
    // Puts the template on the clipboard (again, when pressed as "Kopiert").
    Q_INVOKABLE void copy();

signals:
    void changed();
    void settled();

private:
    state::ProviderContainer* container_;
    KlasseRow klasse_;
    QPointer<QQuickItem> context_;
    bool copied_ = false;
    bool copying_ = false;
};
