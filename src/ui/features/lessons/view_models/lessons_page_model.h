#pragma once

// The content library page: the path of opened nodes, the grade tab, the reload counter and every
// operation that changes the tree. The binder and the sheet only call back into it.

#include "platform/state/provider.h"
#include "ui/features/lessons/view_models/library_rules.h"

#include <QJSValue>
#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class LessonsPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // [{level, node}] from the subject down
    Q_PROPERTY(QVariantList path READ path NOTIFY pathChanged)
    Q_PROPERTY(int pathLength READ pathLength NOTIFY pathChanged)
    // -1: no grade chosen yet; 0: "ohne Klasse"
    Q_PROPERTY(int stufe READ stufeValue NOTIFY pathChanged)
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)
    // [{label, index, enabled}]: index -1 empties the path, i keeps the first i + 1 elements
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY pathChanged)
    // The last path element's level ("" on the binder) and node
    Q_PROPERTY(QString topLevel READ topLevel NOTIFY pathChanged)
    Q_PROPERTY(QVariantMap topNode READ topNode NOTIFY pathChanged)
    Q_PROPERTY(QString childLevel READ childLevel NOTIFY pathChanged)
    // The subject at the head of the path
    Q_PROPERTY(QString subjectId READ subjectId NOTIFY pathChanged)
    Q_PROPERTY(QString subjectTitle READ subjectTitle NOTIFY pathChanged)
    Q_PROPERTY(QVariant subjectColor READ subjectColor NOTIFY pathChanged)
    Q_PROPERTY(QString areaSingular READ areaSingular NOTIFY termChanged)
    Q_PROPERTY(QString areaPlural READ areaPlural NOTIFY termChanged)
    Q_PROPERTY(bool hasClip READ hasClip NOTIFY clipChanged)
    Q_PROPERTY(bool clipCut READ clipCut NOTIFY clipChanged)
    Q_PROPERTY(QString clipTitle READ clipTitle NOTIFY clipChanged)
    Q_PROPERTY(QString clipHint READ clipHint NOTIFY clipChanged)
    Q_PROPERTY(bool pasting READ pasting NOTIFY busyChanged)
    Q_PROPERTY(QStringList creatingAreas READ creatingAreas NOTIFY busyChanged)

public:
    explicit LessonsPageModel(QObject* parent = nullptr);
    ~LessonsPageModel() override;
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);
    state::ProviderContainer* container() const { return container_; }

    const QList<ContentEntry>& pathEntries() const { return path_; }
    QVariantList path() const;
    int pathLength() const { return int(path_.size()); }
    std::optional<int> stufe() const { return stufe_; }
    int stufeValue() const { return stufe_.value_or(-1); }
    // The grade handed to the repository, the curriculum and the sheet: 0 and none are none.
    std::optional<int> gradeHandedOn() const;
    int generation() const { return generation_; }
    QVariantList crumbs() const;
    QString topLevel() const;
    QVariantMap topNode() const;
    QString childLevel() const;
    QString subjectId() const;
    QString subjectTitle() const;
    QVariant subjectColor() const;
    LevelTerm areaTerm() const;
    QString areaSingular() const { return areaTerm().singular; }
    QString areaPlural() const { return areaTerm().plural; }
    bool hasClip() const;
    bool clipCut() const;
    QString clipTitle() const;
    QString clipHint() const;
    bool pasting() const { return pasting_; }
    QStringList creatingAreas() const { return creating_.values(); }

    // Navigation
    Q_INVOKABLE void open(const QString& level, const QVariant& node);
    Q_INVOKABLE void openSubject(int grade, const QVariant& subject);
    Q_INVOKABLE void chooseStufe(int grade);
    // A back request: removes the last path element.
    Q_INVOKABLE void back();
    Q_INVOKABLE void cutPath(int index);
    Q_INVOKABLE void switchSibling(const QVariant& node);
    // "Als Dokument": the sequence document page on this branch.
    Q_INVOKABLE void openSequenceDocument(const QString& sequenzId);
    // Writes; each one reloads the body on success and says "Nicht gespeichert: …" on failure.
    Q_INVOKABLE void addNode(const QString& level, const QString& parentId, const QString& parentLevel,
                             const QString& name);
    Q_INVOKABLE void addFach(int grade, const QString& title, const QVariant& color);
    Q_INVOKABLE void createArea(const QString& title);
    Q_INVOKABLE void paste(const QString& targetId, const QString& targetLevel);
    Q_INVOKABLE void hold(const QString& level, const QVariant& node, const QString& parentId, bool cut);
    Q_INVOKABLE void clearClip();
    Q_INVOKABLE void rename(const QString& level, const QVariant& node, const QString& title);
    Q_INVOKABLE void recolor(const QString& level, const QVariant& node, const QVariant& color);
    Q_INVOKABLE void remove(const QString& level, const QVariant& node);
    Q_INVOKABLE void reorder(const QVariantList& entries);
    // Texts
    Q_INVOKABLE QString addLabel(const QString& level) const;
    Q_INVOKABLE QString deleteQuestion(const QVariant& node) const;
    Q_INVOKABLE QString stufeLabel(int grade) const { return library::stufeLabel(grade); }
    Q_INVOKABLE QStringList visibleSuggestions(const QStringList& suggestions, const QString& text) const {
        return library::visibleSuggestions(suggestions, text);
    }
    Q_INVOKABLE QString cleanName(const QString& text) const { return library::cleanName(text); }
    Q_INVOKABLE QVariant parseGrade(const QString& text) const;
    // Calls back with {state, titles}: the curriculum's areas the subject lacks; no suggestions when there
    // is no curriculum (also when the state has none).
    Q_INVOKABLE void areaSuggestions(const QString& subjectId, const QJSValue& callback);
    // The longest the suggestions wait for the curriculum of the teacher's state.
    static constexpr int kCurriculumWaitMs = 3000;

    void raiseGeneration();

signals:
    void pathChanged();
    void generationChanged();
    void termChanged();
    void clipChanged();
    void busyChanged();
    // A snack bar for the page's messenger.
    void message(const QString& text, int durationMs);

private:
    void answerAreaSuggestions(const QString& subjectId, const QJSValue& callback);
    void pathMoved();
    void replaceOnPath(const ContentNode& node);
    void fail(std::exception_ptr error, const QString& prefix = QStringLiteral("Nicht gespeichert: "));

    state::ProviderContainer* container_ = nullptr;
    QList<ContentEntry> path_;
    std::optional<int> stufe_;
    int generation_ = 0;
    bool pasting_ = false;
    QSet<QString> creating_;
    QList<QMetaObject::Connection> connections_;
};
