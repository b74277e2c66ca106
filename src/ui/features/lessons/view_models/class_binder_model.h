#pragma once

// The class binder: one tab per grade, the subjects of the selected grade as cards.

#include "platform/state/provider.h"
#include "ui/features/lessons/view_models/lessons_page_model.h"
#include "ui/features/lessons/view_models/library_rules.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BinderAnswers;


class ClassBinderModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(LessonsPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY layoutChanged)
    // [{grade, label, tint (weekday 1..5)}]; `selected` is the chosen grade
    Q_PROPERTY(QVariantList tabs READ tabsVariant NOTIFY tabsChanged)
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool tabsLoaded READ tabsLoaded NOTIFY tabsChanged)
    // The cards of the selected grade are loaded (the shown ones stay until a new load applies).
    Q_PROPERTY(bool cardsLoaded READ cardsLoaded NOTIFY cardsChanged)
    // [{node, summary, tilt, tapeAngle, earlier, later}]
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY cardsChanged)

public:
    explicit ClassBinderModel(QObject* parent = nullptr);
    ~ClassBinderModel() override;
    void classBegin() override;
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    LessonsPageModel* page() const { return page_; }
    void setPage(LessonsPageModel* page);
    double width() const { return width_; }
    void setWidth(double w);
    int columns() const { return library::binderColumns(width_); }
    double cardWidth() const;

    QList<int> tabs() const;
    QVariantList tabsVariant() const;
    int selected() const;
    bool tabsLoaded() const { return stufenInUse_.has_value(); }
    bool cardsLoaded() const { return loadedStufe_.has_value() && *loadedStufe_ == selected(); }
    QVariantList cards() const;
    QString loadError() const { return loadError_; }
    const QList<ContentNode>& subjects() const { return faecher_; }

    // Loads the grades, then the subjects of the selected one.
    Q_INVOKABLE void load();
    // A grade from the grade dialog: a tab of its own while this binder lives, then selected.
    Q_INVOKABLE void addStufe(int grade);
    // Moves the subject one place; found by id, so a menu opened before a reload moves the right one
    // or nothing.
    Q_INVOKABLE void moveFach(const QString& id, int delta);
    Q_INVOKABLE QString summaryText(int areas, int lessons, const QString& subjectTitle) const;

signals:
    void pageChanged();
    void layoutChanged();
    void tabsChanged();
    void selectedChanged();
    void cardsChanged();

private:
    void loadFaecher();
    // The cards last read for the selected grade, if any, until the read under way answers.
    void showKnownCards();
    void applyCards(int grade, const QList<ContentNode>& subjects, const QHash<QString, SubjectSummary>& summaries);
    void firstLoadFailed(std::exception_ptr error);
    void generationChanged();
    // Tells QML of a new tab list or selection only when there is one: the tab strip is made from the list.
    void refreshTabs();

    state::ProviderContainer* container_ = nullptr;
    QPointer<LessonsPageModel> page_;
    state::Subscription changes_;
    std::shared_ptr<BinderAnswers> answers_;
    QList<QMetaObject::Connection> pageConnections_;
    double width_ = 0;
    int lastGeneration_ = -1;
    quint64 loadToken_ = 0;
    std::optional<QList<int>> stufenInUse_;
    QList<ContentNode> faecher_;
    QHash<QString, SubjectSummary> summaries_;
    std::optional<int> loadedStufe_;
    QList<int> added_;
    QString loadError_;
    QVariantList shownTabs_;
    bool shownTabsLoaded_ = false;
    int shownSelected_ = -1;
};
